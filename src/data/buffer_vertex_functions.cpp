/*
 * Implements three script functions that take a vertex buffer from the render provider and either
 * create a new buffer from all of its vertices, create one from a range of them, or copy a range
 * into an existing buffer. Each runs a chain of checks (source, then alignment and/or range, then
 * format) and stops at the first one that fails, which shows a non-fatal message. The create
 * functions preset their result to -1 and overwrite it only once a buffer exists. Byte sizes are
 * computed in 64 bits, and no buffer is made or copied when they exceed INT32_MAX.
 */
#include "data/buffer_vertex_functions.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "code/error.h"
#include "core/argument_getters.h"
#include "data/buffer.h"
#include "data/buffer_element.h"
#include "data/buffer_render_provider.h"
#include "data/buffer_table.h"

namespace {

const char kCreate[] = "buffer_create_from_vertex_buffer";
const char kCreateExt[] = "buffer_create_from_vertex_buffer_ext";
const char kCopy[] = "buffer_copy_from_vertex_buffer";

// Shows "<function>: <text>" on the error display (non-fatal).
void Refuse(const char* function, const char* text) {
  // snprintf cuts longer messages to 255 characters, so an overlong text cannot overrun the array.
  char message[256];
  std::snprintf(message, sizeof message, "%s: %s", function, text);
  Error_Show_Action(message, false);
}

// The texts of the checks that all three conversions make first.
struct SourceTexts {
  const char* missing;
  const char* frozen;
  const char* empty;
};
const SourceTexts kCreateTexts = {"Specified vertex buffer doesn't exist.",
                                  "Can't create buffer from frozen vertex buffer.",
                                  "Can't create buffer from empty vertex buffer."};
const SourceTexts kCopyTexts = {"Illegal Vertex Buffer Index", "Can't copy from frozen vertex buffer.",
                                "Can't copy from empty vertex buffer."};

// The vertex buffer exists, is not frozen, and has vertices and a format.
bool CheckSource(const char* function, const SourceTexts& texts, int index, BufferVertexSource* src) {
  // Fills src when it succeeds; false means there is no vertex buffer at that index.
  if (!GetBufferRenderProvider()->VertexBuffer(index, src)) {
    Refuse(function, texts.missing);
  } else if (src->frozen) {
    Refuse(function, texts.frozen);
  } else if (src->vertexCount <= 0 || src->format == -1) {
    Refuse(function, texts.empty);
  } else {
    return true;
  }
  return false;
}

bool CheckAlignment(const char* function, int alignment) {
  if (alignment >= 1 && alignment <= 1024) return true;
  Refuse(function, "Illegal alignment size");
  return false;
}

// The byte size of one vertex, when the format has a record and the vertex bytes hold every vertex.
bool CheckFormat(const char* function, const BufferVertexSource& src, int* vertexSize) {
  *vertexSize = GetBufferRenderProvider()->VertexFormatSize(src.format);
  // Widened to 64 bits so the product cannot overflow; for example, 100 vertices of 24 bytes need
  // 2400 bytes, and a source holding fewer is refused.
  if (*vertexSize > 0 && static_cast<int64_t>(src.vertexCount) * *vertexSize <= src.byteCount) return true;
  Refuse(function, "vertex format is invalid.");
  return false;
}

// A vertex count of at least 1 and a start vertex inside the buffer; the count is cut to what remains.
bool CheckRange(const char* function, const BufferVertexSource& src, int start, int* count) {
  if (*count < 1) {
    Refuse(function, "Specified number of verts invalid.");
    return false;
  }
  if (start < 0 || start >= src.vertexCount) {
    Refuse(function, "Specified start vertex out of range.");
    return false;
  }
  *count = std::min(*count, src.vertexCount - start);
  return true;
}

// A new buffer of the kind and alignment holding `count` vertices from `start`; its index is the result.
void CreateFromVertices(RValue& result, const BufferVertexSource& src, int vertexSize, int start, int count,
                        int kind, int alignment) {
  // Both factors are positive after the checks, so bytes is positive; above INT32_MAX no buffer is
  // created and the index is -1.
  const int64_t bytes = static_cast<int64_t>(count) * vertexSize;
  const int index = bytes <= INT32_MAX ? CreateBuffer(static_cast<int>(bytes), static_cast<eBuffer_Format>(kind),
                                                      alignment)
                                       : -1;
  IBuffer* buffer = GetIBuffer(index);
  if (buffer == nullptr) {
    Refuse(kCreate, "Error occurred created buffer");
    return;
  }
  // The index is set before copying, so the result names the new buffer even when the size test
  // below skips the copy.
  BufferSetReal(&result, index);
  // Copies only when the created buffer really holds all the bytes, so memcpy never writes past
  // its data.
  if (bytes > 0 && buffer->m_Size >= bytes)
    std::memcpy(buffer->m_pData, src.bytes + static_cast<int64_t>(start) * vertexSize, static_cast<size_t>(bytes));
}

}  // namespace

void F_BufferCreateFromVertexBuffer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Preset so that every early return leaves -1.
  BufferSetReal(&result, -1);
  BufferVertexSource src{};
  int vertexSize = 0;
  const int alignment = QJGetInt32(args, 2);
  if (!CheckSource(kCreate, kCreateTexts, QJGetInt32(args, 0), &src) || !CheckAlignment(kCreate, alignment) ||
      !CheckFormat(kCreate, src, &vertexSize))
    return;
  // Takes the whole vertex buffer from vertex 0, so no range check is needed.
  CreateFromVertices(result, src, vertexSize, 0, src.vertexCount, QJGetInt32(args, 1), alignment);
}

void F_BufferCreateFromVertexBufferExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  BufferSetReal(&result, -1);
  BufferVertexSource src{};
  int vertexSize = 0;
  const int alignment = QJGetInt32(args, 2);
  const int start = QJGetInt32(args, 3);
  int count = QJGetInt32(args, 4);
  // The range is checked before the format, so a bad start or count is reported even when the
  // format is also invalid.
  if (!CheckSource(kCreateExt, kCreateTexts, QJGetInt32(args, 0), &src) || !CheckAlignment(kCreateExt, alignment) ||
      !CheckRange(kCreateExt, src, start, &count) || !CheckFormat(kCreateExt, src, &vertexSize))
    return;
  CreateFromVertices(result, src, vertexSize, start, count, QJGetInt32(args, 1), alignment);
}

void F_BufferCopyFromVertexBuffer(RValue&, CInstance*, CInstance*, int, RValue* args) {
  BufferVertexSource src{};
  int vertexSize = 0;
  const int start = QJGetInt32(args, 1);
  int count = QJGetInt32(args, 2);
  if (!CheckSource(kCopy, kCopyTexts, QJGetInt32(args, 0), &src) || !CheckRange(kCopy, src, start, &count) ||
      !CheckFormat(kCopy, src, &vertexSize))
    return;
  // The destination is looked up only after the source passes, so source errors are reported
  // first.
  IBuffer* dest = GetIBuffer(QJGetInt32(args, 3));
  if (dest == nullptr) {
    Refuse(kCopy, "Illegal Destination Buffer Index");
    return;
  }
  const int64_t from = static_cast<int64_t>(start) * vertexSize;
  const int64_t bytes = static_cast<int64_t>(count) * vertexSize;
  // Gives up without a message when the range's bytes exceed int.
  if (bytes > INT32_MAX) return;
  // The last flags come from the destination: one is set for grow buffers or buffers of size 0,
  // the other for wrap buffers; argument 4 is passed straight through.
  IBuffer::CopyMemoryToBuffer(dest, src.bytes + from, static_cast<int>(bytes), 0, -1, QJGetInt32(args, 4),
                              dest->m_Type == eBuffer_Grow || dest->m_Size == 0, dest->m_Type == eBuffer_Wrap,
                              false);
}
