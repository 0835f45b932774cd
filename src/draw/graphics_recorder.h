#pragma once
// A recorder keeps what a 3D model drew with one texture as plain lists: triangles (strips and fans
// unrolled, strips keeping their winding), lines (strips unrolled into pairs) and points. Triangles are
// drawn from GPU array buffers built at the first draw (from memory without buffer objects); lines and
// points go through the batch. Its colour is the draw colour its draw-colour vertices carry (bit 0 clear),
// or the mark 1 when none of its vertices takes the draw colour.
#include <cstdint>
#include <vector>

#include "gfx/vertex_batch.h"

struct Texture;

// The most vertices in one GPU buffer, and in one draw from memory.
constexpr int kRecorderBufferVertices = 999999;
constexpr int kRecorderMemoryChunk = 1000000;

class GraphicsRecorder {
 public:
  GraphicsRecorder(uint32_t colour, int64_t textureKey, Texture* texture)
      : colour(colour), textureKey(textureKey), texture(texture) {}
  ~GraphicsRecorder() { DeleteHWBuffers(); }
  GraphicsRecorder(const GraphicsRecorder&) = delete;
  GraphicsRecorder& operator=(const GraphicsRecorder&) = delete;

  // The builder's sink: n vertices of a primitive kind 1..6.
  void AddPrims(int kind, int n, const SVertexNormal_Float* v);
  // Gives the draw-colour vertices the colour c (bit 0 cleared) and drops the GPU buffers; nothing for a
  // recorder carrying the mark.
  void ChangeColour(uint32_t c);
  // Draws everything moved by (x, y, z) before the world transform.
  void Draw(float x, float y, float z);
  void DeleteHWBuffers();

  uint32_t colour;
  int64_t textureKey;
  Texture* texture;
  std::vector<SVertexNormal_Float> triangles;
  std::vector<SVertexNormal_Float> lines;
  std::vector<SVertexNormal_Float> points;
  // GPU copies of the triangles: (GL buffer name, vertex count) per chunk; empty until the first draw.
  std::vector<std::pair<uint32_t, int>> buffers;
};
