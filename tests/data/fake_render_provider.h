/*
 * A test double for the buffer render provider. Constructing it installs it through
 * SetBufferRenderProvider, and destroying it sets that back to null. It reports that no surface
 * exists. It answers vertex-buffer and format-size queries only from the two public maps the test
 * fills.
 */
#pragma once
// A render provider for tests: surfaces and vertex buffers are whatever the test puts in its maps.
#include <map>
#include <vector>

#include "data/buffer_render_provider.h"

class FakeRenderProvider : public IBufferRenderProvider {
 public:
  struct VertexBufferRecord {
    std::vector<unsigned char> bytes;
    int vertexCount = 0;
    int format = -1;
    bool frozen = false;
  };

  FakeRenderProvider() { SetBufferRenderProvider(this); }
  ~FakeRenderProvider() override { SetBufferRenderProvider(nullptr); }

  bool SurfaceExists(int) override { return false; }
  bool SurfaceSize(int, int*, int*) override { return false; }
  unsigned char* SurfaceReadPixels(int) override { return nullptr; }
  void SurfaceUpload(int, const unsigned char*, int, int) override {}
  bool VertexBuffer(int index, BufferVertexSource* out) override {
    // The returned source points into the stored byte vector, so it is valid only while that map
    // entry is left unchanged; a format not in formatSizes answers -1.
    auto it = vertexBuffers.find(index);
    if (it == vertexBuffers.end()) return false;
    *out = {it->second.bytes.data(), static_cast<int>(it->second.bytes.size()), it->second.vertexCount,
            it->second.format, it->second.frozen};
    return true;
  }
  int VertexFormatSize(int format) override {
    auto it = formatSizes.find(format);
    return it == formatSizes.end() ? -1 : it->second;
  }

  std::map<int, VertexBufferRecord> vertexBuffers;
  std::map<int, int> formatSizes;
};
