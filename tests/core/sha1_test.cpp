/*
 * Checks the SHA-1 routines against known digests and against their context rules. A context is
 * reset, fed by any number of SHA1Input calls, then finished by SHA1Result, after which
 * Message_Digest holds the hash. The tests also cover a repeated result, input after a result, an
 * overflowing bit count and padding around the 64-byte block.
 */
#include "core/sha1.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
// Renders each Message_Digest word as eight lowercase hex digits, most significant first; word has
// room for the eight digits and snprintf's terminator. The result only means something after
// SHA1Result.
std::string Digest(SHA1Context& ctx) {
  std::string out;
  char word[9];
  for (unsigned int w : ctx.Message_Digest) {
    std::snprintf(word, sizeof word, "%08x", w);
    out += word;
  }
  return out;
}

// Feeds the same text repeat times into one context, so Sha1("a", 1000000) hashes a million-byte
// message without ever building it.
std::string Sha1(const std::string& text, int repeat = 1) {
  SHA1Context ctx;
  SHA1Reset(&ctx);
  for (int r = 0; r < repeat; ++r)
    SHA1Input(&ctx, reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()));
  EXPECT_EQ(SHA1Result(&ctx), 1);
  return Digest(ctx);
}
}  // namespace

TEST(Sha1, Rfc3174TestSuite) {
  EXPECT_EQ(Sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(Sha1("a", 1000000), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  EXPECT_EQ(Sha1("0123456701234567012345670123456701234567012345670123456701234567", 10),
            "dea356a2cddd90c7a7ecedc5ebb563934f460452");
  EXPECT_EQ(Sha1(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(Sha1, ResultIsComputedOnceAndLaterInputCorrupts) {
  SHA1Context ctx;
  SHA1Reset(&ctx);
  const unsigned char abc[] = {'a', 'b', 'c'};
  SHA1Input(&ctx, abc, 3);
  ASSERT_EQ(SHA1Result(&ctx), 1);
  EXPECT_EQ(SHA1Result(&ctx), 1) << "a second result pads nothing more";
  EXPECT_EQ(Digest(ctx), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // Input after a finished result marks the context corrupted, and SHA1Result then reports 0 until
  // SHA1Reset clears the state.
  SHA1Input(&ctx, abc, 3);
  EXPECT_EQ(ctx.Corrupted, 1);
  EXPECT_EQ(SHA1Result(&ctx), 0);
  SHA1Reset(&ctx);
  EXPECT_EQ(SHA1Result(&ctx), 1);
  EXPECT_EQ(Digest(ctx), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(Sha1, OverflowingBitCountCorrupts) {
  SHA1Context ctx;
  SHA1Reset(&ctx);
  ctx.Length_High = 0xFFFFFFFFu;
  ctx.Length_Low = 0xFFFFFFF8u;  // one more byte overflows the 64-bit count
  const unsigned char x = 'x';
  SHA1Input(&ctx, &x, 1);
  EXPECT_EQ(SHA1Result(&ctx), 0);
}

TEST(Sha1, PaddingBoundaries) {
  // 55 bytes leave room in one block for the 0x80 marker and the 8-byte length (55 + 1 + 8 = 64);
  // 56 bytes push the length into a second block, and 64 and 65 cross a full block.
  for (size_t n : {55u, 56u, 63u, 64u, 65u}) {
    std::string text(n, 'q');
    SHA1Context one, bytes;
    SHA1Reset(&one);
    SHA1Reset(&bytes);
    SHA1Input(&one, reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(n));
    for (char c : text) SHA1Input(&bytes, reinterpret_cast<const unsigned char*>(&c), 1);
    SHA1Result(&one);
    SHA1Result(&bytes);
    EXPECT_EQ(Digest(one), Digest(bytes)) << n;
  }
  EXPECT_EQ(Sha1(std::string(56, 'a')), "c2db330f6083854c99d4b5bfb6e8f29f201be699");
}
