// _itoa, case conversion, environment, byte order, power-of-two rounding and the stubs.
#include "core/text_convert.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "core/cd_audio.h"
#include "core/environment.h"
#include "core/font_text.h"
#include "core/memory_manager.h"
#include "core/power_of_two.h"

TEST(TextConvert, Itoa) {
  struct Case {
    int value, radix;
    const char* text;
  };
  // A radix outside 2..36 writes an empty string. INT_MIN in radix 2 needs 33 characters plus the
  // terminator, which fits the 40-byte buffer.
  const Case cases[] = {
      {-255, 16, "-ff"}, {255, 1, ""}, {255, 37, ""}, {INT_MIN, 10, "-2147483648"}, {INT_MAX, 10, "2147483647"},
      {0, 10, "0"},      {5, 2, "101"}, {35, 36, "z"},   {INT_MIN, 2, "-10000000000000000000000000000000"},
  };
  for (const Case& c : cases) {
    // Prefilled so an empty expected result proves the terminator was written.
    char buffer[40] = "garbage";
    EXPECT_EQ(_itoa(c.value, buffer, c.radix), buffer);
    EXPECT_STREQ(buffer, c.text) << c.value << " radix " << c.radix;
  }
}

TEST(TextConvert, CaseConversionInTheCLocale) {
  // Both routines work in place, return their argument, and change only ASCII letters.
  char text[] = "MiXeD 123 \xC3\x89t\xC3\xA9";
  EXPECT_EQ(strlwr(text), text);
  EXPECT_STREQ(text, "mixed 123 \xC3\x89t\xC3\xA9");  // bytes above 127 are not letters in "C"
  EXPECT_STREQ(strupr(text), "MIXED 123 \xC3\x89T\xC3\xA9");
  EXPECT_EQ(strlwr(nullptr), nullptr);
}

TEST(TextConvert, EnvironmentAndMachine) {
  // The value is returned whole, '=' included, in a block the caller frees; an unset name gives
  // nullptr.
  setenv("MX_TEST_VARIABLE", "value=1", 1);
  char name[] = "MX_TEST_VARIABLE";
  char* value = EnvironmentGetVariable(name);
  EXPECT_STREQ(value, "value=1");
  MemoryManager::Free(value);
  char missing[] = "MX_TEST_VARIABLE_THAT_IS_NOT_SET";
  EXPECT_EQ(EnvironmentGetVariable(missing), nullptr);
  EXPECT_FALSE(IsBigEndian());
}

TEST(TextConvert, NextPowerOfTwo) {
  struct Case {
    unsigned int n, p;
  };
  // Powers of two map to themselves and 0 stays 0. Any value above 0x80000000 gives 0, since the
  // next power does not fit in 32 bits.
  for (Case c : {Case{1, 1}, Case{5, 8}, Case{64, 64}, Case{0, 0}, Case{0x80000001u, 0}, Case{0x80000000u, 0x80000000u},
                 Case{3, 4}, Case{0xFFFFFFFFu, 0}}) {
    EXPECT_EQ(NextPowerOfTwo(c.n), c.p) << c.n;
  }
}

TEST(TextConvert, StubsAnswerAsAMachineWithoutThem) {
  // The CD stubs report a drive that is present but has no tracks and plays nothing.
  CD_Init();
  CD_Play(1, 2);
  EXPECT_TRUE(CD_Present());
  EXPECT_EQ(CD_NumberOfTracks(), 0);
  EXPECT_FALSE(CD_Playing());
  EXPECT_EQ(CD_TrackLength(1), 0);
  testing::internal::CaptureStderr();
  alignas(16) unsigned char storage[64] = {};  // the stub never looks at the font
  // The stub only prints its notice to stderr.
  StringToFont("Arial,12", *reinterpret_cast<TFont*>(storage));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "StringToFont() not implemented yet\n");
}
