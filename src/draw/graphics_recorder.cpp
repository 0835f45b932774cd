/*
 * Turns the primitives that a model replay produces into three flat vertex lists, then draws them.
 * AddPrims is the builder's sink and appends to the lists. Draw translates the world matrix and
 * draws the triangles from GL array buffers held in buffers, which are built on first use; without
 * buffer objects it draws them from memory in chunks. Lines and points go through the dynamic
 * batch. ChangeColour rewrites the stored draw-colour vertices and drops the buffers, so the next
 * Draw uploads from the edited list. DeleteHWBuffers also runs on destruction.
 */
#include "draw/graphics_recorder.h"

#include <algorithm>
#include <cstring>

#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/gl_capabilities.h"
#include "gfx/graphics_flush.h"
#include "gfx/graphics_matrix.h"
#include "gfx/graphics_state.h"
#include "gfx/render_setters.h"
#include "gfx/texture_binding.h"
#include "gfx/vertex_draw.h"

// Kinds other than the six listed are ignored. A strip of one vertex, or a fan of two, adds
// nothing.
void GraphicsRecorder::AddPrims(int kind, int n, const SVertexNormal_Float* v) {
  switch (kind) {
    case PRIMITIVE_POINT_LIST:
      points.insert(points.end(), v, v + n);
      break;
    case PRIMITIVE_LINE_LIST:
      lines.insert(lines.end(), v, v + n);
      break;
    case PRIMITIVE_LINE_STRIP:
      // Each consecutive pair becomes its own segment: a strip a,b,c,d gives ab, bc, cd, six list
      // vertices.
      for (int i = 0; i + 1 < n; ++i) lines.insert(lines.end(), {v[i], v[i + 1]});
      break;
    case PRIMITIVE_TRIANGLE_LIST:
      triangles.insert(triangles.end(), v, v + n);
      break;
    case PRIMITIVE_TRIANGLE_STRIP:
      for (int k = 0; k + 2 < n; ++k) {
        // Odd-numbered triangles are stored reversed so all of them keep the strip's facing. With
        // v0..v4, k=1 stores v3,v2,v1 rather than v1,v2,v3.
        if (k % 2 == 0)
          triangles.insert(triangles.end(), {v[k], v[k + 1], v[k + 2]});
        else
          triangles.insert(triangles.end(), {v[k + 2], v[k + 1], v[k]});
      }
      break;
    case PRIMITIVE_TRIANGLE_FAN:
      // Every triangle shares vertex 0: a fan of 5 gives (0,1,2), (0,2,3), (0,3,4).
      for (int i = 1; i + 1 < n; ++i) triangles.insert(triangles.end(), {v[0], v[i], v[i + 1]});
      break;
    default:
      break;
  }
}

void GraphicsRecorder::ChangeColour(uint32_t c) {
  // Bit 0 set is the mark of a recorder with no draw-colour vertices, so there is nothing to
  // recolour.
  if ((colour & 1u) != 0) return;
  // Stored colours keep bit 0 clear, so the new value matches how Draw in the model compares
  // colours.
  const uint32_t to = c & 0xFFFFFFFEu;
  // Vertices are matched by value against the old draw colour, across all three lists.
  for (std::vector<SVertexNormal_Float>* list : {&triangles, &lines, &points})
    for (SVertexNormal_Float& vertex : *list)
      if (vertex.colour == colour) vertex.colour = to;
  // The GPU copies still hold the old colours. Emptying buffers makes the next Draw rebuild them
  // from the edited triangles.
  DeleteHWBuffers();
  colour = to;
}

void GraphicsRecorder::DeleteHWBuffers() {
  // GL is called only when buffers are supported and graphics are initialised. The list is cleared
  // in every case, so a later Draw starts a fresh upload.
  if (g_SupportVBOs && g_GraphicsInitialised)
    for (const auto& [name, count] : buffers) {
      const GLuint buffer = name;
      glDeleteBuffers(1, &buffer);
    }
  buffers.clear();
}

namespace {
// Splits the vertices into chunks of at most kRecorderBufferVertices, one static buffer each:
// 2,500,000 vertices give 999999, 999999 and 500002. 999999 is a multiple of 3, so each chunk
// holds whole triangles.
void CreateVertexBuffers(const std::vector<SVertexNormal_Float>& vertices,
                         std::vector<std::pair<uint32_t, int>>& out) {
  const int total = static_cast<int>(vertices.size());
  for (int start = 0; start < total; start += kRecorderBufferVertices) {
    const int count = std::min(kRecorderBufferVertices, total - start);
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(SVertexNormal_Float)) * count,
                 vertices.data() + start, GL_STATIC_DRAW);
    out.emplace_back(name, count);
  }
  // Unbinds so later client-array draws take their pointers as memory addresses, not as buffer
  // offsets.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Lines or points through the batch, in pieces the batch holds (lines in whole pairs).
void BatchList(int kind, const std::vector<SVertexNormal_Float>& list, Texture* texture, bool pairs) {
  // Each allocation is capped at the batch's dynamic vertex limit. For lines, n is rounded down to
  // even so no segment is split: a limit of 1001 and 3000 line vertices give 1000, 1000, 1000.
  const int max = Graphics::GetMaxDynamicVertexCount();
  int done = 0;
  const int total = static_cast<int>(list.size());
  // A trailing odd line vertex cannot form a segment and is left undrawn.
  while (total - done >= (pairs ? 2 : 1)) {
    int n = std::min(total - done, max);
    if (pairs) n &= ~1;
    void* out = Graphics::AllocVerts(kind, texture, VERTEX_FORMAT_NORMAL, n);
    // A failed allocation stops the rest of this list.
    if (out == nullptr) return;
    std::memcpy(out, list.data() + done, sizeof(SVertexNormal_Float) * static_cast<size_t>(n));
    done += n;
  }
}
}  // namespace

// Flushes before and after so batched geometry from other draws is not drawn under this
// translation. Texture repeat and the world matrix are restored at the end.
void GraphicsRecorder::Draw(float x, float y, float z) {
  qjMatrix saved, moved;
  Graphics::GetMatrix(eMatrix_World, saved.m);
  qjMatrix translation = QJ_IDENTITY_MATRIX;
  // Entries 12..14 are the translation row. Multiplying translation before saved moves the model
  // before the world transform applies.
  translation.m[12] = x, translation.m[13] = y, translation.m[14] = z;
  qjMatrix::Multiply(moved, translation, saved);
  Graphics::SetMatrix(eMatrix_World, moved.m);
  // Paired with each world-matrix change here, as matrix_set pairs it.
  DirtyRoomExtents();
  const bool repeat = GR_D3D_Get_Texture_Repeat();
  GR_D3D_Set_Texture_Repeat(true);
  Graphics::Flush();

  // The triangles go to GL directly (buffer objects or client arrays): nothing while the window's GL state is
  // not set up, as for every other draw.
  if (!triangles.empty() && g_UsingGL2 == 1 && g_GraphicsInitialised) {
    if (g_SupportVBOs) {
      // Buffers are built on the first draw, and again after ChangeColour or DeleteHWBuffers
      // empties them.
      if (buffers.empty()) {
        // Drops spare capacity, because the triangle list is kept alongside the GPU copy.
        triangles.shrink_to_fit();
        CreateVertexBuffers(triangles, buffers);
      }
      Graphics::SetTexture(g_DefaultTextureStage, texture);
      for (const auto& [name, count] : buffers) {
        glBindBuffer(GL_ARRAY_BUFFER, name);
        // A null pointer with an array buffer bound means offset 0 in that buffer.
        _DrawArray(PRIMITIVE_TRIANGLE_LIST, count, nullptr, VERTEX_FORMAT_NORMAL);
      }
      glBindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
      Graphics::SetTexture(g_DefaultTextureStage, texture);
      const int total = static_cast<int>(triangles.size());
      for (int done = 0; total - done >= 3;) {
        // Rounded down to a multiple of 3 so each call draws whole triangles: 1,500,000 vertices
        // go as 999999 then 500001.
        const int n = std::min(total - done, kRecorderMemoryChunk) / 3 * 3;
        _DrawArray(PRIMITIVE_TRIANGLE_LIST, n, triangles.data() + done, VERTEX_FORMAT_NORMAL);
        done += n;
      }
    }
  }
  // Lines and points are batched even when the triangles were skipped for lack of GL state.
  BatchList(PRIMITIVE_LINE_LIST, lines, texture, true);
  BatchList(PRIMITIVE_POINT_LIST, points, texture, false);
  Graphics::Flush();
  GR_D3D_Set_Texture_Repeat(repeat);
  Graphics::SetMatrix(eMatrix_World, saved.m);
  DirtyRoomExtents();
}
