// The data-file writer's own rules: placement, determinism, chunk order and code indices.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "datafile/chunks.h"
#include "datafile/options.h"
#include "runner/load/chunk_iterator.h"
#include "runner/load/game_data.h"

using namespace datafile;

namespace {

std::vector<uint8_t> Sample() {
  Writer w;
  HeaderDesc h;
  h.projectName = "Sample";
  h.roomOrder = {1, 0};
  WriteHeader(w, h);
  const Handle strings = WriteStrings(w, {"alpha", "beta"});
  WriteTexturePages(w, {{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}});
  WriteTextures(w, {{1, 2, {9, 8, 7}}}, true);
  w.SetCodeCount(2);
  const CodeChunk code = WriteCode(w, {{"a", {0x41020000, 0}}, {"b", {}, 0, 4}}, true);
  WriteVariables(w, {0, 1, 0}, {{"v", -1, 0, {{0, 0}}}}, code, true, strings);
  WriteScriptList(w, "GLOB", {1, -1});
  return w.Finish();
}

TEST(DataFileWriter, SameDescriptionGivesTheSameBytes) { EXPECT_EQ(Sample(), Sample()); }

TEST(DataFileWriter, PlacesChunksAndWritesAbsoluteOffsets) {
  Writer w;
  const Handle strings = WriteStrings(w, {"hello"});
  WriteRaw(w, "DAFL", {1, 2, 3});
  const std::vector<uint8_t> file = w.Finish({false, true});
  ASSERT_EQ(std::string(file.begin(), file.begin() + 4), "FORM");
  EXPECT_EQ(ImageRead<uint32_t>(file.data(), 4), file.size() - 8);
  EXPECT_TRUE(ContainerIsWhole(file.data(), static_cast<int64_t>(file.size())));
  // STRG at 8: count 1, then the absolute offset of its text.
  EXPECT_EQ(ImageRead<uint32_t>(file.data(), 8), ChunkTag("STRG"));
  const uint32_t text = ImageRead<uint32_t>(file.data(), 20);
  EXPECT_STREQ(reinterpret_cast<const char*>(file.data() + text), "hello");
  EXPECT_EQ(w.OffsetPositions(), std::vector<uint32_t>{20});
  (void)strings;
  // Every body is padded to a 4-byte boundary.
  ChunkIterator walk(file.data(), static_cast<int64_t>(file.size()));
  ChunkInfo c;
  while (walk.Next(&c)) EXPECT_EQ(c.size % 4, 0u) << c.name;
}

// Whole files of a few chunks against their layouts written out by hand: little-endian words, every chunk a
// tag, its body's size and the body padded to 4 bytes, offsets absolute from the file's start.
TEST(DataFileWriter, SmallFilesMatchTheirLayoutsByteForByte) {
  struct Case {
    const char* name;
    std::function<void(Writer&)> write;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"a string table and a raw chunk",
       [](Writer& w) {
         WriteStrings(w, {"hello"});
         WriteRaw(w, "DAFL", {1, 2, 3});
       },
       {'F', 'O', 'R', 'M', 36, 0, 0, 0,                 // the container, its size after these 8 bytes
        'S', 'T', 'R', 'G', 16, 0, 0, 0,                 // STRG, 16 bytes of body
        1, 0, 0, 0, 24, 0, 0, 0,                         // one string, its text at 24
        'h', 'e', 'l', 'l', 'o', 0, 0, 0,                // the text, NUL, padding
        'D', 'A', 'F', 'L', 4, 0, 0, 0, 1, 2, 3, 0}},    // three bytes padded to four
      {"a script list with the no-code index",
       [](Writer& w) {
         w.SetCodeCount(2);
         WriteScriptList(w, "GLOB", {1, -1});
       },
       {'F', 'O', 'R', 'M', 20, 0, 0, 0, 'G', 'L', 'O', 'B', 12, 0, 0, 0,  //
        2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"a layer-model texture: table, entry, image",
       [](Writer& w) { WriteTextures(w, {{1, 2, {9, 8, 7}}}, true); },
       {'F', 'O', 'R', 'M', 32, 0, 0, 0, 'T', 'X', 'T', 'R', 24, 0, 0, 0,  //
        1, 0, 0, 0, 24, 0, 0, 0,                                         // one entry, at 24
        1, 0, 0, 0, 2, 0, 0, 0, 36, 0, 0, 0,                             // flags, extra, the image at 36
        9, 8, 7, 0}},
  };
  for (const Case& c : cases) {
    Writer w;
    c.write(w);
    EXPECT_EQ(w.Finish({false, true}), c.bytes) << c.name;
  }
}

TEST(DataFileWriter, RefusesOrdersTheLoaderCannotRead) {
  const std::vector<std::vector<std::string>> refused = {
      {"STRG", "GEN8"}, {"SOND", "OPTN"}, {"AUDO"}, {"TXTR", "TPAG"}};
  for (const auto& order : refused) {
    Writer w;
    for (const std::string& tag : order) {
      char t[5] = {};
      memcpy(t, tag.c_str(), 4);
      WriteRaw(w, reinterpret_cast<const char(&)[5]>(t), {0, 0, 0, 0});
    }
    EXPECT_THROW(w.Finish(), WriterError) << order[0];
    EXPECT_NO_THROW(w.Finish({false, true})) << order[0];
  }
}

TEST(DataFileWriter, CodeIndicesStayInsideTheCodeCount) {
  for (int32_t index : {-2, 3}) {
    Writer w;
    w.SetCodeCount(3);
    WriteScriptList(w, "GMEN", {index});
    EXPECT_THROW(w.Finish(), WriterError) << index;
    EXPECT_NO_THROW(w.Finish({true, false})) << index;
  }
  Writer w;
  w.SetCodeCount(3);
  WriteScriptList(w, "GMEN", {-1, 0, 2});
  EXPECT_NO_THROW(w.Finish());
}

TEST(DataFileWriter, EveryLanguageHasOneTextPerStringId) {
  Writer w;
  EXPECT_THROW(WriteLanguages(w, {"hello", "bye"}, {{"en", "GB", {"Hello"}}}), WriterError);
  EXPECT_NO_THROW(WriteLanguages(w, {"hello"}, {{"en", "GB", {"Hello"}}}));
}

TEST(DataFileWriter, ReferenceChainsLinkThePlacesInOrder) {
  Writer w;
  const Handle strings = WriteStrings(w, {});
  const CodeChunk code = WriteCode(w, {{"a", {1, 0xF0000000, 2, 0xF0000000, 3, 0xF0000000}}}, true);
  const Handle vari = WriteVariables(w, {0, 1, 0}, {{"v", -1, 0, {{0, 4}, {0, 0}}}}, code, true, strings);
  uint32_t first = 0, place0 = 0;
  w.AfterPlacement([&](Layout& layout) {
    first = layout.GetU32(layout.OffsetOf(vari) + 12 + 16);
    place0 = PlaceOffset(layout, code, {0, 0});
  });
  const std::vector<uint8_t> file = w.Finish({false, true});
  EXPECT_EQ(first, place0 + 16);
  // The first place's operand keeps its top bits and holds the distance back to the second (-16).
  EXPECT_EQ(ImageRead<uint32_t>(file.data(), first + 4), 0xF0000000u | (static_cast<uint32_t>(-16) & 0x0FFFFFFF));
}

}  // namespace
