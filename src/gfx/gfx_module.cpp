#include "gfx/gfx_module.h"

#include "gfx/bitmap.h"
#include "gfx/frustum.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_display.h"
#include "gfx/graphics_load.h"
#include "gfx/light_state.h"
#include "gfx/render_setters.h"
#include "gfx/shader.h"
#include "gfx/surface_table.h"
#include "gfx/texture_table.h"
#include "gfx/world_transform.h"

namespace {

void Init() {
  INITIALIZE_Graphics_Draw();
  INITIALIZE_Graphics_Window();
  INITIALIZE_Bitmap();  // stored bitmaps in streams
}

void Quit() {
  FINALIZE_VertexFormats();
  FINALIZE_Graphics_Display();
  FINALIZE_Graphics_Texture();
  FINALIZE_Graphics_Text();
}

// The texture slots, and the legacy 3D state: mode, drawing depth, lighting wish, the world transform stack,
// the frustum and the lights.
void Reset() {
  GR_Texture_End();
  GR_3DMode = false;
  GR_Depth = 0.0f;
  g_LightingEnabled = false;
  GR_3D_Transform_Stack_Clear();
  ResetFrustum();
  ResetLights();
}

// Vertex buffers, shaders and vertex formats keep their places among the other folders' families.
constexpr BuiltinFamily kFamilies[] = {
    {nullptr, InitBufferVertexFunctions},
    {"Shaders..", InitShaderFunctions},
    {nullptr, InitVertexFormats},
};
constexpr ChunkReaderRow kReaders[] = {
    {"SHDR", ReadChunk<Shader_Load>},
    {"TGIN", ReadChunk<TextureGroupInfo_Load>},
};
constexpr ResourceKind kKinds[] = {
    {"shader", nullptr, Shader_Find, nullptr, nullptr, nullptr, nullptr, -1},
    {"surface", nullptr, nullptr, nullptr, nullptr, "Surfaces", [] { return g_surfaces.Count(); }, -1},
};

}  // namespace

ModuleRecord const g_GfxModule = {"gfx", Init, Reset, Quit, kFamilies, kReaders, kKinds};
