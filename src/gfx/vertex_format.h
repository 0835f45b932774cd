#pragma once
// Custom vertex formats: ids 0x1000000 | n (n counts formats ended, never reused), each a list of elements
// that follow each other without gaps, with their usage, element bit and GL description. Registered formats
// live in a 128-bucket map with a one-entry cache of the last lookup. Main thread only.
#include <cstdint>

#include "gfx/shader_program.h"

// Element types.
enum qjVertexType : int32_t {
  VERTEX_TYPE_FLOAT1 = 1,
  VERTEX_TYPE_FLOAT2 = 2,
  VERTEX_TYPE_FLOAT3 = 3,
  VERTEX_TYPE_FLOAT4 = 4,
  VERTEX_TYPE_COLOUR = 5,
  VERTEX_TYPE_UBYTE4 = 6,
};
// Element usages 1..14: position, colour, normal, texture coordinate (the ShaderAttributeUsage codes), then
// usages only a user shader's declared attributes consume.
using qjVertexUsage = int32_t;
constexpr int32_t VERTEX_USAGE_MAX = 14;

struct VertexElement {
  int32_t offset;      // bytes from the start of the vertex
  int32_t type;        // qjVertexType (other codes: 0 bytes, described as 4 floats)
  int32_t usage;       // qjVertexUsage
  uint32_t glType;     // GL component type
  int32_t components;  // 1..4
  bool normalised;
  int32_t usageIndex;  // how many earlier elements have the same usage
  uint32_t bit;        // 1 for the first element, 2 for the second, ...; 0 past the 32nd
};

struct VertexFormat {
  int32_t id = 0;  // with VERTEX_FORMAT_CUSTOM_BIT once registered
  int32_t elementCount = 0;
  int32_t byteSize = 0;
  VertexElement* elements = nullptr;  // owned (memory manager)
  uint32_t bitSet = 0;                // OR of the element bits
  uint32_t usageMask = 0;             // bit 1 << usage for every usage present

  // Appends an element at the end of the vertex.
  void Add(int type, int usage, uint32_t bit);
  static int GetTypeSize(int type);
  // 32-bit words of a type (0 outside 1..6).
  static int GetNumElementsInType(int type);
  // Bytes of one word of a type: 4 for 1..6, else 0.
  static int GetElementSizeInType(int type);
  // Reverses every 32-bit word of every element of n vertices from byte `offset`. A non-negative size cuts
  // the run at it; with wrap, addresses wrap modulo size (a negative size with wrap does nothing).
  void EndianSwapBuffer(unsigned char* bytes, int vertices, int offset, int size, bool wrap) const;
};

// A new, empty, unregistered format (memory manager); FreeVertexFormat frees one.
VertexFormat* NewVertexFormat();
void FreeVertexFormat(VertexFormat* format);
// Builds the GL description and usage indices of every element.
void CreateNativeVertexFormat(VertexFormat* format);
// Gives the format the next id, registers it and builds its description. Returns the id.
int AddVertexFormat(VertexFormat* format);
// Unregisters and frees a registered format.
void DeleteVertexFormat(VertexFormat* format);
// The format with this id, or null.
VertexFormat* GetVertexFormat(int id);
bool VertexFormatExists(int id);
// The OR of the layout bits of the elements' usages.
int VertexFormatLayoutBits(const VertexFormat* format);
// Frees every registered format and the open one, and starts the id counter again (shutdown).
void FreeVertexFormats();
