#pragma once
// Opening the renderer on the host's current GL context, the frame bracket, clearing, and the display
// queries of the display built-ins. Every operation does nothing while the window's GL state is not set up
// (g_GraphicsInitialised), which is the case for the whole run when no GL context is current.
#include <cstdint>

struct Texture;

// What the host does for the renderer (null: nothing).
struct GraphicsHostHooks {
  void (*createOpenGLContext)();  // run when the renderer opens the window
  void (*graphicsReset)();        // after a display reset: full screen and vertical sync
};
extern GraphicsHostHooks g_GraphicsHostHooks;

// Frame flags: a scene is open; the host should present this frame.
extern bool begin_end;
extern bool g_fFlip;
// The 1 x 1 opaque white texture for untextured primitives: its table slot (-1 none) and texture.
extern int32_t g_SolidWhiteTexture;
extern Texture* g_SolidWhiteTexturePtr;
// Capabilities GetOpenGLInfo reads besides those of gfx/gl_capabilities.h.
extern char* g_GLSLVersionString;
extern bool g_IsGLES;
extern int32_t g_GLVersionMajor;
extern int32_t g_GLVersionMinor;
extern bool g_SupportLODBiasExt;
extern float g_MaxLODBias;

// Forgets the solid white texture (its slot went with the texture table).
void ForgetSolidWhiteTexture();

// Opens the renderer (flags bit 3: interpolate pixels, bit 4: keep the aspect ratio). The result is the
// window opening's.
bool GR_D3D_Init(void* window, int width, int height, uint32_t flags);
void GR_D3D_Settings_Init();
bool GR_D3D_Reset();
void GR_D3D_PartialReset();
void GR_D3D_End();
void FINALIZE_Graphics_Display();
bool GR_D3D_Start_Frame();
bool GR_D3D_Finish_Frame(bool flip);

// Clear flags.
enum eClearFlags : int32_t { eClear_Colour = 1, eClear_DepthStencil = 2 };

namespace Graphics {
bool OpenWindow(void* window, int width, int height, uint32_t flags);
void EndInit();
void UpdateWindowSize();
void Quit();
void SceneBegin();
void SceneEnd();
// Asks the host to present the frame; no swap here. Always true.
bool Flip();
// Clears the render target inside the viewport (the whole target when the viewport is exactly the
// framebuffer): flag 1 colour (red in the lowest byte), flag 2 depth and stencil. With "-intel" the colour
// is drawn as a full-target quad instead and the stencil is left alone.
void Clear(uint32_t colour, float depth, int stencil, int flags);
bool GraphicsReset();
void SetVSync(bool on);
void SetMultiSample(int level);
bool ShadersSupported();
int FogType();
}  // namespace Graphics

void GetOpenGLInfo();

// Display queries: fixed answers on this platform except the screen size the host reports.
int Graphics_DisplayWidth();
int Graphics_DisplayHeight();
int DisplayFrequency();
int DisplayColorDepth();
bool DisplayTest(int w, int h, int frequency, int depth);
bool DisplaySet(int w, int h, int frequency, int depth);
bool DisplaySetSize(int w, int h);
bool DisplaySetFrequency(int frequency);
bool DisplaySetColorDepth(int depth);
int DisplayGetMouseX();
int DisplayGetMouseY();
void DisplaySetMouse(int x, int y);
