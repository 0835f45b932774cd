// Vector-data blocks, which ".qjs" files of the user's own carry: the input is a whole block, handed to the
// builder of a fresh sprite; a block it takes has its first frame drawn (fringes off, then on, as a clip
// layer set by script, and tiled) and its first item hit-tested. The draws run on a headless renderer opened
// once, and the batch's draw calls are only captured (their vertex counts summed), so nothing is rasterised.
#include <cstring>

#include "../../bench/headless_renderer.h"
#include "draw/display_window_functions.h"
#include "fuzz_target.h"
#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "gfx/vertex_batch.h"
#include "resource/sprite.h"

namespace {

long long g_capturedVertices = 0;

void EPOXY_CALLSPEC CaptureDrawArrays(GLenum, GLint, GLsizei count) { g_capturedVertices += count; }

bool Renderer() {
  static const bool opened = [] {
    setenv("LP_NUM_THREADS", "0", 1);
    if (!OpenHeadlessRenderer(64)) return false;
    epoxy_glDrawArrays = &CaptureDrawArrays;
    return true;
  }();
  return opened;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  if (!Renderer()) return 0;
  SWF_ResetMaskObjects();
  ExactBytes block(data, size);
  CSprite sprite;
  if (sprite.BuildSWFData(reinterpret_cast<const char*>(block.data()), static_cast<int64_t>(block.size()), 3,
                          4)) {
    sprite.m_type = SPRITE_TYPE_VECTOR;
    for (const bool fringes : {false, true}) {
      g_SWF_AA = fringes;
      sprite.DrawSWF(0, 3, 4, 20, 20, 1.5f, -1, 30, 0xFFFFFF, 0.5f);
    }
    g_SWF_AA = false;
    if (!sprite.m_swfDictionary.empty()) {
      const int id = sprite.m_swfDictionary[0].id;
      sprite.Collision(id, 10, 10, 45, 1, 1, 12, 12);
      sprite.DrawShape(-1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1);
      sprite.DrawShape(id, 1, 2, 8, 8, 1, 1, 0, 0xFFFFFF, 0x202020, 1);
      sprite.DrawShape(id, 2, 0, 8, 8, 1, 1, 0, 0xFFFFFF, 0x202020, 1);
      sprite.DrawShape(-2, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1);
    }
    sprite.DrawSWFTiled(0, 5, 5, 2, 2, true, true, 0, 0, 64, 64, 0xFFFFFF, 1);
  }
  Graphics::Flush();
  SWF_ResetMaskObjects();
  return 0;
}
