// Vertex buffers made from data-buffer bytes (which can come from files through buffer_load): arbitrary
// bytes in a grow or wrap buffer, one of a few formats, an offset and a vertex count go to
// vertex_create_buffer_from_buffer(_ext); the vertex buffer is then read back into a data buffer and
// submitted. Input: format byte, kind byte, flags byte, offset (u32), count (u32), then the bytes.
#include <cstring>
#include <vector>

#include "code/error.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"
#include "gfx/buffer_vertex.h"

namespace {
// Formats made once per process: position 3D + colour, position + texcoord, one float4, two ubyte4.
const std::vector<double>& Formats() {
  static const std::vector<double> formats = [] {
    const std::vector<std::vector<const char*>> adds = {
        {"vertex_format_add_position_3d", "vertex_format_add_colour"},
        {"vertex_format_add_position", "vertex_format_add_texcoord"},
        {},
        {}};
    std::vector<double> ids;
    for (size_t i = 0; i < adds.size(); ++i) {
      FuzzCallNumber("vertex_format_begin", {});
      for (const char* add : adds[i]) FuzzCallNumber(add, {});
      if (i == 2) FuzzCallNumber("vertex_format_add_custom", {MakeReal(4), MakeReal(7)});
      if (i == 3)
        for (int k = 0; k < 2; ++k) FuzzCallNumber("vertex_format_add_custom", {MakeReal(6), MakeReal(5)});
      ids.push_back(FuzzCallNumber("vertex_format_end", {}));
    }
    return ids;
  }();
  return formats;
}

void ReadBackAndSubmit(double vb, int kind) {
  if (vb < 0) return;
  const double copy =
      FuzzCallNumber("buffer_create_from_vertex_buffer", {MakeReal(vb), MakeReal(eBuffer_Grow), MakeReal(1)});
  if (copy >= 0) FuzzCallNumber("buffer_delete", {MakeReal(copy)});
  FuzzCallNumber("vertex_submit", {MakeReal(vb), MakeReal(kind), MakeReal(-1)});
  FuzzCallNumber("vertex_delete_buffer", {MakeReal(vb)});
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartBuiltins();
  g_fSuppressErrors = true;
  const std::vector<double>& formats = Formats();
  FuzzInput input(data, size);
  const double format = formats[input.Byte() % formats.size()];
  const int kind = input.Byte() % 8;
  const uint8_t flags = input.Byte();
  // Offsets and counts stay near the data (a count in the millions only costs memory, not coverage); the
  // sign bit still reaches the negative cases.
  const int32_t offset = static_cast<int32_t>(input.U32() & 0x8000FFFFu);
  const int32_t count = static_cast<int32_t>(input.U32() & 0x80000FFFu);
  const std::vector<uint8_t> bytes = input.Bytes(1 << 16);

  const eBuffer_Format type = (flags & 1) != 0 ? eBuffer_Wrap : eBuffer_Grow;
  const int buffer = CreateBuffer(static_cast<int>(bytes.size()) + 1, type, 1);
  IBuffer* b = GetIBuffer(buffer);
  if (b != nullptr && b->m_pData != nullptr) {
    if (!bytes.empty()) std::memcpy(b->m_pData, bytes.data(), bytes.size());
    b->m_UsedSize = static_cast<int>(bytes.size());
    ReadBackAndSubmit(
        FuzzCallNumber("vertex_create_buffer_from_buffer", {MakeReal(buffer), MakeReal(format)}), kind);
    ReadBackAndSubmit(FuzzCallNumber("vertex_create_buffer_from_buffer_ext",
                                     {MakeReal(buffer), MakeReal(format), MakeReal(offset), MakeReal(count)}),
                      kind);
  }
  FreeAllBuffers();
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
