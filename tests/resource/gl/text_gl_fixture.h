#pragma once
// The headless text drawing set-up shared by the font GL tests: the text built-ins registered, the batch
// grown to its full size once (so its first-use set-up does not split a test's draws), white opaque drawing
// at depth 0 on black; the text state, the font table, sprites and the built-ins are emptied afterwards.
#include <vector>

#include "code/function_table.h"
#include "core/string_nursery.h"
#include "draw/text_functions.h"
#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_setters.h"
#include "gfx/rom_disk.h"
#include "gfx/shape_draw.h"
#include "gfx/text.h"
#include "gfx/texture_draw.h"
#include "resource/resource_lifecycle.h"
#include "resource/resource_load.h"
#include "resource/sprite.h"
#include "support/builtin_call.h"
#include "support/gl_readback.h"
#include "support/value_cells.h"

class TextGLTest : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    RomDisk::Init(g_RomDisk);
    FINALIZE_Code_Function();
    Function_AddRows(g_TextFunctionRows, TEXT_FUNCTION_COUNT);
    ASSERT_NE(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, nullptr, VERTEX_FORMAT_TEXTURED,
                                   Graphics::GetMaxDynamicVertexCount()),
              nullptr);
    Graphics::ResetVBuffers();
    GR_Depth = 0.0f;
    g_MarkVerts = false;
    Draw_Color = 0xFFFFFFFFu;
    Draw_Alpha = 255;
    ClearPicture();
  }
  void TearDown() override {
    FINALIZE_Graphics_Text();
    FINALIZE_Font_Main();
    Sprite_Init();
    FINALIZE_Code_Function();
    FINALIZE_StringNursery();
    BatchGLTest::TearDown();
  }

  static void ClearPicture() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  static void Call(const char* name, std::vector<RValue> args) {
    RValue result = CallByName(name, args);
    FREE_RValue(&result);
  }
  static RgbaImage Picture() {
    Graphics::Flush();
    return ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  }
};
