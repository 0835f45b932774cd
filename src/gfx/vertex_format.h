#pragma once
// Custom vertex formats as the draw path reads them: ids with VERTEX_FORMAT_CUSTOM_BIT, each a list of
// elements with their byte offset, usage and GL description. The table starts empty; formats are made by
// the vertex-format built-ins.
#include <cstdint>

#include "gfx/shader_program.h"

struct VertexElement {
  int32_t offset;      // bytes from the start of the vertex
  int32_t type;        // element type of the format's builder
  int32_t usage;       // a ShaderAttributeUsage, or another value that no built-in attribute takes
  uint32_t glType;     // GL component type
  int32_t components;  // 1..4
  bool normalised;
  int32_t usageIndex;  // how many earlier elements have the same usage
};

struct VertexFormat {
  int32_t id;  // with VERTEX_FORMAT_CUSTOM_BIT
  int32_t elementCount;
  int32_t byteSize;
  VertexElement* elements;  // owned
};

// The format with this id (custom bit included), or null.
VertexFormat* GetVertexFormat(int id);
// Appends a format with copies of the elements; its byte size is given. Returns its id.
int AddVertexFormat(const VertexElement* elements, int count, int byteSize);
// The OR of the layout bits of the elements' usages.
int VertexFormatLayoutBits(const VertexFormat* format);
// Frees every format (shutdown).
void FreeVertexFormats();
