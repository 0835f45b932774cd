// SHA-1 (FIPS 180-1).
#include "core/sha1.h"

namespace {
// Left rotation of a 32-bit word; callers pass n of 1, 5 or 30, so neither shift reaches 32.
inline unsigned int Rotl(unsigned int x, int n) { return (x << n) | (x >> (32 - n)); }
}  // namespace

// Loads the initial chaining values and zeroes the bit count, block index and flags, ready for
// SHA1Input.
void SHA1Reset(SHA1Context* ctx) {
  ctx->Length_Low = 0;
  ctx->Length_High = 0;
  ctx->Message_Block_Index = 0;
  ctx->Message_Digest[0] = 0x67452301;
  ctx->Message_Digest[1] = 0xEFCDAB89;
  ctx->Message_Digest[2] = 0x98BADCFE;
  ctx->Message_Digest[3] = 0x10325476;
  ctx->Message_Digest[4] = 0xC3D2E1F0;
  ctx->Computed = 0;
  ctx->Corrupted = 0;
}

// Reads the 64 buffered bytes as 16 big-endian words, expands them to 80, runs 80 rounds whose
// function and constant change every 20, adds the result into Message_Digest and empties the
// block.
void SHA1ProcessMessageBlock(SHA1Context* ctx) {
  static constexpr unsigned int kK[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
  unsigned int w[80];
  for (int t = 0; t < 16; ++t)
    w[t] = unsigned(ctx->Message_Block[4 * t]) << 24 | unsigned(ctx->Message_Block[4 * t + 1]) << 16 |
           unsigned(ctx->Message_Block[4 * t + 2]) << 8 | unsigned(ctx->Message_Block[4 * t + 3]);
  for (int t = 16; t < 80; ++t) w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

  unsigned int a = ctx->Message_Digest[0], b = ctx->Message_Digest[1], c = ctx->Message_Digest[2],
               d = ctx->Message_Digest[3], e = ctx->Message_Digest[4];
  for (int t = 0; t < 80; ++t) {
    unsigned int f;
    if (t < 20)
      f = (b & c) | (~b & d);
    else if (t < 40 || t >= 60)
      f = b ^ c ^ d;
    else
      f = (b & c) | (b & d) | (c & d);
    unsigned int temp = Rotl(a, 5) + f + e + w[t] + kK[t / 20];
    e = d;
    d = c;
    c = Rotl(b, 30);
    b = a;
    a = temp;
  }
  ctx->Message_Digest[0] += a;
  ctx->Message_Digest[1] += b;
  ctx->Message_Digest[2] += c;
  ctx->Message_Digest[3] += d;
  ctx->Message_Digest[4] += e;
  ctx->Message_Block_Index = 0;
}

void SHA1Input(SHA1Context* ctx, unsigned char const* message, unsigned int length) {
  if (length == 0 || message == nullptr) return;
  if (ctx->Computed || ctx->Corrupted) {
    ctx->Corrupted = 1;
    return;
  }
  for (unsigned int k = 0; k < length; ++k) {
    // Each byte adds 8 to the bit count; when Length_Low wraps, the carry goes into Length_High.
    unsigned int low = ctx->Length_Low + 8;
    if (low < ctx->Length_Low && ++ctx->Length_High == 0) {
      ctx->Corrupted = 1;  // the message is longer than a 64-bit bit count can describe
      return;
    }
    ctx->Length_Low = low;
    ctx->Message_Block[ctx->Message_Block_Index++] = message[k];
    if (ctx->Message_Block_Index == 64) SHA1ProcessMessageBlock(ctx);
  }
}

void SHA1PadMessage(SHA1Context* ctx) {
  // A 0x80 byte, zeros, then the 64-bit length: in one block when 8 bytes remain after the marker,
  // else in two.
  ctx->Message_Block[ctx->Message_Block_Index++] = 0x80;
  // Example: after 55 bytes the marker sits at 55 and the index is 56, so the length fits here;
  // after 56 bytes the index is 57, and this block is zero-filled and processed first.
  if (ctx->Message_Block_Index > 56) {
    while (ctx->Message_Block_Index < 64) ctx->Message_Block[ctx->Message_Block_Index++] = 0;
    SHA1ProcessMessageBlock(ctx);
  }
  while (ctx->Message_Block_Index < 56) ctx->Message_Block[ctx->Message_Block_Index++] = 0;
  for (int k = 0; k < 4; ++k) {
    // The bit count goes in big-endian: Length_High in bytes 56 to 59, Length_Low in 60 to 63.
    ctx->Message_Block[56 + k] = static_cast<unsigned char>(ctx->Length_High >> (24 - 8 * k));
    ctx->Message_Block[60 + k] = static_cast<unsigned char>(ctx->Length_Low >> (24 - 8 * k));
  }
  SHA1ProcessMessageBlock(ctx);
}

int SHA1Result(SHA1Context* ctx) {
  if (ctx->Corrupted) return 0;
  // Computed keeps a repeated call from padding twice.
  if (!ctx->Computed) {
    SHA1PadMessage(ctx);
    ctx->Computed = 1;
  }
  return 1;
}
