// The vertex-buffer built-ins: creation, begin and end, the writers, submit and freeze in a validating and a
// fast variant (the debug mode picks the set), buffers from data buffers, and the queries.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "code/builtin_result.h"
#include "code/error.h"
#include "code/function_table.h"
#include "core/argument_getters.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "gfx/buffer_vertex.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/vertex_batch.h"
#include "gfx/vertex_format.h"

namespace {
// The two differ only in the flag passed to Error_Show_Action.
void Fatal(const char* message) { Error_Show_Action(message, true); }
void Warn(const char* message) { Error_Show_Action(message, false); }

// ---- validating writers ----

// The buffer a validating writer writes: argument count, an existing unfrozen buffer, an open format.
Buffer_Vertex* BuilderBuffer(int argc, int expected, RValue* args) {
  if (argc != expected) {
    Fatal("VERTEX BUILDER: Illegal argument count");
    return nullptr;
  }
  Buffer_Vertex* b = GetBufferVertex(QJGetInt32(args, 0));
  if (b == nullptr || b->frozen) {
    Fatal("VERTEX BUILDER: Illegal vertex buffer specified.");
    return nullptr;
  }
  if (b->writingFormat == -1) {
    Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    return nullptr;
  }
  // The format pointer must still be the one registered under the open id. A format that no longer
  // resolves to it is refused.
  if (GetVertexFormat(b->writingFormat) != b->format || b->format == nullptr) {
    Fatal("VERTEX BUILDER: vertex format invalid\n\n");
    return nullptr;
  }
  return b;
}

// Whether the open format has an element of this usage (any usage when anyUsage) and type.
bool Contains(const VertexFormat* f, int usage, int type, bool anyUsage) {
  // Used only to choose between the two error messages of ValidatingWrite.
  for (int i = 0; i < f->elementCount; ++i)
    if (f->elements[i].type == type && (anyUsage || f->elements[i].usage == usage)) return true;
  return false;
}

// Writes `bytes` into the next unwritten matching element of the current vertex, completing the vertex when
// every element is written.
void ValidatingWrite(int argc, int expected, RValue* args, int usage, int type, const void* bytes,
                     size_t size) {
  Buffer_Vertex* b = BuilderBuffer(argc, expected, args);
  if (b == nullptr) return;
  // Room for a whole vertex is reserved when its first element is written, so the other elements
  // of that vertex fall inside it without another growth.
  const VertexFormat* f = b->format;
  // A refused growth drops the write.
  if (b->writtenBits == 0 && !b->Reserve(int64_t{b->writeOffset} + f->byteSize, f->byteSize)) return;
  // Usage 0 means any usage, which the generic float and ubyte4 writers pass: their value goes
  // into the next unwritten element of that type.
  const bool anyUsage = usage == 0;
  unsigned char* at = anyUsage ? b->FindNextType(type) : b->FindNextUsage(usage, type);
  // A null address means either that every matching element of this vertex is already written or
  // that the format has none; Contains tells the two apart.
  if (at == nullptr) {
    Fatal(Contains(f, usage, type, anyUsage)
              ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
              : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
    return;
  }
  std::memcpy(at, bytes, size);
  // When the written bits equal the format's bitSet, the vertex is complete. The offset moves by
  // the whole byteSize, so a 24-byte format advances 24 whatever order its elements came in.
  if (b->writtenBits == f->bitSet) {
    b->writtenBits = 0;
    b->writeOffset += f->byteSize;
    ++b->vertexCount;
  }
}

template <int N>
void WriteFloats(int argc, RValue* args, int usage, int type) {
  // The count is checked before any argument is read, so no value is read past argc.
  // WriteFloats<3> needs four arguments: the buffer and three floats.
  if (argc != N + 1) return Fatal("VERTEX BUILDER: Illegal argument count");
  float values[N];
  for (int i = 0; i < N; ++i) values[i] = QJGetFloat(args, i + 1);
  ValidatingWrite(argc, N + 1, args, usage, type, values, sizeof values);
}

void WriteWord(int argc, int expected, RValue* args, int usage, int type, uint32_t word) {
  ValidatingWrite(argc, expected, args, usage, type, &word, 4);
}

// Arguments 1 to 4 become the bytes from the lowest up, each masked to 8 bits, so 1, 2, 3, 4 give
// 0x04030201.
uint32_t Ubyte4Word(RValue* args) {
  return static_cast<uint32_t>(QJGetInt32(args, 1) & 0xFF) |
         static_cast<uint32_t>(QJGetInt32(args, 2) & 0xFF) << 8 |
         static_cast<uint32_t>(QJGetInt32(args, 3) & 0xFF) << 16 |
         static_cast<uint32_t>(QJGetInt32(args, 4) & 0xFF) << 24;
}

MX_BUILTIN(V_Position) { WriteFloats<2>(argc, args, ATTRIBUTE_USAGE_POSITION, VERTEX_TYPE_FLOAT2); }
MX_BUILTIN(V_Position3D) { WriteFloats<3>(argc, args, ATTRIBUTE_USAGE_POSITION, VERTEX_TYPE_FLOAT3); }
MX_BUILTIN(V_Colour) {
  if (argc != 3) return Fatal("VERTEX BUILDER: Illegal argument count");
  WriteWord(argc, 3, args, ATTRIBUTE_USAGE_COLOUR, VERTEX_TYPE_COLOUR,
            VertexColourWord(QJGetInt32(args, 1), QJGetReal(args, 2)));
}
MX_BUILTIN(V_Argb) {
  if (argc != 2) return Fatal("VERTEX BUILDER: Illegal argument count");
  // The colour is read as 64 bits and cut to 32, so a value with the top bit set, such as
  // 0xFF0000FF, arrives whole.
  WriteWord(argc, 2, args, ATTRIBUTE_USAGE_COLOUR, VERTEX_TYPE_COLOUR,
            VertexArgbWord(static_cast<uint32_t>(QJGetInt64(args, 1))));
}
MX_BUILTIN(V_Texcoord) { WriteFloats<2>(argc, args, ATTRIBUTE_USAGE_TEXCOORD, VERTEX_TYPE_FLOAT2); }
MX_BUILTIN(V_Normal) { WriteFloats<3>(argc, args, ATTRIBUTE_USAGE_NORMAL, VERTEX_TYPE_FLOAT3); }
// Generic float writers pass usage 0 and match an element of the type whatever its usage.
MX_BUILTIN(V_Float1) { WriteFloats<1>(argc, args, 0, VERTEX_TYPE_FLOAT1); }
MX_BUILTIN(V_Float2) { WriteFloats<2>(argc, args, 0, VERTEX_TYPE_FLOAT2); }
MX_BUILTIN(V_Float3) { WriteFloats<3>(argc, args, 0, VERTEX_TYPE_FLOAT3); }
MX_BUILTIN(V_Float4) { WriteFloats<4>(argc, args, 0, VERTEX_TYPE_FLOAT4); }
MX_BUILTIN(V_Ubyte4) {
  if (argc != 5) return Fatal("VERTEX BUILDER: Illegal argument count");
  WriteWord(argc, 5, args, 0, VERTEX_TYPE_UBYTE4, Ubyte4Word(args));
}

MX_BUILTIN(V_Submit) {
  if (argc != 3) return Fatal("vertex_submit: Illegal argument count");
  Buffer_Vertex* b = GetBufferVertex(QJGetInt32(args, 0));
  if (b == nullptr) return Fatal("vertex_submit: Illegal vertex buffer specified.");
  if (b->contentsFormat == -1)
    return Fatal("vertex_submit: Must finish with vertex_end() before submitting.");
  const int kind = QJGetInt32(args, 1);
  // A frozen buffer accepts kinds only up to 5, and an unfrozen one up to 6.
  if (kind < 1 || kind > (b->frozen ? 5 : 6)) return Fatal("vertex_submit: Primitive type error.");
  // Only an unfrozen buffer needs its format, since a frozen one draws from its VertexBuffer.
  if (!b->frozen && GetVertexFormat(b->contentsFormat) == nullptr)
    return Fatal("vertex_submit: vertex format invalid");
  SubmitBufferVertex(b, kind, QJGetInt64(args, 2));
}

MX_BUILTIN(V_Freeze) {
  // The result is -1 in every case, whether or not the buffer ends up frozen.
  Result_SetReal(result, -1.0);
  if (argc != 1) return Fatal("vertex_freeze: Illegal argument count");
  Buffer_Vertex* b = GetBufferVertex(QJGetInt32(args, 0));
  if (b == nullptr || b->frozen) return Fatal("vertex_freeze: Illegal vertex buffer specified.");
  // Freezing uploads contentsFormat and writeOffset, so the builder must be closed first.
  if (b->writingFormat != -1) return Fatal("vertex_freeze: must end the vertex builder first");
  _FreezeBuffer(b);
}

// ---- fast writers ----

MX_BUILTIN(F_Position) {
  // The fast writers read their arguments without checking argc. Every check is left to the QJZSL
  // entry, which drops writes to missing, frozen or closed buffers without a message.
  QJZSL_vertex_position(QJGetInt32(args, 0), QJGetFloat(args, 1), QJGetFloat(args, 2));
}
MX_BUILTIN(F_Position3D) {
  QJZSL_vertex_position_3d(QJGetInt32(args, 0), QJGetFloat(args, 1), QJGetFloat(args, 2),
                           QJGetFloat(args, 3));
}
// Alpha is read as a float and converted by VertexColourWord inside the entry point.
MX_BUILTIN(F_Colour) { QJZSL_vertex_colour(QJGetInt32(args, 0), QJGetInt32(args, 1), QJGetFloat(args, 2)); }
MX_BUILTIN(F_Argb) { QJZSL_vertex_argb(QJGetInt32(args, 0), static_cast<uint32_t>(QJGetInt64(args, 1))); }
MX_BUILTIN(F_Texcoord) {
  QJZSL_vertex_texcoord(QJGetInt32(args, 0), QJGetFloat(args, 1), QJGetFloat(args, 2));
}
MX_BUILTIN(F_Normal) {
  QJZSL_vertex_normal(QJGetInt32(args, 0), QJGetFloat(args, 1), QJGetFloat(args, 2), QJGetFloat(args, 3));
}
MX_BUILTIN(F_Float1) { QJZSL_vertex_float1(QJGetInt32(args, 0), QJGetFloat(args, 1)); }
MX_BUILTIN(F_Float2) { QJZSL_vertex_float2(QJGetInt32(args, 0), QJGetFloat(args, 1), QJGetFloat(args, 2)); }
MX_BUILTIN(F_Float3) {
  QJZSL_vertex_float3(QJGetInt32(args, 0), QJGetFloat(args, 1), QJGetFloat(args, 2), QJGetFloat(args, 3));
}
MX_BUILTIN(F_Float4) {
  QJZSL_vertex_float4(QJGetInt32(args, 0), QJGetFloat(args, 1), QJGetFloat(args, 2), QJGetFloat(args, 3),
                      QJGetFloat(args, 4));
}
MX_BUILTIN(F_Ubyte4) {
  QJZSL_vertex_ubyte4(QJGetInt32(args, 0), QJGetInt32(args, 1), QJGetInt32(args, 2), QJGetInt32(args, 3),
                      QJGetInt32(args, 4));
}
// The fast submit and freeze check only what keeps them safe: a missing buffer, one with no contents, or
// (freeze) a frozen or open one is ignored.
MX_BUILTIN(F_Submit) {
  Buffer_Vertex* b = GetBufferVertex(QJGetInt32(args, 0));
  if (b == nullptr || b->contentsFormat == -1) return;
  // The primitive kind goes through unchecked. In SubmitBufferVertex an unknown kind is drawn only
  // when it fits in one batch.
  SubmitBufferVertex(b, QJGetInt32(args, 1), QJGetInt64(args, 2));
}
MX_BUILTIN(F_Freeze) {
  Result_SetReal(result, -1.0);
  Buffer_Vertex* b = GetBufferVertex(QJGetInt32(args, 0));
  // A buffer with no finished contents is also skipped, since it has nothing to upload.
  if (b == nullptr || b->frozen || b->writingFormat != -1 || b->contentsFormat == -1) return;
  _FreezeBuffer(b);
}

// ---- single-handler built-ins ----

MX_BUILTIN(F_CreateBuffer) {
  Result_SetReal(result, -1.0);
  if (argc != 0) return Warn("vertex_create_buffer: Illegal argument count");
  // The default block is 32768 bytes. The id, or -1 when the block is refused, replaces the preset
  // -1.
  Result_SetReal(result, AllocBufferVertex(32768));
}
MX_BUILTIN(F_CreateBufferExt) {
  // The size is at least 256 bytes, so a request of 10 gets 256. This handler checks no argument
  // count.
  Result_SetReal(result, AllocBufferVertex(std::max(QJGetInt32(args, 0), 256)));
}
MX_BUILTIN(F_DeleteBuffer) {
  Result_SetReal(result, -1.0);
  if (argc != 1) return Warn("vertex_delete_buffer: Illegal argument count");
  // The result stays -1 after a successful delete too.
  if (!FreeBufferVertex(QJGetInt32(args, 0))) Warn("vertex_delete_buffer: Invalid vertex buffer specified");
}
MX_BUILTIN(F_Begin) {
  Result_SetReal(result, -1.0);
  Buffer_Vertex* b = GetBufferVertex(QJGetInt32(args, 0));
  if (b == nullptr || b->frozen) return Fatal("Illegal vertex buffer specified");
  if (GetVertexFormat(QJGetInt32(args, 1)) == nullptr) return Fatal("Illegal vertex format specified");
  // QJZSL_vertex_begin repeats the lookups and then resets the counts and opens the format.
  QJZSL_vertex_begin(QJGetInt32(args, 0), QJGetInt32(args, 1));
}
MX_BUILTIN(F_End) {
  Result_SetReal(result, -1.0);
  Buffer_Vertex* b = GetBufferVertex(QJGetInt32(args, 0));
  if (b == nullptr || b->frozen) return Fatal("Illegal vertex buffer specified.");
  // Only the validating writers set writtenBits, so only a vertex partly written through them
  // blocks end. The fast writers leave it 0.
  if (b->writtenBits != 0) return Fatal("Must finish writing vertex before end.");
  // Same steps as QJZSL_vertex_end, but without its open-format check.
  b->contentsFormat = b->writingFormat;
  b->writingFormat = -1;
  b->format = nullptr;
}
MX_BUILTIN(F_GetNumber) {
  Result_SetReal(result, -1.0);
  if (argc != 1) return Warn("vertex_get_number: Illegal argument count");
  Buffer_Vertex* b = GetBufferVertex(QJGetInt32(args, 0));
  if (b == nullptr) return Warn("vertex_get_number: specified vertex buffer doesn't exists");
  // vertexCount holds completed vertices only.
  Result_SetReal(result, b->vertexCount);
}
MX_BUILTIN(F_GetBufferSize) {
  Result_SetReal(result, -1.0);
  Buffer_Vertex* b = GetBufferVertex(QJGetInt32(args, 0));
  if (b == nullptr) return Fatal("Vertex Buffer index is out of range");
  // The capacity is in bytes, not vertices, and is 0 once the buffer is frozen.
  Result_SetReal(result, b->capacity);
}

// A new vertex buffer holding `count` vertices of the format copied from the data buffer at `offset`
// (wrapping for a wrap buffer); -1 when none can be made.
int FromDataBuffer(IBuffer* data, VertexFormat* format, int64_t offset, int64_t count) {
  const int64_t bytes = count * format->byteSize;
  // These limits keep the int casts below exact.
  if (offset < 0 || count < 0 || bytes > INT32_MAX || offset > INT32_MAX) return -1;
  const int id = AllocBufferVertex(static_cast<int>(std::max<int64_t>(bytes, 256)));
  Buffer_Vertex* b = GetBufferVertex(id);
  if (b == nullptr) return -1;
  // An empty data buffer copies nothing, but the counts below are still set over the newly
  // allocated bytes.
  if (bytes > 0 && data->m_pData != nullptr && data->m_Size > 0)
    IBuffer::CopyMemoryToMemory(b->data, b->capacity, data->m_pData, data->m_Size, static_cast<int>(offset),
                                static_cast<int>(bytes), 0, false, data->m_Type == eBuffer_Wrap);
  b->writeOffset = static_cast<int>(bytes);
  b->vertexCount = static_cast<int>(count);
  b->contentsFormat = format->id;
  // On a big-endian host, the copied vertices are byte-swapped in place through the format.
  if constexpr (std::endian::native == std::endian::big)
    format->EndianSwapBuffer(b->data, b->vertexCount, 0, b->writeOffset, false);
  return id;
}

// The data buffer and format arguments of the two conversions, after their checks.
bool ConversionArguments(const char* name, int argc, int expected, RValue* args, IBuffer** data,
                         VertexFormat** format) {
  // snprintf cuts a longer name and problem to 159 characters.
  char message[160];
  const char* problem = nullptr;
  *data = nullptr;
  *format = nullptr;
  if (argc != expected) {
    problem = "Illegal argument count";
  } else if ((*data = GetIBuffer(QJGetInt32(args, 0))) == nullptr) {
    problem = "specified buffer doesn't exists";
  } else if ((*format = GetVertexFormat(QJGetInt32(args, 1))) == nullptr || (*format)->byteSize <= 0) {
    // A format of byteSize 0 or less is refused like a missing one, which keeps the callers'
    // divisions by byteSize from dividing by zero.
    problem = "specified vertex format doesn't exist";
  }
  if (problem == nullptr) return true;
  std::snprintf(message, sizeof message, "%s: %s", name, problem);
  Warn(message);
  return false;
}

MX_BUILTIN(F_CreateFromBuffer) {
  Result_SetReal(result, -1.0);
  IBuffer* data = nullptr;
  VertexFormat* format = nullptr;
  if (!ConversionArguments("vertex_create_buffer_from_buffer", argc, 2, args, &data, &format)) return;
  // The used size is clamped to 0..m_Size. 100 used bytes of a 24-byte format give count 4, and
  // FromDataBuffer copies 96 of them.
  const int used = std::clamp(data->m_UsedSize, 0, std::max(data->m_Size, 0));
  const int count = used / format->byteSize;
  const int id = FromDataBuffer(data, format, 0, count);
  if (id < 0) return Warn("vertex_create_buffer_from_buffer: could not create vertex buffer");
  // Every used byte comes along, a partial last vertex too.
  Buffer_Vertex* b = GetBufferVertex(id);
  // Growth is needed only when the used bytes exceed the block. The 256-byte minimum covers small
  // buffers, and a refused growth frees the new buffer.
  if (used > b->capacity && !b->Reserve(used, format->byteSize)) {
    FreeBufferVertex(id);
    return Warn("vertex_create_buffer_from_buffer: could not create vertex buffer");
  }
  // All used bytes are copied again from the start of the data, with no wrapping. writeOffset then
  // covers the partial vertex while vertexCount stays at whole vertices.
  if (used > 0) std::memcpy(b->data, data->m_pData, static_cast<size_t>(used));
  b->writeOffset = used;
  Result_SetReal(result, id);
}

MX_BUILTIN(F_CreateFromBufferExt) {
  Result_SetReal(result, -1.0);
  IBuffer* data = nullptr;
  VertexFormat* format = nullptr;
  if (!ConversionArguments("vertex_create_buffer_from_buffer_ext", argc, 4, args, &data, &format)) return;
  // Offset and count are read as 64 bits, so negative or huge values reach FromDataBuffer's limits
  // unchanged.
  const int id = FromDataBuffer(data, format, QJGetInt64(args, 2), QJGetInt64(args, 3));
  if (id < 0) return Warn("vertex_create_buffer_from_buffer_ext: could not create vertex buffer");
  Result_SetReal(result, id);
}

// One built-in's name, its validating and fast handlers, and the argument count it is registered
// with.
struct ModeRow {
  const char* name;
  BuiltinRoutine validating;
  BuiltinRoutine fast;
  int32_t argc;
};
// The 14 built-ins with a validating and a fast handler.
constexpr ModeRow kModeRows[] = {
    {"vertex_position", V_Position, F_Position, 3},
    {"vertex_position_3d", V_Position3D, F_Position3D, 4},
    {"vertex_colour", V_Colour, F_Colour, 3},
    {"vertex_color", V_Colour, F_Colour, 3},
    {"vertex_argb", V_Argb, F_Argb, 2},
    {"vertex_texcoord", V_Texcoord, F_Texcoord, 3},
    {"vertex_normal", V_Normal, F_Normal, 4},
    {"vertex_float1", V_Float1, F_Float1, 2},
    {"vertex_float2", V_Float2, F_Float2, 3},
    {"vertex_float3", V_Float3, F_Float3, 4},
    {"vertex_float4", V_Float4, F_Float4, 5},
    {"vertex_ubyte4", V_Ubyte4, F_Ubyte4, 5},
    {"vertex_submit", V_Submit, F_Submit, 3},
    {"vertex_freeze", V_Freeze, F_Freeze, 1},
};
}  // namespace

void InitBufferVertexFunctions() {
  Function_Add("vertex_create_buffer", F_CreateBuffer, 0, false);
  Function_Add("vertex_create_buffer_ext", F_CreateBufferExt, 1, false);
  Function_Add("vertex_delete_buffer", F_DeleteBuffer, 1, false);
  Function_Add("vertex_begin", F_Begin, 2, false);
  Function_Add("vertex_end", F_End, 1, false);
  // Each mode row is first registered with its fast handler. vertex_colour and vertex_color share
  // both handlers.
  for (const ModeRow& row : kModeRows) Function_Add(row.name, row.fast, row.argc, false);
  Function_Add("vertex_get_number", F_GetNumber, 1, false);
  Function_Add("vertex_get_buffer_size", F_GetBufferSize, 1, false);
  Function_Add("vertex_create_buffer_from_buffer", F_CreateFromBuffer, 2, false);
  Function_Add("vertex_create_buffer_from_buffer_ext", F_CreateFromBufferExt, 4, false);
}

void Setup_VertexBufferFunctions(bool debug) {
  // With debug set, every mode row gets its validating handler, and otherwise its fast one.
  for (const ModeRow& row : kModeRows) Function_Replace(row.name, debug ? row.validating : row.fast);
}
