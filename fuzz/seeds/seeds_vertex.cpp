// Seeds of the vertex-buffer target: the bytes of vertex buffers written through the writers (position 3D
// and colour, 16 bytes a vertex), with whole and cut counts, offsets near the end, and a wrap buffer.
#include <cstring>

#include "data/buffer.h"
#include "fuzz_builtins.h"
#include "gfx/buffer_vertex.h"
#include "seeds.h"

namespace {
void AddU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

void VertexBufferSeeds(SeedSink& out) {
  FuzzCallNumber("vertex_format_begin", {});
  FuzzCallNumber("vertex_format_add_position_3d", {});
  FuzzCallNumber("vertex_format_add_colour", {});
  const double format = FuzzCallNumber("vertex_format_end", {});
  const double vb = FuzzCallNumber("vertex_create_buffer", {});
  FuzzCallNumber("vertex_begin", {MakeReal(vb), MakeReal(format)});
  for (int i = 0; i < 6; ++i) {
    FuzzCallNumber("vertex_position_3d", {MakeReal(vb), MakeReal(i * 10), MakeReal(i * 5), MakeReal(0)});
    FuzzCallNumber("vertex_colour", {MakeReal(vb), MakeReal(0x00FF00 + i), MakeReal(0.5)});
  }
  FuzzCallNumber("vertex_end", {MakeReal(vb)});
  const Buffer_Vertex* written = GetBufferVertex(static_cast<int>(vb));
  const std::vector<uint8_t> bytes(written->data, written->data + written->writeOffset);
  struct Row {
    uint8_t kind, flags;
    uint32_t offset, count;
  };
  for (const Row& r :
       {Row{4, 0, 0, 6}, Row{5, 0, 16, 5}, Row{1, 1, 80, 3}, Row{6, 1, 90, 2}, Row{2, 0, 0, 7}}) {
    std::vector<uint8_t> seed = {0, r.kind, r.flags};
    AddU32(seed, r.offset);
    AddU32(seed, r.count);
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    out.Add(seed);
  }
  FuzzCallNumber("vertex_delete_buffer", {MakeReal(vb)});
}
