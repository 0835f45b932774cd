// CBitmap32 records in streams: version 540 (valid flag, compressed pixels) and version 800 (plain pixels).
#include <climits>
#include <cstring>

#include "core/stream.h"
#include "gfx/bitmap32.h"

namespace {

constexpr int kVersionCompressed = 540;
constexpr int kVersionPlain = 800;

// The byte count of w x h pixels, or -1 for sizes that cannot be held.
int64_t PixelBytes(int w, int h) {
  if (w < 0 || h < 0) return -1;
  const int64_t bytes = static_cast<int64_t>(w) * h * 4;
  // 32768 x 16384 x 4 = 2^31 is one past INT_MAX and is refused.
  return bytes > INT_MAX ? -1 : bytes;
}

}  // namespace

CBitmap32::CBitmap32(CStream* stream) {
  if (stream != nullptr) ReadStream(stream);
}

void CBitmap32::ReadStream(CStream* stream) {
  const int version = stream->ReadInteger();
  // Any other version reads nothing more and leaves the bitmap as constructed.
  if (version != kVersionCompressed && version != kVersionPlain) return;
  // In version 540 a false flag marks an invalid bitmap, with no size or pixels after it.
  if (version == kVersionCompressed && !stream->ReadBoolean()) return;
  const int w = stream->ReadInteger();
  const int h = stream->ReadInteger();
  CStream* pixels = version == kVersionCompressed ? stream->ReadCompressedStream() : stream->ReadStream();
  const int64_t bytes = PixelBytes(w, h);
  // Pixels are copied only when the stream holds at least w x h words and Allocate succeeds. A 0 x
  // 0 size allocates but copies nothing, and the pixel stream is freed in every case.
  if (pixels != nullptr && bytes >= 0 && pixels->GetSize() >= bytes && Allocate(w, h) && bytes > 0)
    std::memcpy(m_Block.pixels, pixels->GetMemory(), static_cast<size_t>(bytes));
  if (pixels != nullptr) pixels->Free();
}

void CBitmap32::SaveToStream(CStream* stream) {
  if (stream == nullptr) return;
  // Saving always writes version 540, and the pixel bytes written are the block's stored size.
  stream->WriteInteger(kVersionCompressed);
  stream->WriteBoolean(m_Valid);
  if (!m_Valid) return;
  stream->WriteInteger(m_Width);
  stream->WriteInteger(m_Height);
  CStream pixels(0);
  pixels.Write(m_Block.pixels, m_Block.size);
  stream->WriteCompressedStream(&pixels);
}
