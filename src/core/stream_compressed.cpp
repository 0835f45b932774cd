// zlib sub-streams of CStream: compression and decompression in 16,384-byte pieces with the memory manager
// as zlib's allocator, the compressed sub-stream wire form and bitmaps stored inside one (read by the
// installed bitmap reader).
#include <zlib.h>

#include <algorithm>

#include "core/console.h"
#include "core/memory_manager.h"
#include "core/stream.h"

namespace {

constexpr int kChunk = 16384;

StreamBitmapReader g_bitmapReader = nullptr;

voidpf MyZAlloc(voidpf, uInt items, uInt size) {
  size_t bytes = static_cast<size_t>(items) * static_cast<size_t>(size);
  return MemoryManager::Alloc(bytes, MX_TAG, true);
}

void MyZFree(voidpf, voidpf address) { MemoryManager::Free(address); }

// The bytes of `in` from its position to its end, at most one piece; the position moves past them.
uInt NextPiece(CStream* in, Bytef** next) {
  int64_t position = in->m_Position;
  int64_t remaining =
      in->m_pData == nullptr || position < 0 || position > in->m_Size ? 0 : in->m_Size - position;
  uInt count = static_cast<uInt>(std::min<int64_t>(remaining, kChunk));
  *next = count > 0 ? static_cast<Bytef*>(in->m_pData) + position : Z_NULL;
  in->m_Position += count;
  return count;
}

}  // namespace

int ZDecompressStream(CStream* in, CStream* out) {
  z_stream zs{};
  zs.zalloc = MyZAlloc;
  zs.zfree = MyZFree;
  int ret = inflateInit(&zs);
  if (ret != Z_OK) return ret;
  Bytef piece[kChunk];
  int result = Z_DATA_ERROR;  // input that ends before the zlib end
  bool done = false;
  while (!done) {
    zs.avail_in = NextPiece(in, &zs.next_in);
    if (zs.avail_in == 0) break;
    do {
      zs.avail_out = kChunk;
      zs.next_out = piece;
      ret = inflate(&zs, Z_NO_FLUSH);
      if (ret == Z_NEED_DICT || ret == Z_DATA_ERROR || ret == Z_MEM_ERROR || ret == Z_STREAM_ERROR) {
        inflateEnd(&zs);
        return ret == Z_NEED_DICT || ret == Z_STREAM_ERROR ? Z_DATA_ERROR : ret;
      }
      int have = kChunk - static_cast<int>(zs.avail_out);
      if (have > 0 && out->Write(piece, have) != have) {
        inflateEnd(&zs);
        return -1;
      }
    } while (zs.avail_out == 0);
    if (ret == Z_STREAM_END) {
      // Bytes after the zlib end (the padding) are not consumed.
      in->m_Position -= zs.avail_in;
      result = Z_OK;
      done = true;
    }
  }
  inflateEnd(&zs);
  return result;
}

int ZCompressStream(CStream* in, CStream* out, int level) {
  z_stream zs{};
  zs.zalloc = MyZAlloc;
  zs.zfree = MyZFree;
  int ret = deflateInit(&zs, level);
  if (ret != Z_OK) return ret;
  Bytef piece[kChunk];
  int flush = Z_NO_FLUSH;
  do {
    zs.avail_in = NextPiece(in, &zs.next_in);
    bool last = in->m_Position >= in->m_Size || zs.avail_in == 0;
    flush = last ? Z_FINISH : Z_NO_FLUSH;
    do {
      zs.avail_out = kChunk;
      zs.next_out = piece;
      ret = deflate(&zs, flush);
      if (ret == Z_STREAM_ERROR) {
        deflateEnd(&zs);
        return ret;
      }
      int have = kChunk - static_cast<int>(zs.avail_out);
      if (have > 0 && out->Write(piece, have) != have) {
        deflateEnd(&zs);
        return -1;
      }
    } while (zs.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&zs);
  return Z_OK;
}

CStream* CStream::ReadCompressedStream() {
  int length = Remaining() >= 4 ? ReadInteger() : 0;
  CStream* result = new CStream(0);
  // A stored length of 0 (or below) is an empty sub-stream, not a copy of this whole stream.
  if (length <= 0) return result;
  CStream input(0);
  input.CopyFrom(this, length, true);
  input.m_Position = 0;
  dbg_csol->Output("ZDecompressStream %d\n", length);
  if (ZDecompressStream(&input, result) != Z_OK) {
    result->Free();
    return nullptr;
  }
  dbg_csol->Output("Done ZDecompressStream\n");
  result->m_Position = 0;
  return result;
}

long long CStream::SkipCompressedStream() {
  int length = Remaining() >= 4 ? ReadInteger() : 0;
  m_Position += std::clamp<int64_t>(length, 0, Remaining());
  return m_Position;
}

void CStream::WriteCompressedStream(CStream* src) {
  if (src == nullptr || src == this) return;
  long long saved = src->m_Position;
  src->m_Position = 0;
  CStream compressed(0);
  int ret = ZCompressStream(src, &compressed, Z_DEFAULT_COMPRESSION);
  src->m_Position = saved;
  if (ret != Z_OK) return;
  // The length written is that of the buffer that received the output; its tail is zero.
  WriteInteger(compressed.GetSize());
  Write(compressed.m_pData, compressed.GetSize());
}

void SetStreamBitmapReader(StreamBitmapReader reader) { g_bitmapReader = reader; }

IBitmap* CStream::ReadBitmap() {
  if (ReadInteger() == 0) return nullptr;
  CStream* image = ReadCompressedStream();
  if (image == nullptr) return nullptr;
  IBitmap* bitmap = g_bitmapReader != nullptr ? g_bitmapReader(image) : nullptr;
  image->Free();
  return bitmap;
}
