#pragma once
// A renderer test with the batch emptied (its array too, so the next reservation is the program's first),
// the 28 built-in variants built, and the window's 256 x 256 pixels as the view area: room coordinates are
// window pixels, y down. Every draw can be captured with the vertices it drew.
#include <cstring>
#include <tuple>
#include <vector>

#include "core/memory_manager.h"
#include "gfx/graphics_display.h"
#include "gfx/graphics_flush.h"
#include "gfx/graphics_matrix.h"
#include "gfx/light_state.h"
#include "gfx/render_region.h"
#include "gfx/render_target.h"
#include "gfx/shader_program.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "gfx/vertex_draw.h"
#include "gfx/vertex_format.h"
#include "renderer_gl_fixture.h"
#include "support/gl_call_recorder.h"

class BatchGLTest : public RendererGLTest {
 protected:
  void SetUp() override {
    RendererGLTest::SetUp();
    ForgetBatchArray();
    g_CurrFBOWidth = kGLTestWidth;
    g_CurrFBOHeight = kGLTestHeight;
    InitVertexBuilderResources();
    Graphics::SetMatrix(eMatrix_World, QJ_IDENTITY_MATRIX.m);
    GR_D3D_Set_View_Port(0, 0, kGLTestWidth, kGLTestHeight);
    GR_D3D_Set_View_Area(0.0f, 0.0f, kGLTestWidth, kGLTestHeight, 0.0f);
  }
  void TearDown() override {
    Graphics::ResetVBuffers();
    ForgetBatchArray();
    GR_Texture_End();
    BindShader(0);
    DeleteShaderManagerResources();
    DeleteVertexBuilderResources();
    g_NextActiveUserShaderM = g_ActiveUserShaderM = -1;
    g_ShaderDirtyM = false;
    FreeVertexFormats();
    ResetLights();
    RendererGLTest::TearDown();
  }

  static void ForgetBatchArray() {
    Graphics::ResetVBuffers();
    MemoryManager::Free(SrcVerts);
    SrcVerts = nullptr;
    g_sizeSrcVerts = g_maxSrcVerts = 0;
    g_pLastTexture = nullptr;
    g_LastVertexFormat = g_LastVertexSize = 0;
    g_DefaultTextureStage = 0;
  }

  // Every glDrawArrays with the vertices of the batch it drew (24-byte vertices unless told otherwise).
  // One entry per batch drawn: a long batch reaches GL as consecutive pieces (each starting where the last
  // ended), which are joined back into the one draw here.
  struct Draws {
    explicit Draws(int vertexSize = 24) {
      recorder.after = [this, vertexSize](GLenum mode, GLint first, GLsizei count) {
        const size_t size = static_cast<size_t>(vertexSize);
        const bool piece = first > 0 && !batches.empty() && std::get<0>(batches.back()) == mode &&
                           std::get<2>(batches.back()) == first;
        if (!piece) {
          batches.emplace_back(mode, first, 0);
          vertices.emplace_back();
        }
        std::get<2>(batches.back()) += count;
        std::vector<unsigned char>& bytes = vertices.back();
        const size_t at = bytes.size();
        bytes.resize(at + static_cast<size_t>(count) * size);
        if (SrcVerts != nullptr)
          std::memcpy(bytes.data() + at, SrcVerts + static_cast<size_t>(first) * size, bytes.size() - at);
      };
    }
    size_t Count() const { return batches.size(); }
    int VertexCount(size_t draw) const { return std::get<2>(batches[draw]); }
    // Vertex i of a draw as 24 bytes.
    SVertex At(size_t draw, int i) const {
      SVertex v;
      std::memcpy(&v, vertices[draw].data() + static_cast<size_t>(i) * sizeof(SVertex), sizeof(SVertex));
      return v;
    }
    GLCallRecorder<&epoxy_glDrawArrays> recorder;
    std::vector<std::tuple<GLenum, GLint, GLsizei>> batches;  // mode, first, vertices in all its pieces
    std::vector<std::vector<unsigned char>> vertices;
  };

  // Shape drawing's set-up: the solid white 1 x 1 texture shapes draw with (ForgetSolidWhiteTexture() undoes
  // it), and the batch array grown to its full size first, so that growing it does not end a batch.
  static void PrepareShapeDrawing() {
    const uint32_t white = 0xFFFFFFFFu;
    g_SolidWhiteTexture = GR_Texture_Create_And_Fill(1, 1, &white, 4);
    g_SolidWhiteTexturePtr = GR_Texture_Get_Surface(g_SolidWhiteTexture);
    ASSERT_NE(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, nullptr, VERTEX_FORMAT_TEXTURED,
                                   Graphics::GetMaxDynamicVertexCount()),
              nullptr);
    Graphics::ResetVBuffers();
  }

  // A 24-byte vertex whose x names it.
  static SVertex Marked(float id) { return {id, 0.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f}; }

  // n 24-byte vertices of a kind, marked first, first + 1, ...
  static void Reserve(int kind, int n, float first, Texture* texture = nullptr) {
    auto* v = static_cast<SVertex*>(Graphics::AllocVerts(kind, texture, VERTEX_FORMAT_TEXTURED, n));
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < n; ++i) v[i] = Marked(first + static_cast<float>(i));
  }

  // An axis-aligned rectangle of two triangles in the 16-byte layout.
  static void Rectangle(float x1, float y1, float x2, float y2, uint32_t colour) {
    auto* v = static_cast<SVertexColour*>(
        Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, nullptr, VERTEX_FORMAT_COLOUR, 6));
    ASSERT_NE(v, nullptr);
    v[0] = {x1, y1, 0.0f, colour};
    v[1] = {x2, y1, 0.0f, colour};
    v[2] = {x2, y2, 0.0f, colour};
    v[3] = {x2, y2, 0.0f, colour};
    v[4] = {x1, y2, 0.0f, colour};
    v[5] = {x1, y1, 0.0f, colour};
  }
};
