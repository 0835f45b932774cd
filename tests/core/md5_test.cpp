/*
 * Checks the MD5 routines against fixed digests for known texts, and checks that feeding a text in
 * pieces gives the same digest as feeding it whole. Md5 drives the Init, Update and Final sequence
 * on one context, then reads the 16-byte digest from that context.
 */
#include "core/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
// Writes each byte as two lowercase hex digits, so byte 0x0a becomes "0a". The three-byte buffer
// holds both digits plus the terminator that snprintf writes.
std::string Hex(const unsigned char* bytes, int n) {
  std::string out;
  char two[3];
  for (int k = 0; k < n; ++k) {
    std::snprintf(two, sizeof two, "%02x", bytes[k]);
    out += two;
  }
  return out;
}

// Digest of a text fed in pieces of `chunk` bytes.
std::string Md5(const std::string& text, size_t chunk) {
  MD5_CTX ctx;
  MD5Init(&ctx);
  std::string copy = text;
  auto* p = reinterpret_cast<unsigned char*>(copy.data());
  // The last piece is cut to what is left: 20 bytes in chunks of 7 gives updates of 7, 7 and 6. An
  // empty text makes no update call at all.
  for (size_t at = 0; at < copy.size(); at += chunk)
    MD5Update(&ctx, p + at, static_cast<unsigned int>(std::min(chunk, copy.size() - at)));
  MD5Final(&ctx);
  return Hex(ctx.digest, 16);
}
}  // namespace

TEST(Md5, Rfc1321TestSuite) {
  struct Case {
    std::string text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) {
    // Using a chunk one larger than the text makes a single update, even for the empty text, where
    // the chunk is 1 rather than 0.
    EXPECT_EQ(Md5(c.text, c.text.size() + 1), c.digest) << '"' << c.text << '"';
    EXPECT_EQ(Md5(c.text, 7), c.digest) << "fed in pieces: \"" << c.text << '"';
  }
}

TEST(Md5, PaddingBoundaries) {
  // Lengths around the 56-byte padding edge and the 64-byte block; checked against the one-piece digest.
  for (size_t n : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u}) {
    std::string text(n, 'q');
    EXPECT_EQ(Md5(text, 1), Md5(text, n)) << n;
  }
  EXPECT_EQ(Md5(std::string(64, 'a'), 64), "014842d480b571495a4a0363793f7367");
}
