#pragma once
// A GL test with the renderer's own state made clean: graphics initialised, every render and sampler state
// at its default and sent, no texture recorded on any stage, stage 0 active, the render-buffer stack reset
// to the window, the device capabilities at their defaults, and every texture freed afterwards. Debug
// console lines are recorded in `console`.
#include "gfx/display_state.h"
#include "gfx/gl_capabilities.h"
#include "gfx/render_state_manager.h"
#include "gfx/render_target.h"
#include "gfx/texture.h"
#include "gfx/texture_binding.h"
#include "support/gl_fixture.h"
#include "support/recording_console.h"

class RendererGLTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ResetRenderer();
  }
  void TearDown() override {
    while (Texture::ms_pFirst != nullptr) Graphics::FreeTexture(Texture::ms_pFirst);
    ResetRenderer();
    g_GraphicsInitialised = false;
    GLTest::TearDown();
  }

  static void ResetRenderer() {
    g_GraphicsInitialised = true;
    g_SupportNPOT = true;
    MAX_TEXTURE_SIZE = 2048;
    g_bForceSurfaceFlush = false;
    g_ForceTextureSet = false;
    g_RenderTargetActive = 1;
    old_view_port_x = old_view_port_y = 0;
    old_view_port_w = kGLTestWidth;
    old_view_port_h = kGLTestHeight;
    g_DeviceWidth = kGLTestWidth;
    g_DeviceHeight = kGLTestHeight;
    g_CurrentFrameBuffer = 0;
    initRenderBufferStack();
    for (Texture*& t : _pLastTexture) t = nullptr;
    g_States.Reset();
    g_States.Flush();
    SetActiveTextureStage(0);
    for (uint8_t& dirty : g_LastTextureDirty) dirty = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  ConsoleRecording console;
};
