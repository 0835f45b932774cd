/*
 * Tests the three built-ins that turn a fake render provider's vertex buffers into data buffers:
 * the whole buffer, a vertex range, or a copy into an existing buffer. SetUp frees every buffer
 * and fills the provider with five vertex buffers, and TearDown frees them again, so buffer counts
 * start from zero. Shown runs a routine on real arguments while capturing the console. It returns
 * the displayed text and, when asked, the real result. The tests check refusal messages in check
 * order, byte copies of vertex count times vertex size, and a suppressed error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/error.h"
#include "data/buffer_table.h"
#include "data/buffer_test_support.h"
#include "data/buffer_vertex_functions.h"
#include "data/fake_render_provider.h"

namespace {

// Vertex buffers: 1 frozen, 2 empty, 3 without a format, 4 with an unknown format, 5 with 4 vertices of the
// 3-byte format 7 holding bytes 0..11.
class BufferVertex : public testing::Test {
 protected:
  void SetUp() override {
    FreeAllBuffers();
    // Format 7 takes 3 bytes a vertex, so buffer 5's 4 vertices fill 12 bytes; format 9 is given
    // no size, and buffer 4 with it is the one refused as having an invalid format.
    provider.formatSizes[7] = 3;
    provider.vertexBuffers[1] = {{0, 1, 2}, 1, 7, true};
    provider.vertexBuffers[2] = {{}, 0, 7, false};
    // A format of -1 is reported as an empty vertex buffer, not as an invalid format, by both the
    // create and the copy forms.
    provider.vertexBuffers[3] = {{0, 1, 2}, 1, -1, false};
    provider.vertexBuffers[4] = {{0, 1, 2}, 1, 9, false};
    std::vector<unsigned char> bytes;
    for (int i = 0; i < 12; ++i) bytes.push_back(static_cast<unsigned char>(i));
    provider.vertexBuffers[5] = {bytes, 4, 7, false};
  }
  void TearDown() override { FreeAllBuffers(); }

  // Calls a conversion and returns what it showed on the error display and its result.
  static std::string Shown(BuiltinRoutine routine, std::vector<double> values, double* result = nullptr) {
    ArgList args;
    std::vector<RValue> cells;
    for (double v : values) cells.push_back(MakeReal(v));
    RValue r = MakeUndefined();
    CapturingConsole console(&rel_csol);
    routine(r, nullptr, nullptr, static_cast<int>(cells.size()), cells.data());
    const std::string text = console.text;
    // -999 marks a call that set no real result, so it cannot be taken for the -1 of a refusal.
    if (result != nullptr) *result = KindOf(&r) == VALUE_REAL ? r.val : -999;
    FREE_RValue(&r);
    return text;
  }

  FakeRenderProvider provider;
};

// Each conversion's refusals in its check order; every refusal leaves the result at -1 and makes no buffer.
TEST_F(BufferVertex, RefusalsInCheckOrder) {
  const std::string create = "buffer_create_from_vertex_buffer: ";
  const std::string ext = "buffer_create_from_vertex_buffer_ext: ";
  const std::string copy = "buffer_copy_from_vertex_buffer: ";
  struct Case {
    BuiltinRoutine routine;
    std::vector<double> args;
    std::string message;
  };
  // Each row passes every earlier check and fails at its own, so the rows fix the check order.
  // Create takes buffer, kind and alignment; the ext form adds start vertex and count; copy takes
  // buffer, start, count, destination and offset. Alignments 0 and 1025 are refused while 1 and 4
  // pass, {5, 0, 1, 9, 0} shows the count is checked before the start, and a start of 4 on four
  // vertices is out of range.
  const Case cases[] = {
      {F_BufferCreateFromVertexBuffer, {0, 0, 1}, create + "Specified vertex buffer doesn't exist."},
      {F_BufferCreateFromVertexBuffer, {1, 0, 0}, create + "Can't create buffer from frozen vertex buffer."},
      {F_BufferCreateFromVertexBuffer, {2, 0, 0}, create + "Can't create buffer from empty vertex buffer."},
      {F_BufferCreateFromVertexBuffer, {3, 0, 0}, create + "Can't create buffer from empty vertex buffer."},
      {F_BufferCreateFromVertexBuffer, {5, 0, 0}, create + "Illegal alignment size"},
      {F_BufferCreateFromVertexBuffer, {5, 0, 1025}, create + "Illegal alignment size"},
      {F_BufferCreateFromVertexBuffer, {4, 0, 1}, create + "vertex format is invalid."},

      {F_BufferCreateFromVertexBufferExt, {0, 0, 1, 0, 1}, ext + "Specified vertex buffer doesn't exist."},
      {F_BufferCreateFromVertexBufferExt, {1, 0, 1, 0, 1}, ext + "Can't create buffer from frozen vertex buffer."},
      {F_BufferCreateFromVertexBufferExt, {2, 0, 1, 0, 1}, ext + "Can't create buffer from empty vertex buffer."},
      {F_BufferCreateFromVertexBufferExt, {5, 0, 0, 0, 1}, ext + "Illegal alignment size"},
      {F_BufferCreateFromVertexBufferExt, {5, 0, 1, 9, 0}, ext + "Specified number of verts invalid."},
      {F_BufferCreateFromVertexBufferExt, {5, 0, 1, 4, 1}, ext + "Specified start vertex out of range."},
      {F_BufferCreateFromVertexBufferExt, {5, 0, 1, -1, 1}, ext + "Specified start vertex out of range."},
      {F_BufferCreateFromVertexBufferExt, {4, 0, 1, 0, 1}, ext + "vertex format is invalid."},

      {F_BufferCopyFromVertexBuffer, {0, 0, 1, 0, 0}, copy + "Illegal Vertex Buffer Index"},
      {F_BufferCopyFromVertexBuffer, {1, 0, 1, 0, 0}, copy + "Can't copy from frozen vertex buffer."},
      {F_BufferCopyFromVertexBuffer, {3, 0, 1, 0, 0}, copy + "Can't copy from empty vertex buffer."},
      {F_BufferCopyFromVertexBuffer, {5, 0, 0, 0, 0}, copy + "Specified number of verts invalid."},
      {F_BufferCopyFromVertexBuffer, {5, 4, 1, 0, 0}, copy + "Specified start vertex out of range."},
      {F_BufferCopyFromVertexBuffer, {4, 0, 1, 0, 0}, copy + "vertex format is invalid."},
      {F_BufferCopyFromVertexBuffer, {5, 0, 1, 0, 0}, copy + "Illegal Destination Buffer Index"},
  };
  for (const Case& c : cases) {
    double result = 0;
    EXPECT_EQ(Shown(c.routine, c.args, &result), Displayed(c.message));
    // Copy is not expected to return -1, so only the create forms have their results checked.
    if (c.routine != F_BufferCopyFromVertexBuffer) {
      EXPECT_EQ(result, -1) << c.message;
    }
  }
  EXPECT_EQ(CountBuffers(), 0);
}

TEST_F(BufferVertex, ConversionsCopyVertexCountTimesVertexSize) {
  double whole = -1;
  // Whole buffer 5 with alignment 4: 4 vertices × 3 bytes gives 12 bytes, in the vertex buffer's
  // order.
  EXPECT_EQ(Shown(F_BufferCreateFromVertexBuffer, {5, eBuffer_Grow, 4}, &whole), "");
  IBuffer* b = GetIBuffer(static_cast<int>(whole));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->m_Size, 12);
  EXPECT_EQ(b->m_Type, eBuffer_Grow);
  EXPECT_EQ(b->m_Alignment, 4);
  EXPECT_EQ(Bytes(*b, 0, 12), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

  double part = -1;
  // Start vertex 2 with a count of 10: only vertices 2 and 3 exist, so 2 × 3 = 6 bytes are copied
  // from byte 6 on.
  EXPECT_EQ(Shown(F_BufferCreateFromVertexBufferExt, {5, eBuffer_Fixed, 1, 2, 10}, &part), "");
  IBuffer* e = GetIBuffer(static_cast<int>(part));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_Size, 6);  // the count is cut to the two vertices left
  EXPECT_EQ(Bytes(*e, 0, 6), (std::vector<uint8_t>{6, 7, 8, 9, 10, 11}));

  // Into a wrap destination of 4 bytes at offset 2: vertex 3 (bytes 9, 10, 11) wraps round.
  const int dest = CreateBuffer(4, eBuffer_Wrap, 1);
  // Start 3, count 5 (one vertex left), offset 2: bytes 9 and 10 land at 2 and 3, byte 11 wraps to
  // 0, and byte 1 keeps its zero.
  EXPECT_EQ(Shown(F_BufferCopyFromVertexBuffer, {5, 3, 5, static_cast<double>(dest), 2}), "");
  EXPECT_EQ(Bytes(*GetIBuffer(dest), 0, 4), (std::vector<uint8_t>{11, 0, 9, 10}));
  // A grow destination grows to hold them.
  const int grow = CreateBuffer(1, eBuffer_Grow, 1);
  Shown(F_BufferCopyFromVertexBuffer, {5, 0, 4, static_cast<double>(grow), 1});
  // All 12 bytes written at offset 1 grow the 1-byte buffer to 13.
  EXPECT_EQ(GetIBuffer(grow)->m_Size, 13);
}

TEST_F(BufferVertex, UnknownKindWithErrorsSuppressedCreatesNothing) {
  // The flag is global and is set back at the end of the test so that later tests do not see it.
  g_fSuppressErrors = true;
  double result = 0;
  // Suppressed errors are kept as the last error but not logged.
  EXPECT_EQ(Shown(F_BufferCreateFromVertexBuffer, {5, 9, 1}, &result), "");
  ASSERT_NE(Display_Error_Message, nullptr);
  const std::string report = Display_Error_Message->get();
  EXPECT_NE(report.find("\n\n\nbuffer_create_from_vertex_buffer: Error occurred created buffer\n"),
            std::string::npos);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(CountBuffers(), 0);
  g_fSuppressErrors = false;
}

}  // namespace
