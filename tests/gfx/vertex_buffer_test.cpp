// Vertex formats and vertex buffers without a GL context: the format registry and its built-ins, the byte
// order swap, the validating and fast writers, the handler swap of the debug mode, and buffers made from
// data buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "code/function_table.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "gfx/buffer_vertex.h"
#include "gfx/display_state.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/gl.h"
#include "gfx/gl_capabilities.h"
#include "gfx/vertex_format.h"
#include "gfx/vertex_format_functions.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/memory_refusal.h"

namespace {

// Runs the named built-in with these arguments through CallRealOrNaN and hands back the number it
// gives; the tests cast that number to an id or compare it as the call's result.
double Call(const char* name, std::vector<double> values = {}) {
  return CallRealOrNaN(name, std::move(values));
}

// The error output of one call.
std::string Errors(const char* name, std::vector<double> values = {}) {
  // The call's own result is dropped: only what it wrote to the error output comes back, so an
  // empty string means the call reported nothing.
  return CaptureErrorOutput([&] { Call(name, values); });
}

class VertexBufferTest : public ::testing::Test {
 protected:
  // The format built-ins are registered only when vertex_format_begin is not yet in the function
  // table, so a second test does not register them again. Every test then starts with the
  // validating (debug) writers in place.
  void SetUp() override {
    int index = -1;
    if (!Code_Function_Find("vertex_format_begin", &index)) {
      InitVertexFormats();
      InitBufferVertexFunctions();
    }
    Setup_VertexBufferFunctions(true);
  }
  // Finalising the formats empties the registry, so each test's first format gets the first id
  // again (16777216, as the first test expects). The fast writers are put back, and the error
  // state is reset for the next test.
  void TearDown() override {
    FINALIZE_VertexFormats();
    Setup_VertexBufferFunctions(false);
    INITIALIZE_Code_Error();
  }

  // Begins a format, runs the adds, ends it: its id.
  static int Format(const std::vector<const char*>& adds) {
    Call("vertex_format_begin");
    for (const char* add : adds) Call(add);
    return static_cast<int>(Call("vertex_format_end"));
  }
  // memcpy reads the 4 bytes at any offset without an aligned load, in the host's byte order,
  // which is how the writers stored them.
  static uint32_t Word(const Buffer_Vertex* b, int offset) {
    uint32_t w;
    std::memcpy(&w, b->data + offset, 4);
    return w;
  }
  static float Float(const Buffer_Vertex* b, int offset) {
    float f;
    std::memcpy(&f, b->data + offset, 4);
    return f;
  }
};

TEST_F(VertexBufferTest, FormatsGetIdsOffsetsAndNativeDescriptions) {
  const int first =
      Format({"vertex_format_add_position_3d", "vertex_format_add_colour", "vertex_format_add_texcoord"});
  // The first id in an empty registry is 1 << 24; later formats count up by one from there.
  EXPECT_EQ(first, 16777216);
  // The misspelt name adds a texcoord just as the right one does, so this format holds two
  // texcoords of 8 bytes each.
  const int second = Format({"vertex_format_add_textcoord", "vertex_format_add_texcoord"});
  EXPECT_EQ(second, 16777217);

  const VertexFormat* f = GetVertexFormat(first);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->elementCount, 3);
  // 24 = 12 bytes of position_3d, 4 of packed colour and 8 of texcoord, laid out in the order they
  // were added.
  EXPECT_EQ(f->byteSize, 24);
  struct Row {
    int offset;
    uint32_t glType;
    int components;
    bool normalised;
    int usage;
  };
  const Row rows[] = {{0, GL_FLOAT, 3, false, ATTRIBUTE_USAGE_POSITION},
                      {12, GL_UNSIGNED_BYTE, 4, true, ATTRIBUTE_USAGE_COLOUR},
                      {16, GL_FLOAT, 2, false, ATTRIBUTE_USAGE_TEXCOORD}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f->elements[i].offset, rows[i].offset);
    EXPECT_EQ(f->elements[i].glType, rows[i].glType);
    EXPECT_EQ(f->elements[i].components, rows[i].components);
    EXPECT_EQ(f->elements[i].normalised, rows[i].normalised);
    EXPECT_EQ(f->elements[i].usage, rows[i].usage);
    EXPECT_EQ(f->elements[i].usageIndex, 0);
    // Each element's bit follows its place in the format, not its usage: element i gets 1 << i.
    EXPECT_EQ(f->elements[i].bit, 1u << i);
  }
  // The usage mask is built from the three usages, not from the element bits, which would give 7.
  EXPECT_EQ(f->usageMask, (1u << 1) | (1u << 2) | (1u << 4));

  const VertexFormat* two = GetVertexFormat(second);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->elements[0].usageIndex, 0);
  // A second element of the same usage gets the next usage index, and it sits 8 bytes in, after
  // the first texcoord.
  EXPECT_EQ(two->elements[1].usageIndex, 1);
  EXPECT_EQ(two->elements[1].offset, 8);

  // Lookups go through the one-entry cache and still find each format after another was asked for.
  EXPECT_EQ(GetVertexFormat(first), f);
  // Asking for an unknown id in between returns null. The next lookup must still find the first
  // format, so a failed lookup does not leave a stale cache entry.
  EXPECT_EQ(GetVertexFormat(first | 0x80), nullptr);
  EXPECT_EQ(GetVertexFormat(first), f);
  EXPECT_FALSE(VertexFormatExists(12345));
}

TEST_F(VertexBufferTest, CustomElementsAndTypeTable) {
  Call("vertex_format_begin");
  // Arguments are (type, usage): type 6 is the ubyte4 type and usage 5 the texcoord usage, as the
  // checks below show. The second element is type 4, four words, so 16 bytes.
  Call("vertex_format_add_custom", {6, 5});
  Call("vertex_format_add_custom", {4, 9});
  // Type 7 is outside the known types, so it is refused with this report and not added.
  EXPECT_NE(Errors("vertex_format_add_custom", {7, 1}).find("vertex_format_add_custom(): illegal types"),
            std::string::npos);
  // Usage 15 is refused the same way; the element count below stays 2.
  EXPECT_NE(Errors("vertex_format_add_custom", {1, 15}).find("vertex_format_add_custom(): illegal usage"),
            std::string::npos);
  const VertexFormat* f = GetVertexFormat(static_cast<int>(Call("vertex_format_end")));
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->elementCount, 2);
  EXPECT_EQ(f->elements[0].type, VERTEX_TYPE_UBYTE4);
  EXPECT_EQ(f->elements[0].usage, ATTRIBUTE_USAGE_TEXCOORD);
  // A ubyte4 added this way is not normalised, unlike the one vertex_format_add_colour adds.
  EXPECT_FALSE(f->elements[0].normalised);
  EXPECT_EQ(f->elements[1].usage, 9);
  // 20 = 4 bytes for the ubyte4 plus 16 for the four-word type 4.
  EXPECT_EQ(f->byteSize, 20);

  // Types outside 1..6 take no bytes and are described as 4 floats.
  VertexFormat* odd = NewVertexFormat();
  // Type 9 has no size, so the float that follows starts at offset 0 and the whole vertex is 4
  // bytes.
  odd->Add(9, ATTRIBUTE_USAGE_POSITION, 1);
  odd->Add(VERTEX_TYPE_FLOAT1, ATTRIBUTE_USAGE_POSITION, 2);
  CreateNativeVertexFormat(odd);
  EXPECT_EQ(odd->elements[1].offset, 0);
  EXPECT_EQ(odd->byteSize, 4);
  EXPECT_EQ(odd->elements[0].components, 4);
  EXPECT_EQ(odd->elements[0].glType, static_cast<uint32_t>(GL_FLOAT));
  // The second position element gets usage index 1 even though the first one takes no bytes.
  EXPECT_EQ(odd->elements[1].usageIndex, 1);
  FreeVertexFormat(odd);
  // Words per type for 0..7: none for 0 and 7, one for 5 and 6. Each word is 4 bytes for types
  // 1..6 and none otherwise.
  const int words[] = {0, 1, 2, 3, 4, 1, 1, 0};
  for (int type = 0; type < 8; ++type) {
    EXPECT_EQ(VertexFormat::GetNumElementsInType(type), words[type]) << type;
    EXPECT_EQ(VertexFormat::GetElementSizeInType(type), type >= 1 && type <= 6 ? 4 : 0) << type;
  }
}

TEST_F(VertexBufferTest, MisuseOfTheFormatBuiltInsIsReportedAndChangesNothing) {
  // Adds and ends outside a begin/end pair are reported by name and change nothing.
  EXPECT_TRUE(IsLoggedReport(Errors("vertex_format_add_position"),
                             "vertex_format_add_position(): haven't started a new format."));
  EXPECT_TRUE(IsLoggedReport(Errors("vertex_format_add_custom", {1, 1}),
                             "vertex_format_add_custom(): haven't started a new format."));
  EXPECT_TRUE(IsLoggedReport(Errors("vertex_format_end"),
                             "vertex_format_end(): Can't end format, you haven't started one yet."));
  Call("vertex_format_begin");
  // A second begin while a format is open is refused; the open format stays in use.
  EXPECT_TRUE(IsLoggedReport(Errors("vertex_format_begin"),
                             "vertex_format_begin(): Can't start a new format, still creating another one."));
  // Thirty-two normals fill the element table; the 33rd is refused with a report and the count
  // stays at 32.
  for (int i = 0; i < 32; ++i) Call("vertex_format_add_normal");
  EXPECT_TRUE(
      IsLoggedReport(Errors("vertex_format_add_normal"), "vertex_format_add_normal(): Too many elements"));
  EXPECT_EQ(g_NewFormat->elementCount, 32);
  // The custom add does not count: an element past the 32nd gets bit 0.
  Call("vertex_format_add_custom", {1, 1});
  EXPECT_EQ(g_NewFormat->elementCount, 33);
  EXPECT_EQ(g_NewFormat->elements[32].bit, 0u);
  const int id = static_cast<int>(Call("vertex_format_end"));
  // 32 normals of 12 bytes plus the 4-byte custom float1 (type 1): 388 bytes.
  EXPECT_EQ(GetVertexFormat(id)->byteSize, 32 * 12 + 4);

  // Deleting an unknown id does nothing; a known one is gone and its id is not given again.
  EXPECT_EQ(Errors("vertex_format_delete", {12345}), "");
  Call("vertex_format_delete", {static_cast<double>(id)});
  EXPECT_EQ(GetVertexFormat(id), nullptr);
  // Ids are not reused: the next format after a deleted one still gets id + 1.
  EXPECT_EQ(Format({"vertex_format_add_position"}), id + 1);
}

TEST_F(VertexBufferTest, EndianSwapReversesEveryWordCutOrWrappedAtTheSize) {
  VertexFormat* f = NewVertexFormat();
  f->Add(VERTEX_TYPE_FLOAT1, ATTRIBUTE_USAGE_POSITION, 1);
  f->Add(VERTEX_TYPE_COLOUR, ATTRIBUTE_USAGE_COLOUR, 2);  // 8-byte vertices of two words
  auto bytes = [] {
    std::vector<unsigned char> v(24);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<unsigned char>(i);
    return v;
  };
  // Without wrap: 3 vertices asked from offset 8 of a 20-byte area: only the one whole vertex that fits.
  std::vector<unsigned char> cut = bytes();
  // Arguments are (data, vertex count, offset, area size, wrap). One vertex fits in bytes 8..15;
  // the next would reach byte 23, past 20, so swapping stops there. Only the two words at 8 and 12
  // are reversed.
  f->EndianSwapBuffer(cut.data(), 3, 8, 20, false);
  const std::vector<unsigned char> cutWant = {0,  1,  2,  3,  4,  5,  6,  7,  11, 10, 9,  8,
                                              15, 14, 13, 12, 16, 17, 18, 19, 20, 21, 22, 23};
  EXPECT_EQ(cut, cutWant);
  // With wrap: 2 vertices from offset 12 of a 16-byte area: words at 12, 0, 4 and 8, nothing past 16.
  std::vector<unsigned char> wrapped = bytes();
  // The first vertex takes the word at 12 and wraps to the word at 0; the second takes 4 and 8.
  // Bytes 16..23 lie past the area and stay as they were.
  f->EndianSwapBuffer(wrapped.data(), 2, 12, 16, true);
  const std::vector<unsigned char> wrapWant = {3,  2,  1,  0,  7,  6,  5,  4,  11, 10, 9,  8,
                                               15, 14, 13, 12, 16, 17, 18, 19, 20, 21, 22, 23};
  EXPECT_EQ(wrapped, wrapWant);
  std::vector<unsigned char> untouched = bytes();
  // A negative area size swaps nothing, even with wrap on.
  f->EndianSwapBuffer(untouched.data(), 2, 0, -1, true);
  EXPECT_EQ(untouched, bytes());
  FreeVertexFormat(f);
}

TEST_F(VertexBufferTest, ValidatingWritersFillVerticesInAnyOrder) {
  const int format = Format({"vertex_format_add_position_3d", "vertex_format_add_colour"});
  const int b = static_cast<int>(Call("vertex_create_buffer"));
  Call("vertex_begin", {static_cast<double>(b), static_cast<double>(format)});
  // The colour is written before the position; the validating writer places it at the colour
  // element's offset, 12. The 0.5 alpha becomes 0x7F in the top byte.
  Call("vertex_colour", {static_cast<double>(b), 0x0000FF, 0.5});
  Call("vertex_position_3d", {static_cast<double>(b), 1, 2, 3});
  Buffer_Vertex* v = GetBufferVertex(b);
  // After both elements are written, one whole 16-byte vertex is done and the write offset moves
  // to the next one.
  EXPECT_EQ(v->writeOffset, 16);
  EXPECT_EQ(Call("vertex_get_number", {static_cast<double>(b)}), 1.0);
  EXPECT_EQ(Word(v, 12), 0x7F0000FFu);
  EXPECT_EQ(Float(v, 8), 3.0f);
  Call("vertex_argb", {static_cast<double>(b), static_cast<double>(0x80FF0000u)});
  // The second vertex's colour is at 16 + 12. An ARGB value with red in bits 16..23 is stored with
  // red in the low byte and its alpha kept in the top byte.
  EXPECT_EQ(Word(v, 28), 0x800000FFu);

  // The colour of this half-written vertex is already written, so writing it twice is refused.
  EXPECT_TRUE(
      IsLoggedReport(Errors("vertex_colour", {static_cast<double>(b), 0, 1}),
                     "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"));
  EXPECT_TRUE(IsLoggedReport(Errors("vertex_texcoord", {static_cast<double>(b), 0, 1}),
                             "VERTEX BUILDER: Vertex format does not contain selected type.\n\n"));
  // A two-value position call given only one value after the buffer id is refused for its argument
  // count.
  EXPECT_TRUE(IsLoggedReport(Errors("vertex_position", {static_cast<double>(b), 0}),
                             "VERTEX BUILDER: Illegal argument count"));
  // The end is refused while the second vertex still lacks its position; the position written next
  // completes it.
  EXPECT_TRUE(IsLoggedReport(Errors("vertex_end", {static_cast<double>(b)}),
                             "Must finish writing vertex before end."));
  Call("vertex_position_3d", {static_cast<double>(b), 0, 0, 0});
  Call("vertex_end", {static_cast<double>(b)});
  EXPECT_EQ(v->contentsFormat, format);
  EXPECT_EQ(v->vertexCount, 2);
  // After vertex_end, writing again needs a new vertex_begin.
  EXPECT_TRUE(IsLoggedReport(Errors("vertex_float1", {static_cast<double>(b), 0}),
                             "VERTEX BUILDER: Must use vertex_begin() before writing to buffer"));
  EXPECT_TRUE(IsLoggedReport(Errors("vertex_get_buffer_size", {99}), "Vertex Buffer index is out of range"));
  // 5 is not a format id (ids start at 1 << 24), so the begin is refused.
  EXPECT_TRUE(
      IsLoggedReport(Errors("vertex_begin", {static_cast<double>(b), 5}), "Illegal vertex format specified"));
}

TEST_F(VertexBufferTest, CapacityGrowsByHalfPlusOneVertex) {
  const int format = Format({"vertex_format_add_position_3d", "vertex_format_add_colour"});
  const int b = static_cast<int>(Call("vertex_create_buffer_ext", {10}));
  // Asking for 10 bytes still gives a 256-byte buffer; the size below shows 32 does too.
  EXPECT_EQ(Call("vertex_get_buffer_size", {static_cast<double>(b)}), 256.0);
  // Both writer sets must grow the buffer the same way.
  for (bool debug : {true, false}) {
    SCOPED_TRACE(debug);
    Setup_VertexBufferFunctions(debug);
    const int id = static_cast<int>(Call("vertex_create_buffer_ext", {32}));
    Call("vertex_begin", {static_cast<double>(id), static_cast<double>(format)});
    // 256 bytes hold 16 vertices; the 17th grows to 256 + 128 + 16.
    for (int i = 0; i < 17; ++i) {
      Call("vertex_position_3d", {static_cast<double>(id), static_cast<double>(i), 0, 0});
      Call("vertex_colour", {static_cast<double>(id), 0xFFFFFF, 1});
    }
    Call("vertex_end", {static_cast<double>(id)});
    // 400 = 256 + 256 / 2 + one 16-byte vertex.
    EXPECT_EQ(Call("vertex_get_buffer_size", {static_cast<double>(id)}), 400.0);
    EXPECT_EQ(Call("vertex_get_number", {static_cast<double>(id)}), 17.0);
    // The 17th vertex starts at 16 * 16 = 256, just past the old capacity, and holds x = 16 and an
    // opaque white colour.
    EXPECT_EQ(Float(GetBufferVertex(id), 16 * 16), 16.0f);
    EXPECT_EQ(Word(GetBufferVertex(id), 16 * 16 + 12), 0xFFFFFFFFu);
  }
}

// Vertices are written while the memory manager grants no new block: the growth it refuses is reported,
// drops the vertex and keeps the written ones and the size; once memory is there again writing goes on.
// (One element a vertex, so that the blind fast writers are refused at a vertex's start too.) A buffer
// larger than the manager serves is not made at all.
TEST_F(VertexBufferTest, ARefusedGrowthKeepsTheVerticesAndTheNextWriteWorks) {
  const int format = Format({"vertex_format_add_position_3d"});
  for (bool debug : {true, false}) {
    SCOPED_TRACE(debug ? "validating writers" : "fast writers");
    Setup_VertexBufferFunctions(debug);
    const auto id = Call("vertex_create_buffer_ext", {32});
    Call("vertex_begin", {id, static_cast<double>(format)});
    const auto vertex = [&](int i) { Call("vertex_position_3d", {id, static_cast<double>(i), 0, 0}); };
    int written = 0;
    {
      // While this object lives, the memory manager refuses new blocks. Leaving the scope gives
      // memory back to the writes below.
      MemoryRefusal refused(1);
      for (; written < 100000; ++written) {
        vertex(written);
        // The loop stops at the first write that did not raise the count, that is, the vertex the
        // refused growth dropped.
        if (Call("vertex_get_number", {id}) == written) break;
      }
      EXPECT_FALSE(MemoryRefusal::Reports().empty());
      // 21 * 12 = 252 bytes fit in 256; the 22nd vertex would end at 264 and needs the refused
      // growth.
      EXPECT_EQ(written, 21);  // 256 bytes hold 21 vertices of 12 bytes
      EXPECT_EQ(Call("vertex_get_buffer_size", {id}), 256.0);
    }
    vertex(written);
    Call("vertex_end", {id});
    EXPECT_EQ(Call("vertex_get_number", {id}), 22.0);
    // 396 = 256 + 128 + one 12-byte vertex, the same growth rule as before the refusal.
    EXPECT_EQ(Call("vertex_get_buffer_size", {id}), 396.0);
    for (int i = 0; i < 22; ++i) EXPECT_EQ(Float(GetBufferVertex(static_cast<int>(id)), 12 * i), i) << i;
  }
  // A buffer of INT_MAX bytes is refused at creation and -1 comes back.
  EXPECT_EQ(Call("vertex_create_buffer_ext", {2147483647.0}), -1.0);
}

TEST_F(VertexBufferTest, DebugModeSwapsExactlyTheFourteenHandlers) {
  const char* swapped[] = {"vertex_position", "vertex_position_3d", "vertex_colour", "vertex_color",
                           "vertex_argb",     "vertex_texcoord",    "vertex_normal", "vertex_float1",
                           "vertex_float2",   "vertex_float3",      "vertex_float4", "vertex_ubyte4",
                           "vertex_submit",   "vertex_freeze"};
  const char* kept[] = {
      "vertex_create_buffer", "vertex_begin",           "vertex_end",
      "vertex_get_number",    "vertex_get_buffer_size", "vertex_create_buffer_from_buffer_ext",
      "vertex_format_begin"};
  // Records the fast handlers first, then switches to the validating ones and compares name by
  // name.
  Setup_VertexBufferFunctions(false);
  std::vector<BuiltinRoutine> fast, keptFast;
  for (const char* n : swapped) fast.push_back(RegisteredRoutine(n));
  for (const char* n : kept) keptFast.push_back(RegisteredRoutine(n));
  Setup_VertexBufferFunctions(true);
  for (size_t i = 0; i < std::size(swapped); ++i)
    EXPECT_NE(RegisteredRoutine(swapped[i]), fast[i]) << swapped[i];
  // Creation, begin, end, queries and the format built-ins keep the same handler in both modes.
  for (size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(RegisteredRoutine(kept[i]), keptFast[i]) << kept[i];
  // The colour names share one handler in each mode.
  EXPECT_EQ(RegisteredRoutine("vertex_colour"), RegisteredRoutine("vertex_color"));
}

TEST_F(VertexBufferTest, FastWritersWriteInElementOrderAndIgnoreUnusableBuffers) {
  Setup_VertexBufferFunctions(false);
  const int f2 = Format({"vertex_format_add_position", "vertex_format_add_colour"});
  const int b = static_cast<int>(Call("vertex_create_buffer"));
  // Never begun, deleted and frozen buffers: the fast calls do nothing (and do not crash).
  Call("vertex_position", {static_cast<double>(b), 1, 2});
  Call("vertex_position", {77, 1, 2});
  QJZSL_vertex_float4(-3, 1, 2, 3, 4);
  EXPECT_EQ(GetBufferVertex(b)->writeOffset, 0);
  // From here the fast entry points are called directly, with no argument conversion.
  QJZSL_vertex_begin(b, f2);
  // Blind order: a colour first lands where the position goes.
  QJZSL_vertex_argb(b, 0x80FF0000u);
  QJZSL_vertex_ubyte4(b, 0x101, 2, 3, 4);
  QJZSL_vertex_float1(b, 5.0f);
  Buffer_Vertex* v = GetBufferVertex(b);
  EXPECT_EQ(Word(v, 0), 0x800000FFu);
  // 0x101 keeps only its low byte, 0x01; the four bytes are stored in argument order.
  EXPECT_EQ(Word(v, 4), 0x04030201u);
  // Three writes against a two-element format: the second completed vertex 1, and the float at
  // offset 8 starts vertex 2.
  EXPECT_EQ(v->vertexCount, 1);
  EXPECT_EQ(v->elementCounter, 1);
  QJZSL_vertex_end(b);
  EXPECT_EQ(v->contentsFormat, f2);
  const bool vbos = g_SupportVBOs;
  g_SupportVBOs = false;
  // Freezing needs buffer objects; without them the buffer stays writable and keeps its bytes.
  Call("vertex_freeze", {static_cast<double>(b)});  // without buffer objects it stays unfrozen, bytes kept
  g_SupportVBOs = vbos;
  EXPECT_FALSE(v->frozen);
  EXPECT_NE(v->data, nullptr);
  ASSERT_FALSE(g_GraphicsInitialised);
  Call("vertex_freeze", {static_cast<double>(b)});  // before the renderer is set up: no GL, the same
  EXPECT_FALSE(v->frozen);
  EXPECT_NE(v->data, nullptr);
  // A buffer marked frozen ignores both the begin and the write, so the offset stays at the 12
  // bytes written above.
  v->frozen = true;  // as if frozen: writes and begins are ignored
  QJZSL_vertex_begin(b, f2);
  QJZSL_vertex_float1(b, 1.0f);
  EXPECT_EQ(v->writeOffset, 12);
  v->frozen = false;
  Call("vertex_delete_buffer", {static_cast<double>(b)});
  // Writing to a deleted id does nothing, and the id no longer finds a buffer.
  QJZSL_vertex_float1(b, 1.0f);
  EXPECT_EQ(GetBufferVertex(b), nullptr);
}

TEST_F(VertexBufferTest, BuffersFromDataBuffersWrapAndRefuseBadRanges) {
  const int format = Format({"vertex_format_add_position"});  // 8-byte vertices
  // A 16-byte data buffer of the wrapping kind; its used size is set by hand below so that all 16
  // bytes count as content.
  const int data = CreateBuffer(16, eBuffer_Wrap, 1);
  IBuffer* d = GetIBuffer(data);
  for (int i = 0; i < 16; ++i) d->m_pData[i] = static_cast<uint8_t>(i);
  d->m_UsedSize = 16;
  // Two vertices from offset 12 read 12..15 then 0..11.
  const int b = static_cast<int>(Call("vertex_create_buffer_from_buffer_ext",
                                      {static_cast<double>(data), static_cast<double>(format), 12, 2}));
  ASSERT_GE(b, 0);
  Buffer_Vertex* v = GetBufferVertex(b);
  EXPECT_EQ(v->vertexCount, 2);
  EXPECT_EQ(v->writeOffset, 16);
  EXPECT_EQ(v->contentsFormat, format);
  const std::vector<unsigned char> want = {12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  EXPECT_EQ(std::vector<unsigned char>(v->data, v->data + 16), want);

  const int whole = static_cast<int>(
      Call("vertex_create_buffer_from_buffer", {static_cast<double>(data), static_cast<double>(format)}));
  ASSERT_GE(whole, 0);
  EXPECT_EQ(GetBufferVertex(whole)->vertexCount, 2);
  // Without an offset and count, the whole used size is taken: 16 / 8 = 2 vertices, in a buffer of
  // the 256-byte minimum.
  EXPECT_EQ(Call("vertex_get_buffer_size", {static_cast<double>(whole)}), 256.0);
  EXPECT_EQ(GetBufferVertex(whole)->data[15], 15);

  struct Bad {
    double offset, count;
  };
  // A negative offset, a negative count and a count far beyond the data are each refused with -1
  // and the same report.
  for (const Bad& bad : {Bad{-1, 1}, Bad{0, -1}, Bad{0, 300000000}}) {
    double id = 0;
    const std::string out = CaptureErrorOutput([&] {
      id = Call("vertex_create_buffer_from_buffer_ext",
                {static_cast<double>(data), static_cast<double>(format), bad.offset, bad.count});
    });
    EXPECT_EQ(id, -1.0);
    EXPECT_TRUE(IsLoggedReport(out, "vertex_create_buffer_from_buffer_ext: could not create vertex buffer"))
        << out;
  }
  // 3 is not a registered format id.
  EXPECT_TRUE(IsLoggedReport(Errors("vertex_create_buffer_from_buffer", {static_cast<double>(data), 3}),
                             "vertex_create_buffer_from_buffer: specified vertex format doesn't exist"));
  FreeIBuffer(data);
}

}  // namespace
