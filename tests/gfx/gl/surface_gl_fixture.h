#pragma once
// A batch test with clean surfaces: no surface, no target, ids from 0, the older data-file generation, no
// application surface, opaque white drawing at depth 0; every target reset and every surface freed after.
#include <cstring>
#include <vector>

#include "batch_gl_fixture.h"
#include "core/memory_manager.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_state.h"
#include "gfx/pixel_transfer.h"
#include "gfx/render_setters.h"
#include "gfx/shape_draw.h"
#include "gfx/surface_table.h"
#include "gfx/surface_target.h"
#include "resource/sprite.h"
#include "room/gui_layer.h"
#include "runner/load/game_flags.h"

class SurfaceGLTest : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    g_currSurfID = 0;
    SurfaceTargets_Reset();
    g_isVorn = false;
    g_InGUI_Zone = false;
    g_ApplicationSurface = NO_APPLICATION_SURFACE;
    Draw_Alpha = 255;
    Draw_Color = 0xFFFFFFFFu;
    GR_Depth = 0.0f;
    CSprite::ms_ignoreCull = false;
  }
  void TearDown() override {
    while (StackSP > 0) QJZSL_surface_reset_target();
    GR_Surface_FreeAll();
    SurfaceTargets_Reset();
    g_currSurfID = 0;
    g_isVorn = false;
    BatchGLTest::TearDown();
  }

  static Texture* TextureOf(int id) { return GR_Texture_Get_Surface(GR_Surface_Get_Texture(id)); }

  // The surface's pixels as colour words, top row first.
  static std::vector<uint32_t> Pixels(int id) {
    const int w = GR_Surface_Get_Width(id), h = GR_Surface_Get_Height(id);
    uint8_t* block = Graphics::Surface_GrabRect(TextureOf(id), 0, 0, w, h);
    std::vector<uint32_t> words(static_cast<size_t>(w) * h);
    if (block != nullptr) std::memcpy(words.data(), block, words.size() * 4);
    MemoryManager::Free(block);
    return words;
  }
};
