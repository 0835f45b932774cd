// MD5 and SHA-1 digests of a buffer range, as lowercase hexadecimal text. Wrap buffers digest a circular
// range (which may run round the buffer several times), the other kinds a range clamped to the size.
#include <algorithm>
#include <cstdio>

#include "core/md5.h"
#include "core/sha1.h"
#include "data/buffer.h"

namespace {

// Calls feed(bytes, length) over each contiguous piece of `length` bytes from `start`, running round the
// end of the buffer (as often as needed) when `wrap` is set.
template <typename Feed>
void ForEachPiece(unsigned char* data, int size, int start, int length, bool wrap, Feed feed) {
  if (!wrap) {
    if (length > 0) feed(data + start, length);
    return;
  }
  for (int at = start; length > 0; at = 0) {
    const int piece = std::min(length, size - at);
    feed(data + at, piece);
    length -= piece;
  }
}

}  // namespace

void IBuffer::DigestRange(int offset, int size, int* start, int* length) const {
  if (m_Type != eBuffer_Wrap || m_Size <= 0) {
    SizedRange(offset, size, start, length);
    return;
  }
  *start = Wrapped(offset, m_Size);
  *length = size < 0 ? m_Size : size;
}

void IBuffer::MD5(RValue* result, int offset, int size) {
  if (m_Size <= 0) return;
  MD5_CTX ctx;
  MD5Init(&ctx);
  int start = 0;
  int length = 0;
  DigestRange(offset, size, &start, &length);
  ForEachPiece(m_pData, m_Size, start, length, m_Type == eBuffer_Wrap,
               [&](unsigned char* p, int n) { MD5Update(&ctx, p, static_cast<unsigned>(n)); });
  MD5Final(&ctx);
  char text[33];
  for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", ctx.digest[i]);
  QJCreateString(result, text);
}

void IBuffer::SHA1(RValue* result, int offset, int size) {
  SHA1Context ctx;
  SHA1Reset(&ctx);
  int start = 0;
  int length = 0;
  DigestRange(offset, size, &start, &length);
  ForEachPiece(m_pData, m_Size, start, length, m_Type == eBuffer_Wrap,
               [&](const unsigned char* p, int n) { SHA1Input(&ctx, p, static_cast<unsigned>(n)); });
  SHA1Result(&ctx);
  char text[41];
  for (int i = 0; i < 5; ++i) std::snprintf(text + 8 * i, 9, "%08x", ctx.Message_Digest[i]);
  QJCreateString(result, text);
}
