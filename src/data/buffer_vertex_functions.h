#pragma once
// The conversions between vertex buffers and buffers: buffer_create_from_vertex_buffer,
// buffer_create_from_vertex_buffer_ext and buffer_copy_from_vertex_buffer. Vertex buffers are reached
// through the render provider; every refusal is a non-fatal message and leaves the result at -1.
#include "code/function_table.h"

void F_BufferCreateFromVertexBuffer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BufferCreateFromVertexBufferExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BufferCopyFromVertexBuffer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
