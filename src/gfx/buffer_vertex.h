#pragma once
// Script-owned vertex buffers: bytes written vertex by vertex in a custom format between vertex_begin and
// vertex_end, submitted into the dynamic batch or, once frozen, drawn from a GL buffer object. Ids are slots
// of one table. Main thread only.
#include <cstdint>

class VertexBuffer;
struct VertexFormat;

struct Buffer_Vertex {
  unsigned char* data = nullptr;  // memory manager; null once frozen
  int32_t capacity = 0;           // bytes at data
  int32_t writeOffset = 0;        // bytes in use
  int32_t elementCounter = 0;     // fast writers: elements of the current vertex written
  int32_t elementsPerVertex = 0;  // of the open format
  uint32_t writtenBits = 0;       // validating writers: element bits written into the current vertex
  int32_t vertexCount = 0;
  bool frozen = false;
  int32_t writingFormat = -1;      // open format id, -1 when no vertex_begin is open
  VertexFormat* format = nullptr;  // the open format
  int32_t contentsFormat = -1;     // format of the contents, -1 until the first vertex_end
  VertexBuffer* vbo = nullptr;     // the GL object once frozen

  // The first element of the open format with this usage and type (or, for FindNextType, this type) whose
  // bit is not yet written in the current vertex: its address at the write offset, or null.
  unsigned char* FindNextUsage(int usage, int type);
  unsigned char* FindNextType(int type);
  // Grows the capacity to capacity + capacity / 2 + vertex size while below `needed` bytes (at most the
  // memory manager's largest block). False, with the block and capacity unchanged, when the block is refused.
  bool Reserve(int64_t needed, int vertexSize);
};

extern Buffer_Vertex** g_VertexBuffers;
extern int32_t g_VertexBufferCount;

// A new buffer of `bytes` bytes in the first free slot (the table doubles when full, 32 slots the first
// time): its id, or -1 when the memory manager refuses the block.
int AllocBufferVertex(int bytes);
bool FreeBufferVertex(int id);
Buffer_Vertex* GetBufferVertex(int id);
// Moves the contents into a GL buffer object and frees the CPU copy; unchanged without buffer objects.
void _FreezeBuffer(Buffer_Vertex* buffer);
// Drops every frozen buffer's GL object (the renderer ends); such a buffer draws nothing afterwards.
void InvalidateFrozenVBs();
// Frees every buffer and the table.
void FreeAllBufferVertex();
// Draws a buffer as vertex_submit does (chunked into the batch, or from its GL object when frozen); the
// texture value is resolved as a texture handle (an unknown value draws untextured).
void SubmitBufferVertex(Buffer_Vertex* buffer, int kind, int64_t texture);

// Compiled scripts' direct entry points (fast writers; a buffer that does not exist, is frozen or has no
// open format is ignored).
void QJZSL_vertex_begin(int buffer, int format);
void QJZSL_vertex_end(int buffer);
void QJZSL_vertex_position(int buffer, float x, float y);
void QJZSL_vertex_position_3d(int buffer, float x, float y, float z);
void QJZSL_vertex_colour(int buffer, int colour, float alpha);
void QJZSL_vertex_argb(int buffer, uint32_t argb);
void QJZSL_vertex_texcoord(int buffer, float u, float v);
void QJZSL_vertex_normal(int buffer, float x, float y, float z);
void QJZSL_vertex_float1(int buffer, float a);
void QJZSL_vertex_float2(int buffer, float a, float b);
void QJZSL_vertex_float3(int buffer, float a, float b, float c);
void QJZSL_vertex_float4(int buffer, float a, float b, float c, float d);
void QJZSL_vertex_ubyte4(int buffer, int a, int b, int c, int d);

// The colour word of a colour and alpha argument (alpha x 255 truncated, clamped to 0..255).
uint32_t VertexColourWord(int colour, double alpha);
// 0xAARRGGBB to the colour word (red in the lowest byte).
uint32_t VertexArgbWord(uint32_t argb);
