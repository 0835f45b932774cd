#pragma once
// What the buffer object and the buffer functions need of surfaces and vertex buffers. The renderer installs
// its provider; until one is installed no surface and no vertex buffer exists.

// A vertex buffer as the buffer conversions see it.
struct BufferVertexSource {
  const unsigned char* bytes;  // the vertex bytes
  int byteCount;               // bytes available at `bytes`
  int vertexCount;
  int format;  // the vertex format id, -1 when it has none
  bool frozen;
};

class IBufferRenderProvider {
 public:
  virtual ~IBufferRenderProvider() = default;
  virtual bool SurfaceExists(int surface) = 0;
  // The surface's size in pixels (false for an unknown surface).
  virtual bool SurfaceSize(int surface, int* width, int* height) = 0;
  // A new memory-manager block of width * height RGBA pixels (rows in the renderer's read order), or null.
  virtual unsigned char* SurfaceReadPixels(int surface) = 0;
  // Uploads width * height RGBA pixels into the surface's texture.
  virtual void SurfaceUpload(int surface, const unsigned char* pixels, int width, int height) = 0;
  // Fills `out` for a vertex buffer that exists; false otherwise.
  virtual bool VertexBuffer(int index, BufferVertexSource* out) = 0;
  // The byte size of one vertex of a format, or -1 when no such format record exists.
  virtual int VertexFormatSize(int format) = 0;
};

// The installed provider (never null: a provider in which nothing exists stands in until one is set).
IBufferRenderProvider* GetBufferRenderProvider();
// Installs a provider; null goes back to the empty one.
void SetBufferRenderProvider(IBufferRenderProvider* provider);
