// Opening the renderer, the frame bracket, clearing, resets and shutdown, and the display queries.
#include "gfx/graphics_display.h"

#include <algorithm>
#include <cstring>

#include "core/console.h"
#include "core/rvalue.h"
#include "core/timing.h"
#include "gfx/application_surface.h"
#include "gfx/buffer_vertex.h"
#include "gfx/surface_table.h"
#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/gl_capabilities.h"
#include "gfx/gl_info.h"
#include "gfx/graphics_flush.h"
#include "gfx/graphics_matrix.h"
#include "gfx/graphics_perf.h"
#include "gfx/render_region.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "gfx/render_target.h"
#include "gfx/shader.h"
#include "gfx/shader_program.h"
#include "gfx/texture.h"
#include "gfx/texture_binding.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "gfx/vertex_draw.h"
#include "resource/game_options.h"
#include "runner/load/game_flags.h"
#include "runner/step/profile_node.h"
#include "runner/run/startup_flags.h"

// Both hooks start null. OpenWindow and GraphicsReset each check their hook for null before
// calling it, so a host that sets neither gets no callback.
GraphicsHostHooks g_GraphicsHostHooks = {nullptr, nullptr};
// Set by SceneBegin and cleared by SceneEnd and GR_D3D_End. While it is set, SceneBegin returns at
// once, so a second begin without an end does not start the perf frame again.
bool begin_end = false;
// Cleared by every SceneBegin and set by Flip, so it is true only when the current frame's finish
// asked to present.
bool g_fFlip = false;
int32_t g_SolidWhiteTexture = -1;
Texture* g_SolidWhiteTexturePtr = nullptr;
char* g_GLSLVersionString = nullptr;
bool g_IsGLES = false;
int32_t g_GLVersionMajor = 1;
int32_t g_GLVersionMinor = 0;
bool g_SupportLODBiasExt = false;
float g_MaxLODBias = 4.0f;

namespace {
// A null text counts as not containing the part, so a missing version string leaves GetOpenGLInfo
// at its desktop default of 1.0.
bool Has(const char* text, const char* part) { return text != nullptr && std::strstr(text, part) != nullptr; }

// The slot is believed only while the texture table still maps it to the same surface. If that
// slot was freed or now holds another texture, this is false, so GR_D3D_End frees nothing and
// MakeSolidWhiteTexture builds a new one.
bool SolidWhiteTextureExists() {
  return g_SolidWhiteTexture != -1 && g_SolidWhiteTexturePtr != nullptr &&
         GR_Texture_Get_Surface(g_SolidWhiteTexture) == g_SolidWhiteTexturePtr;
}

void MakeSolidWhiteTexture() {
  if (SolidWhiteTextureExists()) return;
  // One 32-bit texel with every byte 255, so it is opaque white in any channel order.
  const uint32_t white = 0xFFFFFFFFu;
  g_SolidWhiteTexture = GR_Texture_Create_And_Fill(1, 1, &white, 4);
  g_SolidWhiteTexturePtr = GR_Texture_Get_Surface(g_SolidWhiteTexture);
}

// The clear as a quad over the whole target in the clear colour at the clear depth, with identity
// matrices, no user shader and the fixed switches off ("-intel").
void ManualClear(uint32_t colour, float depth, int flags) {
  // Indices 0 to 2 are saved here and restored through SetMatrices(world, view, projection):
  // saved[2] goes back as the world, saved[0] as the view and saved[1] as the projection.
  qjMatrix saved[3];
  for (int i = 0; i < 3; ++i) Graphics::GetMatrix(static_cast<eMatrix>(i), saved[i].m);
  const int savedShader = g_ActiveUserShaderM;
  // Dropping and committing the user shader makes the quad draw without it. The saved shader is
  // only set again at the end, so it reaches GL at the next Flush, which commits it.
  Shader_SetM(-1);
  Shader_Commit();
  g_States.SaveStates();
  g_States.SetRenderState(eRS_ZEnable, 0);
  g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
  g_States.SetRenderState(eRS_AlphaTestEnable, 0);
  g_States.SetRenderState(eRS_Lighting, 0);
  g_States.SetRenderState(eRS_CullMode, 0);
  // With the colour flag, 15 opens all four low mask bits; without it, 0 closes them all, so a
  // depth-only clear leaves colour untouched.
  g_States.SetRenderState(eRS_ColorWriteEnable, (flags & eClear_Colour) != 0 ? 15 : 0);
  g_States.SetRenderState(eRS_ZWriteEnable, (flags & eClear_DepthStencil) != 0 ? 1 : 0);
  // Under identity matrices the vertex x and y of ±1 are the corners of clip space, so the strip
  // spans the whole viewport.
  Graphics::SetMatrices(QJ_IDENTITY_MATRIX.m, QJ_IDENTITY_MATRIX.m, QJ_IDENTITY_MATRIX.m);
  // AllocVerts may return null. Then nothing is drawn, but the states, matrices and shader are
  // still restored below.
  if (auto* v = static_cast<SVertexColour*>(
          Graphics::AllocVerts(PRIMITIVE_TRIANGLE_STRIP, nullptr, VERTEX_FORMAT_COLOUR, 4))) {
    // The corner order (-1,-1), (-1,1), (1,-1), (1,1) makes a strip of two triangles that share
    // the diagonal.
    v[0] = {-1.0f, -1.0f, depth, colour};
    v[1] = {-1.0f, 1.0f, depth, colour};
    v[2] = {1.0f, -1.0f, depth, colour};
    v[3] = {1.0f, 1.0f, depth, colour};
  }
  // The quad must be drawn while the clear states are in force. Restoring the states first would
  // draw it with the caller's blending, culling and depth settings.
  Graphics::Flush();
  g_States.RestoreStates();
  Graphics::SetMatrices(saved[2].m, saved[0].m, saved[1].m);
  Shader_SetM(savedShader);
}
}  // namespace

void ForgetSolidWhiteTexture() {
  g_SolidWhiteTexture = -1;
  g_SolidWhiteTexturePtr = nullptr;
}

void GetOpenGLInfo() {
  const char* version = GL_VersionString();
  dbg_csol->Output("OpenGL: version string %s\n", version);
  dbg_csol->Output("OpenGL: vendor string %s\n", GL_VendorString());
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // A non-positive answer, such as a failed query, leaves the previous MAX_TEXTURE_SIZE in place.
  if (maxSize > 0) MAX_TEXTURE_SIZE = maxSize;

  // Each window opening calls this again. The old copy is freed before the new one is taken, and
  // the copy is kept so the global never points at the driver's string.
  QJStrFree(g_GLSLVersionString);
  const char* glsl = GL_GLSLVersionString();
  if (glsl == nullptr || glsl[0] == '\0') {
    dbg_csol->Output("Error finding GLSL version, using 0\n");
    glsl = "0";
  } else {
    dbg_csol->Output("OpenGL GLSL: version string %s\n", glsl);
  }
  g_GLSLVersionString = QJStrDup(glsl);

  // Only embedded-GL version strings are recognised; desktop GL stays at 1.0, whose flags keep their
  // initial (supported) values.
  g_IsGLES = false;
  g_GLVersionMajor = 1;
  g_GLVersionMinor = 0;
  if (Has(version, "OpenGL ES-CM 1.1")) {
    g_IsGLES = true;
    g_GLVersionMinor = 1;
  } else if (Has(version, "OpenGL ES 2.0")) {
    g_IsGLES = true;
    g_GLVersionMajor = 2;
  }
  // Major × 10 + minor: "OpenGL ES-CM 1.1" gives 11 (VBOs), "OpenGL ES 2.0" gives 20 (VBOs and
  // non-power-of-two), and any other string gives 10, which sets neither here.
  const int glVersion = g_GLVersionMajor * 10 + g_GLVersionMinor;
  if (glVersion >= 11) {
    g_SupportVBOs = true;
    dbg_csol->Output("OpenGL: VBOs supported\n");
  }
  if (glVersion >= 20) {
    g_SupportNPOT = true;
    dbg_csol->Output("OpenGL: Non-power-of-two textures supported\n");
  }

  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  dbg_csol->Output("Extensions:\n%s\n", extensions != nullptr ? extensions : "");
  ProbeDepthStencilSupport();

  // The LOD bias extension is only looked at for embedded GL from 1.1 up to, but not including,
  // 2.0.
  if (g_IsGLES && glVersion >= 11 && glVersion < 20 && GL_HasExtension("GL_EXT_texture_lod_bias")) {
    GLfloat bias = 0.0f;
    glGetFloatv(GL_MAX_TEXTURE_LOD_BIAS, &bias);
    g_MaxLODBias = bias;
    g_SupportLODBiasExt = true;
    dbg_csol->Output("Max mip bias = %f\n", static_cast<double>(bias));
  }

  if (GL_HasExtension("GL_EXT_texture_filter_anisotropic")) {
    // Emptying the error queue first means the check after the probe sees only the error from that
    // one glTexParameterf call.
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
    if (glGetError() == GL_NO_ERROR) {
      g_SupportAniso = true;
      GLfloat most = 1.0f;
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
      // The float limit is truncated, so 16.0 gives 16 and 2.5 would give 2.
      g_MaxAniso = static_cast<int32_t>(most);
      dbg_csol->Output("Anisotropic filtering supported, max aniso %d\n", g_MaxAniso);
    }
  }
  // This extension turns non-power-of-two support on whatever the version worked out above.
  if (GL_HasExtension("GL_OES_texture_npot")) {
    g_SupportNPOT = true;
    dbg_csol->Output("OpenGL: Non-power-of-two textures supported (through extension)\n");
  }
}

bool GR_D3D_Init(void* window, int width, int height, uint32_t flags) {
  // The region is capped at the display size. For example, asking for 1920 × 1080 on a 1280 × 720
  // display gives 1280 × 720.
  region_width = std::min(width, static_cast<int>(g_DisplayWidth));
  region_height = std::min(height, static_cast<int>(g_DisplayHeight));
  // OpenWindow also returns true with no GL context. The steps below still run, but the guarded
  // ones (matrix, clear, settings, viewport, white texture) do nothing while g_GraphicsInitialised
  // is false.
  if (!Graphics::OpenWindow(window, region_width, region_height, flags)) return false;
  Graphics::SetMatrix(eMatrix_World, QJ_IDENTITY_MATRIX.m);
  GR_Texture_Init();
  g_States.Reset();
  GR_D3D_Settings_Init();
  // Flags 7 include both clear bits, so colour 0 (every byte zero), depth 1.0 and stencil 0 are
  // written.
  Graphics::Clear(0, 1.0f, 0, 7);
  if (g_GraphicsInitialised) {
    Graphics::Flush();
    g_ViewPortX = g_ViewPortY = 0;
    g_ViewPortW = g_DeviceWidth;
    g_ViewPortH = g_DeviceHeight;
    Graphics::SetViewPort(0, 0, g_DeviceWidth, g_DeviceHeight);
  }
  GR_D3D_Set_View_Area(0.0f, 0.0f, static_cast<float>(g_DeviceWidth), static_cast<float>(g_DeviceHeight),
                       0.0f);
  // The white texture is only made once GL is up. SolidWhiteTextureExists stops a second copy on a
  // later init.
  if (g_GraphicsInitialised) MakeSolidWhiteTexture();
  return true;
}

void GR_D3D_Settings_Init() {
  if (!g_GraphicsInitialised) return;
  g_DefaultTextureStage = 0;
  g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
  // The depth test is on only when both set_zbuffer and GR_3DMode hold.
  g_States.SetRenderState(eRS_ZEnable, set_zbuffer && GR_3DMode ? 1 : 0);
  GR_D3D_Set_Fog(set_fog, static_cast<int>(set_fog_color), static_cast<short>(set_fog_near),
                 static_cast<short>(set_fog_far));
  Graphics::SetTexture(0, nullptr);
  GR_D3D_Set_Texture_Interpolation(g_InterpolatePixels);
  Graphics::Flush();
  GR_D3D_Set_Texture_Repeat(set_texrepeat[0]);
  g_States.Force();
}

bool GR_D3D_Reset() {
  // Surfaces are freed before the host reset, and the target is then cleared as in GR_D3D_Init.
  GR_Surface_FreeAll();
  Graphics::GraphicsReset();
  Graphics::Clear(0, 1.0f, 0, 7);
  // With g_isVorn set, only the state manager is forced again. Otherwise the full default settings
  // are reapplied, and those do nothing without GL.
  if (g_isVorn) {
    if (g_GraphicsInitialised) g_States.Force();
  } else {
    GR_D3D_Settings_Init();
  }
  return true;
}

void GR_D3D_PartialReset() { Graphics::UpdateWindowSize(); }

void GR_D3D_End() {
  // The texture is only freed if the slot still holds it. Forgetting it whatever happened means no
  // stale slot is kept past shutdown.
  if (SolidWhiteTextureExists()) GR_Texture_Free(g_SolidWhiteTexture);
  ForgetSolidWhiteTexture();
  Graphics::Quit();
  Graphics::ResetVBuffers();
  begin_end = false;
  // From here on, every guarded operation of the renderer returns early until OpenWindow succeeds
  // again.
  g_GraphicsInitialised = false;
}

void FINALIZE_Graphics_Display() {
  if (g_GraphicsInitialised) {
    Graphics::Flush();
    Graphics::ResetVBuffers();
    FreeTextureResources();
    DeleteShaderManagerResources();
    InvalidateFrozenVBs();
    // The force flag is raised only for this one texture flush and lowered straight after.
    g_bForceSurfaceFlush = true;
    Graphics::TextureFlush(true);
    g_bForceSurfaceFlush = false;
  }
  // Runs even without GL, unlike the releases above.
  DeleteVertexBuilderResources();
}

bool GR_D3D_Start_Frame() {
  if (!g_GraphicsInitialised) return false;
  // The profile node lives until the return, so it spans SceneBegin.
  ProfileNode profile(6, 25);
  Graphics::SceneBegin();
  return true;
}

bool GR_D3D_Finish_Frame(bool flip) {
  if (!g_GraphicsInitialised) return false;
  ProfileNode profile(6, 26);
  Graphics::SceneEnd();
  if (flip) {
    // The time the Flip call took, in Timing_Time units, is stored for the perf display.
    const int64_t start = Timing_Time();
    Graphics::Flip();
    GraphicsPerf::ms_TimingOverflow = Timing_Time() - start;
  }
  return true;
}

namespace Graphics {

bool OpenWindow(void*, int, int, uint32_t flags) {
  // Without a current context (a run with no window) the renderer stays closed and draws nothing.
  if (!GL_HasCurrentContext()) return true;
  // This is set before the setup calls below, because the guarded operations here and in
  // gfx/graphics_matrix.cpp return early while it is false.
  g_GraphicsInitialised = true;
  if (g_GraphicsHostHooks.createOpenGLContext != nullptr) g_GraphicsHostHooks.createOpenGLContext();
  glDepthRange(0.0, 1.0);
  // The scissor stays on by default. Clear switches it off only around a whole-framebuffer clear.
  glEnable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_DITHER);
  // With LEQUAL, a fragment at the stored depth passes. For example, a quad at depth 1.0 still
  // draws after a clear to 1.0.
  glDepthFunc(GL_LEQUAL);
  GetOpenGLInfo();
  GraphicsPerf::Init();
  // Bit 3 (value 8) and bit 4 (value 16) of the open flags.
  g_InterpolatePixels = (flags & 8) != 0;
  g_KeepAspectRatio = (flags & 16) != 0;
  // Only with the default framebuffer bound is the current target size taken as the device size.
  if (g_CurrentFrameBuffer == 0) {
    g_CurrFBOWidth = g_DeviceWidth;
    g_CurrFBOHeight = g_DeviceHeight;
  }
  InitTextureResources();
  InitShaderManagerResources();
  Shader_CompileAll();  // user shaders the data file brought before the context existed
  InitVertexBuilderResources();
  return true;
}

void EndInit() {}
void UpdateWindowSize() {}
void Quit() {}

void SceneBegin() {
  // Ignored while a scene is already open or before GL is up.
  if (begin_end || !g_GraphicsInitialised) return;
  begin_end = true;
  GraphicsPerf::BeginFrame();
  g_fFlip = false;
  // The cached texture bindings are dropped, so the next binds reach GL again.
  _InvalidateTextureState();
}

void SceneEnd() {
  // An end without a begin does nothing, which also keeps perf frames paired.
  if (!begin_end) return;
  GraphicsPerf::EndFrame();
  if (g_GraphicsInitialised) {
    Flush();
    ResetVBuffers();
    // Unit 0 is left active and recorded as such, so the cached active unit matches GL at the
    // start of the next frame.
    glActiveTexture(GL_TEXTURE0);
    g_CurrActiveTexture = 0;
  }
  begin_end = false;
}

bool Flip() {
  g_fFlip = true;
  return true;
}

void Clear(uint32_t colour, float depth, int stencil, int flags) {
  // Flags 0, or no GL, clears nothing and flushes nothing.
  if (flags == 0 || !g_GraphicsInitialised) return;
  // Vertices already batched must be drawn before the target is wiped.
  Flush();
  // The manual path takes no stencil value.
  if (g_bManualClear) return ManualClear(colour, depth, flags);
  g_States.SaveStates();
  // glClear honours the colour, depth and stencil write masks, so all of them are opened. The
  // states reach GL at the g_States.Flush below, before glClear.
  g_States.SetRenderState(eRS_ColorWriteEnable, 15);
  g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
  g_States.SetRenderState(eRS_StencilWriteMask, 0xFFFFFFFFu);
  g_States.SetRenderState(eRS_ZWriteEnable, 1);
  g_States.SetRenderState(eRS_StencilEnable, 1);
  GLbitfield mask = 0;
  if ((flags & eClear_Colour) != 0) {
    // The lowest byte is red and the highest is alpha. For example, 0xFF0000FF gives red 1, green
    // 0, blue 0, alpha 1.
    glClearColor(static_cast<float>(colour & 0xFF) / 255.0f, static_cast<float>(colour >> 8 & 0xFF) / 255.0f,
                 static_cast<float>(colour >> 16 & 0xFF) / 255.0f, static_cast<float>(colour >> 24) / 255.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if ((flags & eClear_DepthStencil) != 0) {
    glClearDepth(1.0);
    glClearStencil(stencil);
    mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  }
  g_States.Flush();
  GraphicsPerf::Push(0xFF808080u, "Clear");
  // Only a viewport that is exactly the framebuffer may clear without the scissor: a viewport that merely
  // shares a side length with it would clear pixels outside itself.
  const bool whole = old_view_port_x == 0 && old_view_port_y == 0 && old_view_port_w == g_CurrFBOWidth &&
                     old_view_port_h == g_CurrFBOHeight;
  if (whole) glDisable(GL_SCISSOR_TEST);
  // The mask can be 0 when only other bits are set, for example flags 4. In that case glClear is
  // skipped.
  if (mask != 0) glClear(mask);
  if (whole) glEnable(GL_SCISSOR_TEST);
  GraphicsPerf::Pop();
  g_States.RestoreStates();
}

bool GraphicsReset() {
  if (g_GraphicsHostHooks.graphicsReset != nullptr) g_GraphicsHostHooks.graphicsReset();
  return true;
}

// Only the value is stored: 1 for on, 0 for off.
void SetVSync(bool on) { g_Sync = on ? 1 : 0; }
void SetMultiSample(int) {}
bool ShadersSupported() { return true; }
int FogType() { return 1; }

}  // namespace Graphics

int Graphics_DisplayWidth() { return g_DisplayWidth; }
int Graphics_DisplayHeight() { return g_DisplayHeight; }
// The frequency and colour depth below are fixed answers, and the set and test calls always report
// success.
int DisplayFrequency() { return 60; }
int DisplayColorDepth() { return 32; }
bool DisplayTest(int, int, int, int) { return true; }
bool DisplaySet(int, int, int, int) { return true; }
bool DisplaySetSize(int, int) { return true; }
bool DisplaySetFrequency(int) { return true; }
bool DisplaySetColorDepth(int) { return true; }
int DisplayGetMouseX() { return 0; }
int DisplayGetMouseY() { return 0; }
void DisplaySetMouse(int, int) {}
