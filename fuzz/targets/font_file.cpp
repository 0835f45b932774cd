// A run-time font made from arbitrary font-file bytes: FreeType opens the face from a block of exactly the
// input's size, the glyph records and the cache size are derived, and a few glyphs are rasterised into
// the cache. A refused file must leave a font without glyphs or texture.
#include <cstdlib>
#include <cstring>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "fuzz_target.h"
#include "gfx/graphics_perf.h"
#include "gfx/texture.h"
#include "gfx/texture_table.h"
#include "resource/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  MemoryManager::Init();
  if (size > (16u << 20)) return 0;
  auto* bytes = static_cast<uint8_t*>(MemoryManager::Alloc(size > 0 ? size : 1, MX_TAG, false));
  if (size > 0) std::memcpy(bytes, data, size);
  {
    CFontTW font;
    font.m_pName = QJStrDup("fuzz.ttf");
    font.m_first = 32;
    font.m_last = 127;
    font.m_size = 12.0f;
    font.m_antialias = (size & 1) != 0 ? 3 : 0;
    if (!font.CreateFromMemory(bytes, static_cast<int>(size))) {
      if (font.m_glyphCount != 0 || font.m_textureId != -1 || font.m_pFontFile != nullptr) std::abort();
    } else {
      const Texture* t = GR_Texture_Get_Surface(font.m_textureId);
      if (t == nullptr || font.m_cache.m_slotCount < 1) std::abort();
      // A new frame for every look-up: no take-over needs the batch drawn (there is no GL context).
      for (const uint16_t ch : {u'A', u'g', u' ', u'\u25AF', u'W', u'0', u'A'}) {
        ++GraphicsPerf::ms_frameCount;
        const QJGlyph2* g = font.GetGlyph(ch);
        if (g != nullptr && g->ch != ch && g->ch != 0x25AF) std::abort();
      }
      const uint16_t line[] = {'A', 'V', 0};
      (void)font.TextWidth(line);
    }
  }
  GR_Texture_End();
  return 0;
}
