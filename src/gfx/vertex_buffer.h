#pragma once
// A vertex buffer resident in a GL buffer object, drawn through Graphics::DrawArrayFromVB.
#include <cstdint>

class VertexBuffer {
 public:
  static constexpr int kFlagDynamic = 2;  // contents are rewritten often

  VertexBuffer() = default;
  ~VertexBuffer();
  VertexBuffer(const VertexBuffer&) = delete;
  VertexBuffer& operator=(const VertexBuffer&) = delete;

  // Records the format (its vertex size resolved as the batch does), count and flags, and makes a new GL
  // buffer name in place of any old one. False without buffer-object support or before the window's GL
  // state is set up.
  bool Init(int format, int count, int flags);
  // Uploads size bytes (stream usage for a dynamic buffer, else static). Nothing without a buffer name.
  void UpdateFromBuffer(const void* bytes, int size);
  bool IsValid() const;

  uint32_t flags = 0;
  uint32_t glName = 0;  // 0: none
  int32_t format = 0;
  int32_t vertexSize = 0;
  int32_t vertexCount = 0;
};
