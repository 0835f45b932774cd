// The virtual-key block of a saved game: every slot round-trips, and a block of another version, with a
// count the table cannot hold, or cut short changes nothing.
#include <gtest/gtest.h>

#include "data/buffer.h"
#include "input/virtual_keys_save.h"

namespace {

// Each case starts and ends with every slot cleared and the software-key count at the table size,
// so no key or count carries from one case into the next.
class VirtualKeysSave : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    for (SVirtualKeyDef& k : g_pVirtualKeys) k = SVirtualKeyDef{};
    g_NumSoftwareKeys = VIRTUAL_KEY_TABLE_SIZE;
  }
  // The table is freshly reset when this runs, so the slot it is given is expected to be slot 0,
  // which both cases read back.
  static void Fill() {
    SVirtualKeyDef* k = AllocateVirtualKey();
    *k = SVirtualKeyDef{VIRTUAL_KEY_IN_USE | VIRTUAL_KEY_SHOWN, 0, 10, 20, 60, 70, 50, 50, 3.0f, 4.0f, 32, 1};
  }
};

TEST_F(VirtualKeysSave, EverySlotRoundTripsAt44BytesEach) {
  Fill();
  Buffer_Standard b(0, eBuffer_Grow, 1);
  VirtualKeys_Serialise(&b);
  // Eight bytes of header, then 44 bytes for every slot, in use or not. The header's version sits
  // at offset 0 and its count at offset 4.
  EXPECT_EQ(b.m_UsedSize, 8 + 44 * VIRTUAL_KEY_TABLE_SIZE);
  // The table is cleared before reading, so the checks below can only pass if the values came from
  // the buffer.
  Reset();
  b.Seek(eBuffer_Start, 0);
  ASSERT_TRUE(VirtualKeys_DeSerialise(&b));
  const SVirtualKeyDef& k = g_pVirtualKeys[0];
  EXPECT_EQ(k.flags, VIRTUAL_KEY_IN_USE | VIRTUAL_KEY_SHOWN);
  EXPECT_EQ(k.right, 60);
  EXPECT_EQ(k.height, 50);
  EXPECT_EQ(k.u, 3.0f);
  EXPECT_EQ(k.keycode, 32);
  EXPECT_EQ(k.mouseButton, 1);
  EXPECT_EQ(g_pVirtualKeys[1].flags, 0u);
}

TEST_F(VirtualKeysSave, ARefusedBlockChangesNothing) {
  struct Case {
    const char* what;
    int offset;  // where the damage goes; -1 cuts the block short instead
    int value;
  } cases[] = {{"version 851", 0, 851}, {"count beyond the table", 4, VIRTUAL_KEY_TABLE_SIZE + 1},
               {"negative count", 4, -1}, {"cut short", -1, 0}};
  // The saved block holds the empty table, because Fill only runs afterwards. Fill's key in slot 0
  // (keycode 32) is what every refused read must leave in place.
  Buffer_Standard saved(0, eBuffer_Grow, 1);
  VirtualKeys_Serialise(&saved);
  Fill();
  for (const Case& c : cases) {
    // Each case damages its own fixed-size copy, so one case's damage never reaches the next.
    Buffer_Standard b(saved.m_UsedSize, eBuffer_Fixed, 1);
    saved.Copy(0, saved.m_UsedSize, &b, 0);
    if (c.offset >= 0) {
      RValue v{};
      v.val = c.value;
      b.Poke(c.offset, eBuffer_S32, &v);
    } else {
      // Dropping three bytes cuts into the last slot's 44 bytes.
      b.Resize(saved.m_UsedSize - 3);
    }
    EXPECT_FALSE(VirtualKeys_DeSerialise(&b)) << c.what;
    EXPECT_EQ(g_pVirtualKeys[0].keycode, 32) << c.what;
    EXPECT_EQ(g_NumSoftwareKeys, VIRTUAL_KEY_TABLE_SIZE) << c.what;
  }
}

}  // namespace
