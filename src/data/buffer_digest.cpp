// MD5 and SHA-1 digests of a buffer range, as lowercase hexadecimal text. Wrap buffers digest a circular
// range (which may run round the buffer several times), the other kinds a range clamped to the size.
#include <algorithm>
#include <cstdio>

#include "core/md5.h"
#include "core/sha1.h"
#include "data/buffer.h"

namespace {

// Calls feed(bytes, length) over each contiguous piece of the digested range.
template <typename Feed>
void ForEachPiece(const IBuffer& b, int offset, int size, Feed feed) {
  if (b.m_Size <= 0 || b.m_pData == nullptr) return;
  if (b.m_Type == eBuffer_Wrap) {
    int at = ((offset % b.m_Size) + b.m_Size) % b.m_Size;
    for (int left = size < 0 ? b.m_Size : size; left > 0;) {
      const int piece = std::min(left, b.m_Size - at);
      feed(b.m_pData + at, piece);
      left -= piece;
      at = 0;
    }
    return;
  }
  const int start = std::clamp(offset, 0, b.m_Size - 1);
  const int room = b.m_Size - start;
  const int length = size < 0 ? room : std::min(size, room);
  if (length > 0) feed(b.m_pData + start, length);
}

}  // namespace

void IBuffer::MD5(RValue* result, int offset, int size) {
  if (m_Size <= 0) return;
  MD5_CTX ctx;
  MD5Init(&ctx);
  ForEachPiece(*this, offset, size, [&](unsigned char* p, int n) { MD5Update(&ctx, p, static_cast<unsigned>(n)); });
  MD5Final(&ctx);
  char text[33];
  for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", ctx.digest[i]);
  QJCreateString(result, text);
}

void IBuffer::SHA1(RValue* result, int offset, int size) {
  SHA1Context ctx;
  SHA1Reset(&ctx);
  ForEachPiece(*this, offset, size,
               [&](const unsigned char* p, int n) { SHA1Input(&ctx, p, static_cast<unsigned>(n)); });
  SHA1Result(&ctx);
  char text[41];
  for (int i = 0; i < 5; ++i) std::snprintf(text + 8 * i, 9, "%08x", ctx.Message_Digest[i]);
  QJCreateString(result, text);
}
