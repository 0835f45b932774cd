// Reading a font: the FONT record of the data file (both forms) and the stream form. Every field, offset and
// glyph is checked against the bounds it lies in; glyph records are copied out of the file image so that
// they are read whole and aligned.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "core/stream.h"
#include "resource/font.h"
#include "runner/load/game_data.h"
#include "runner/load/game_flags.h"

namespace {
// The number of bytes of a texture page entry that must lie inside the image before m_pTPE may
// point at it in place.
constexpr int64_t kPageEntrySize = 22;

// True when the given bytes starting at at lie wholly inside the image. Comparing against
// imageSize - at avoids overflowing at + bytes. Example: with imageSize 100, at 96 fits 4 bytes
// but not 5.
bool Fits(const FontRecordSource& s, int64_t at, int64_t bytes) {
  return at >= 0 && bytes >= 0 && at <= s.imageSize && bytes <= s.imageSize - at;
}
}  // namespace

// On any bounds failure, the offset of the offending field goes to *badAt, which must not be null,
// and the font is cleared.
bool CFontTW::LoadFromChunk(const FontRecordSource& s, int64_t* badAt) {
  Clear();
  // Versions above 16 move the glyph count from offset 40 to 44, add the ascender offset at 40,
  // and allow a size encoded as float bits.
  const bool newer = g_wadVersion > 16;
  const int64_t r = s.record;
  const int64_t countAt = r + (newer ? 44 : 40);
  auto fail = [&](int64_t at) {
    *badAt = at;
    Clear();
    return false;
  };
  // The whole fixed part, 44 or 48 bytes from the record start, must fit before any field is read.
  if (!Fits(s, r, countAt + 4 - r)) return fail(r);
  auto u32 = [&](int64_t at) { return ImageRead<uint32_t>(s.image, at); };

  const uint32_t entry = u32(r + 28);
  m_pTPE = nullptr;
  if (entry != 0) {
    // The page entry is used in place rather than copied, so it must lie 22 bytes inside the image
    // and start at an even offset.
    if (!Fits(s, entry, kPageEntrySize) || (entry & 1u) != 0) return fail(r + 28);
    m_pTPE = reinterpret_cast<QJTPageEntry*>(const_cast<uint8_t*>(s.image) + entry);
  }
  const int32_t size = ImageRead<int32_t>(s.image, r + 8);
  // In the newer form, a negative size carries float bits in its low 31 bits: 0xC1400000 becomes
  // 0x41400000, which is 12.0. Older files keep the integer as it is.
  if (size >= 0 || !newer) {
    m_size = static_cast<float>(size);
  } else {
    uint32_t bits = static_cast<uint32_t>(size) & 0x7FFFFFFFu;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    m_size = f;
  }
  m_ascenderOffset = newer ? ImageRead<int32_t>(s.image, r + 40) : 0;
  m_bold = u32(r + 12) != 0;
  m_italic = u32(r + 16) != 0;
  const uint32_t word = u32(r + 20);
  // The word packs the first character in bits 0 to 15, the charset in bits 16 to 23, and
  // antialias plus one in bits 24 to 31. A zero charset or antialias byte leaves Clear's values.
  // Example: 0x02010020 gives first 32, charset 1, antialias 1.
  m_first = static_cast<int32_t>(word & 0xFFFF);
  if (((word >> 16) & 0xFF) != 0) m_charset = static_cast<int32_t>((word >> 16) & 0xFF);
  if ((word >> 24) != 0) m_antialias = static_cast<int32_t>(word >> 24) - 1;
  m_last = ImageRead<int32_t>(s.image, r + 24);
  m_imageWidth = m_pTPE != nullptr ? m_pTPE->w : 0;
  m_imageHeight = m_pTPE != nullptr ? m_pTPE->h : 0;
  m_xscale = ImageRead<float>(s.image, r + 32);
  m_yscale = ImageRead<float>(s.image, r + 36);

  const int64_t count = ImageRead<int32_t>(s.image, countAt);
  const int64_t listAt = countAt + 4;
  // A negative count is refused; otherwise the list of count four-byte offsets must fit in the
  // image.
  if (count < 0 || !Fits(s, listAt, count * 4)) return fail(countAt);
  // At least one glyph's worth of memory is allocated, so a count of 0 still yields a block.
  std::shared_ptr<uint8_t[]> block(new uint8_t[static_cast<size_t>(std::max<int64_t>(count, 1)) * sizeof(QJGlyph2)]());
  std::vector<int32_t> offsets(static_cast<size_t>(count), -1);
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t at = u32(listAt + 4 * i);
    // A zero offset leaves that glyph's offset entry at -1 and its bytes in the block at zero.
    if (at == 0) continue;
    if (!Fits(s, at, 14)) return fail(listAt + 4 * i);
    // Only the first 14 bytes of a record are read; the kerning count stays 0.
    QJGlyph2 g{};
    std::memcpy(&g, s.image + at, 14);
    std::memcpy(block.get() + i * static_cast<int64_t>(sizeof g), &g, sizeof g);
    offsets[static_cast<size_t>(i)] = static_cast<int32_t>(i * static_cast<int64_t>(sizeof g));
  }
  // The font takes shared ownership of the block. The offsets are byte positions into it, with
  // glyph i at i times sizeof(QJGlyph2).
  UseGlyphBlock(std::move(block), static_cast<int>(count), offsets.data());
  const char* name = ImageTextAt(s.image, s.imageSize, u32(r + 4));
  m_pName = QJStrDup(name != nullptr ? name : "");
  return true;
}

bool CFontTW::LoadFromStream(CStream* stream) {
  if (stream == nullptr) return false;
  const int version = stream->ReadInteger();
  // The version is read before Clear, so an unknown version leaves the font as it was. Version 540
  // stores the pixels compressed and version 800 stores them plain.
  if (version != 540 && version != 800) return false;
  Clear();
  char* name = stream->ReadString();
  m_pName = QJStrDup(name != nullptr ? name : "");
  MemoryManager::Free(name);
  m_size = static_cast<float>(stream->ReadInteger());
  m_bold = stream->ReadBoolean();
  m_italic = stream->ReadBoolean();
  const uint32_t word = static_cast<uint32_t>(stream->ReadInteger());
  m_first = static_cast<int32_t>(word & 0xFFFF);
  if (((word >> 16) & 0xFF) != 0) m_charset = static_cast<int32_t>((word >> 16) & 0xFF);
  if ((word >> 24) != 0) m_antialias = static_cast<int32_t>(word >> 24) - 1;
  m_last = stream->ReadInteger();
  // The stream form always holds 256 glyphs whose character code is their index. Each field is
  // read as an integer and narrowed to 16 bits.
  constexpr int kGlyphs = 256;
  std::shared_ptr<uint8_t[]> block(new uint8_t[kGlyphs * sizeof(QJGlyph2)]());
  std::vector<int32_t> offsets(kGlyphs);
  for (int i = 0; i < kGlyphs; ++i) {
    QJGlyph2 g{};
    g.ch = static_cast<uint16_t>(i);
    g.x = static_cast<int16_t>(stream->ReadInteger());
    g.y = static_cast<int16_t>(stream->ReadInteger());
    g.w = static_cast<int16_t>(stream->ReadInteger());
    g.h = static_cast<int16_t>(stream->ReadInteger());
    g.shift = static_cast<int16_t>(stream->ReadInteger());
    g.offset = static_cast<int16_t>(stream->ReadInteger());
    std::memcpy(block.get() + i * sizeof g, &g, sizeof g);
    offsets[static_cast<size_t>(i)] = static_cast<int32_t>(i * sizeof g);
  }
  const int width = stream->ReadInteger();
  const int height = stream->ReadInteger();
  // Sizes that cannot describe a texture, or whose image the stream does not hold whole, refuse.
  constexpr int kMaxEdge = 16384;
  // With both sides capped at 16384, width * height is at most 268435456, which fits the int sizes
  // used below.
  if (width < 0 || height < 0 || width > kMaxEdge || height > kMaxEdge) {
    Clear();
    return false;
  }
  CStream* pixels = version == 540 ? stream->ReadCompressedStream() : stream->ReadStream();
  const int64_t bytes = static_cast<int64_t>(width) * height;
  // The image takes one alpha byte per pixel, so 256 by 128 needs exactly 32768 bytes. A rejected
  // stream is freed, and the glyph block is dropped with its local shared pointer.
  if (pixels == nullptr || pixels->GetSize() != bytes) {
    if (pixels != nullptr) pixels->Free();
    Clear();
    return false;
  }
  UseGlyphBlock(std::move(block), kGlyphs, offsets.data());
  m_imageWidth = width;
  m_imageHeight = height;
  if (bytes > 0) {
    m_alphaSize = static_cast<int32_t>(bytes);
    m_pAlpha = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<size_t>(bytes), MX_TAG, false));
    pixels->SetPosition(0);
    pixels->Read(m_pAlpha, static_cast<int>(bytes));
  }
  pixels->Free();
  return true;
}
