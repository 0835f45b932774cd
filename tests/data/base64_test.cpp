/*
 * Tests the Base64 encoder and decoder. It covers encoding three bytes into four characters with
 * '=' padding on the last group, and the decoded-length estimate. It also covers decoding that
 * stops at the first blank, '=' or foreign character, and the decoder's capacity and terminate
 * rules. Every encoding goes through Encode, which sizes the output from the input length and
 * reads the text back up to the encoder's zero byte.
 */
#include "data/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Encode(const std::vector<unsigned char>& bytes) {
  // This gives four characters per started group of three, plus one for the zero byte: 4 bytes
  // give 4*2+1 = 9. The '#' fill means a missing terminator would show up in the compared text.
  std::vector<char> text(4 * ((bytes.size() + 2) / 3) + 1, '#');
  base64_encode(bytes.data(), static_cast<int>(bytes.size()), text.data());
  return text.data();
}

TEST(Base64, EncodesGroupsAndPadsTheLastOne) {
  EXPECT_EQ(Encode({}), "");
  EXPECT_EQ(Encode({'M', 'a', 'n'}), "TWFu");
  EXPECT_EQ(Encode({'M', 'a'}), "TWE=");
  EXPECT_EQ(Encode({'M'}), "TQ==");
  EXPECT_EQ(Encode({1, 2, 3, 4}), "AQIDBA==");
  EXPECT_EQ(Encode({0xFB, 0xFF, 0xBF}), "+/+/");
}

TEST(Base64, RoundTripsEveryLength) {
  std::vector<unsigned char> bytes;
  for (int n = 0; n < 40; ++n) {
    const std::string text = Encode(bytes);
    // The estimate must equal the true length for every size from 0 to 39, which covers all three
    // padding cases.
    ASSERT_EQ(base64_decoded_length(text.c_str()), n) << text;
    // One byte past the capacity starts as 0xEE, so any write beyond n shows.
    std::vector<unsigned char> out(n + 1, 0xEE);
    EXPECT_EQ(base64_decode(text.c_str(), n, out.data(), false), n);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), out.begin())) << text;
    EXPECT_EQ(out[n], 0xEE) << "wrote past the capacity";
    // Byte values vary with n and wrap within unsigned char; for example, n = 1 gives 237.
    bytes.push_back(static_cast<unsigned char>(n * 37 + 200));
  }
}

TEST(Base64, DecodingStopsAtBlankPaddingAndForeignCharacters) {
  struct Case {
    const char* text;
    int stored;
  };
  const Case cases[] = {
      {"TWFu TWFu", 3},   // blank after the first group
      {"TWFuTW-u", 4},    // url-safe characters are foreign
      {"TWFuTW_u", 4},
      {"TWFu=TWFu", 3},   // the first "=" ends it
      {"TWFu\xC3\xA9TWFu", 3},  // bytes above 127 are never Base64 characters
      {"T", 0},
  };
  for (const Case& c : cases) {
    unsigned char out[16] = {};
    EXPECT_EQ(base64_decode(c.text, 16, out, false), c.stored) << c.text;
  }
}

// With terminate set, the last slot of the capacity is kept back. Capacity 4 stores three bytes
// and capacity 5 stores four, each leaving the last byte untouched; only capacity 6 also gets the
// zero after the data.
TEST(Base64, TerminateKeepsRoomForTheZeroByte) {
  const char* text = "AQIDBA==";  // 01 02 03 04
  struct Case {
    bool terminate;
    int capacity;
    std::vector<unsigned char> expected;  // bytes 0..capacity after decoding into 0xEE
  };
  const Case cases[] = {
      {true, 6, {1, 2, 3, 4, 0, 0xEE}},
      {true, 5, {1, 2, 3, 4, 0xEE}},
      {true, 4, {1, 2, 3, 0xEE}},
      {false, 4, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> out(c.capacity, 0xEE);
    base64_decode(text, c.capacity, out.data(), c.terminate);
    EXPECT_EQ(out, c.expected) << "capacity " << c.capacity << " terminate " << c.terminate;
  }
}

// The expected values fit three bytes per four characters, less one per '=' in the last group.
// "AQIDBA==" is 6 less 2, so 4, and the unpadded "TWE" counts like "TWE=".
TEST(Base64, DecodedLengthLooksAtTheLastGroup) {
  EXPECT_EQ(base64_decoded_length(""), 0);
  EXPECT_EQ(base64_decoded_length("TWFu"), 3);
  EXPECT_EQ(base64_decoded_length("AQIDBA=="), 4);
  EXPECT_EQ(base64_decoded_length("TWE="), 2);
  EXPECT_EQ(base64_decoded_length("TWE"), 2);
  // An early stop is not seen: the length counts the earlier groups as whole.
  EXPECT_EQ(base64_decoded_length("TW uTWFu"), 6);
}

}  // namespace
