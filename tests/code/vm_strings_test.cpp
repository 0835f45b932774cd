// The string table of the file image: texts found through an offset table that may start at any byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "code/vm_strings.h"

namespace {

TEST(VMStrings, TheOffsetTableIsReadAtAnyAlignment) {
  // An image holding "hi" at offset 8 and "" at offset 16, with the two-entry offset table placed at an odd
  // offset, as a chunk after an odd-sized one would place it.
  std::vector<uint8_t> image(40, 0);
  const uint32_t hiLength = 2, emptyLength = 0;
  std::memcpy(image.data() + 8, &hiLength, 4);
  std::memcpy(image.data() + 12, "hi", 3);
  std::memcpy(image.data() + 16, &emptyLength, 4);
  const uint32_t table[2] = {8, 16};
  std::memcpy(image.data() + 25, table, sizeof table);
  g_ppQJString = reinterpret_cast<uint32_t*>(image.data() + 25);
  g_nQJString = 2;
  g_pQJStringImage = image.data();
  g_nQJStringImageSize = static_cast<int64_t>(image.size());
  EXPECT_STREQ(VM_StringText(0), "hi");
  EXPECT_STREQ(VM_StringText(1), "");
  EXPECT_EQ(VM_StringText(2), nullptr);
  g_ppQJString = nullptr;
  g_nQJString = 0;
  g_pQJStringImage = nullptr;
  g_nQJStringImageSize = 0;
}

}  // namespace
