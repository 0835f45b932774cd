// MD5 (RFC 1321).
#include "core/md5.h"

#include <cstring>

namespace {
// Additive constants, one per step 0 to 63 of Transform.
constexpr unsigned int kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Shift counts here are 4 to 23, never 0 or 32, so both shifts stay defined.
inline unsigned int Rotl(unsigned int x, int n) { return (x << n) | (x >> (32 - n)); }

// The block as sixteen little-endian words.
void Decode(unsigned int* words, const unsigned char* bytes) {
  for (int k = 0; k < 16; ++k)
    words[k] = unsigned(bytes[4 * k]) | unsigned(bytes[4 * k + 1]) << 8 | unsigned(bytes[4 * k + 2]) << 16 |
               unsigned(bytes[4 * k + 3]) << 24;
}
}  // namespace

// Runs 64 steps in four rounds of 16, each round with its own mixing function and word order g:
// step 17 reads word (5*17+1)%16 = 6, and step 33 reads word (3*33+5)%16 = 8.
void Transform(unsigned int* state, unsigned int* block) {
  unsigned int a = state[0], b = state[1], c = state[2], d = state[3];
  for (int step = 0; step < 64; ++step) {
    int round = step / 16;
    unsigned int f;
    int g;
    switch (round) {
      case 0:
        f = (b & c) | (~b & d);
        g = step;
        break;
      case 1:
        f = (d & b) | (~d & c);
        g = (5 * step + 1) % 16;
        break;
      case 2:
        f = b ^ c ^ d;
        g = (3 * step + 5) % 16;
        break;
      default:
        f = c ^ (b | ~d);
        g = (7 * step) % 16;
        break;
    }
    // Registers rotate right by one: old d goes to a, c to d and b to c, and b takes the mixed
    // value.
    unsigned int t = d;
    d = c;
    c = b;
    b = b + Rotl(a + f + kSine[step] + block[g], kShift[round][step % 4]);
    a = t;
  }
  // Adding the incoming state chains each block onto the ones before it.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

void MD5Init(MD5_CTX* ctx) {
  ctx->i[0] = ctx->i[1] = 0;
  ctx->buf[0] = 0x67452301;
  ctx->buf[1] = 0xefcdab89;
  ctx->buf[2] = 0x98badcfe;
  ctx->buf[3] = 0x10325476;
}

void MD5Update(MD5_CTX* ctx, unsigned char* input, unsigned int length) {
  if (input == nullptr) return;
  // i[0] and i[1] hold a 64-bit bit count; the buffered bytes are that count / 8 mod 64, read
  // before the count grows.
  unsigned int used = (ctx->i[0] >> 3) & 0x3F;
  unsigned int bitsLow = length << 3;
  if (ctx->i[0] + bitsLow < ctx->i[0]) ++ctx->i[1];
  ctx->i[0] += bitsLow;
  // Bits of length * 8 that overflow 32: length 0x20000000 wraps bitsLow to 0 and adds 1 here.
  ctx->i[1] += length >> 29;
  unsigned int words[16];
  for (unsigned int k = 0; k < length; ++k) {
    ctx->in[used++] = input[k];
    if (used == 64) {
      Decode(words, ctx->in);
      Transform(ctx->buf, words);
      used = 0;
    }
  }
}

void MD5Final(MD5_CTX* ctx) {
  unsigned char lengthBytes[8];
  // Length bytes are taken before padding, since the padding updates change the count.
  for (int k = 0; k < 8; ++k) lengthBytes[k] = static_cast<unsigned char>(ctx->i[k / 4] >> (8 * (k % 4)));
  unsigned int used = (ctx->i[0] >> 3) & 0x3F;
  // Pads so that 56 bytes are buffered before the 8 length bytes: used 60 gives 60 bytes, reaching
  // 56 in the next block.
  unsigned int padLength = used < 56 ? 56 - used : 120 - used;
  unsigned char padding[64] = {0x80};
  MD5Update(ctx, padding, padLength);
  MD5Update(ctx, lengthBytes, 8);
  for (int k = 0; k < 16; ++k) ctx->digest[k] = static_cast<unsigned char>(ctx->buf[k / 4] >> (8 * (k % 4)));
}
