/*
 * Holds the render provider used by every buffer surface and vertex operation. Until a renderer
 * installs its own, an internal provider stands in that reports no surface, no vertex buffer and
 * no vertex format. SetBufferRenderProvider stores a plain pointer, so the installed object must
 * outlive its use, and null restores the internal provider.
 */
#include "data/buffer_render_provider.h"

namespace {

// No renderer: no surface and no vertex buffer exists.
class NoRenderProvider final : public IBufferRenderProvider {
 public:
  bool SurfaceExists(int) override { return false; }
  // Width and height become -1 so a caller that ignores the false result still sees no positive
  // size.
  bool SurfaceSize(int, int* width, int* height) override {
    *width = *height = -1;
    return false;
  }
  unsigned char* SurfaceReadPixels(int) override { return nullptr; }
  void SurfaceUpload(int, const unsigned char*, int, int) override {}
  bool VertexBuffer(int, BufferVertexSource*) override { return false; }
  int VertexFormatSize(int) override { return -1; }
};

NoRenderProvider g_noRenderProvider;
IBufferRenderProvider* g_renderProvider = &g_noRenderProvider;

}  // namespace

IBufferRenderProvider* GetBufferRenderProvider() { return g_renderProvider; }

void SetBufferRenderProvider(IBufferRenderProvider* provider) {
  g_renderProvider = provider != nullptr ? provider : &g_noRenderProvider;
}
