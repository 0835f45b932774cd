/*
 * Answers the buffer code's questions about surfaces and vertex buffers from the surface, texture,
 * vertex-buffer and vertex-format tables. A single file-scope instance is installed by
 * InstallSurfaceBufferProvider. Surface pixels pass through the surface's texture with
 * Graphics::Surface_GrabRect and Surface_SetRect.
 */
#include "gfx/surface_buffer_provider.h"

#include "data/buffer_render_provider.h"
#include "gfx/buffer_vertex.h"
#include "gfx/pixel_transfer.h"
#include "gfx/surface_table.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_format.h"

namespace {
Texture* TextureOf(int surface) { return GR_Texture_Get_Surface(GR_Surface_Get_Texture(surface)); }

class SurfaceBufferProvider : public IBufferRenderProvider {
 public:
  bool SurfaceExists(int surface) override { return GR_Surface_Exists(surface); }
  // On an unknown surface it returns false and leaves width and height as they were.
  bool SurfaceSize(int surface, int* width, int* height) override {
    if (!GR_Surface_Exists(surface)) return false;
    *width = GR_Surface_Get_Width(surface);
    *height = GR_Surface_Get_Height(surface);
    return true;
  }
  // Reads the whole surface, from 0,0 over its stored width and height.
  unsigned char* SurfaceReadPixels(int surface) override {
    return Graphics::Surface_GrabRect(TextureOf(surface), 0, 0, GR_Surface_Get_Width(surface),
                                      GR_Surface_Get_Height(surface));
  }
  void SurfaceUpload(int surface, const unsigned char* pixels, int width, int height) override {
    Graphics::Surface_SetRect(pixels, TextureOf(surface), 0, 0, width, height);
  }
  bool VertexBuffer(int index, BufferVertexSource* out) override {
    const Buffer_Vertex* b = GetBufferVertex(index);
    if (b == nullptr) return false;
    *out = BufferVertexSource{b->data, b->data != nullptr ? b->writeOffset : 0, b->vertexCount, b->contentsFormat,
                              b->frozen};
    return true;
  }
  int VertexFormatSize(int format) override {
    const VertexFormat* f = GetVertexFormat(format);
    // -1 marks an unknown vertex format.
    return f != nullptr ? f->byteSize : -1;
  }
};

SurfaceBufferProvider s_provider;
}  // namespace

void InstallSurfaceBufferProvider() { SetBufferRenderProvider(&s_provider); }
