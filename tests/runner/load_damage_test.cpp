// Damaged files: every cut of a small file and every offset pushed past its end is a load error, never a
// crash or a read outside the image (the suite runs under AddressSanitizer).
#include <gtest/gtest.h>

#include "load_fixture.h"

using namespace datafile;

namespace {

void NoRoutine(RValue&, CInstance*, CInstance*, int, RValue*) {}

// A file with every chunk kind the runner core reads; `w` keeps its offset positions.
std::vector<uint8_t> SmallFile(Writer& w) {
  HeaderDesc h = Header(15);
  h.projectName = "Damage";
  h.displayName = "Damage";
  h.roomOrder = {0};
  WriteHeader(w, h);
  const Handle strings = WriteStrings(w, {"one", "two"});
  WriteTexturePages(w, {{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0}});
  WriteTextures(w, {{0, 0, {1, 2, 3, 4}}}, true);
  w.SetCodeCount(1);
  const CodeChunk code = WriteCode(w, {{"code0", {0x41020000, 0, 0x41020000, 0}}}, true);
  WriteVariables(w, {0, 1, 0}, {{"v", -1, 0, {{0, 0}}}}, code, true, strings);
  WriteFunctions(w, {{"fn", {{0, 2}}}}, code, true, strings);
  WriteScriptList(w, "GLOB", {0});
  WriteScriptList(w, "GMEN", {-1});
  return w.Finish();
}

class LoadDamageTest : public LoaderTest {
 protected:
  bool LoadSmall(const std::vector<uint8_t>& bytes) {
    ResetLoaderWorld();
    Function_Add("fn", NoRoutine, 0, false);
    return Load(bytes);
  }
};

TEST_F(LoadDamageTest, TheUndamagedFileLoads) {
  Writer w;
  ASSERT_TRUE(LoadSmall(SmallFile(w)));
}

TEST_F(LoadDamageTest, EveryCutIsALoadErrorOrAShorterWholeFile) {
  Writer w;
  const std::vector<uint8_t> file = SmallFile(w);
  std::vector<size_t> boundaries;
  {
    ChunkIterator walk(file.data(), static_cast<int64_t>(file.size()));
    ChunkInfo c;
    while (walk.Next(&c)) boundaries.push_back(static_cast<size_t>(c.body + c.size));
  }
  for (size_t length = 0; length < file.size(); ++length) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(length));
    // The container's size field agrees with the cut, so the damage is inside a chunk.
    if (length >= 8)
      for (int i = 0; i < 4; ++i) cut[4 + i] = static_cast<uint8_t>((length - 8) >> (8 * i));
    const bool ok = LoadSmall(cut);
    const bool atBoundary = std::find(boundaries.begin(), boundaries.end(), length) != boundaries.end();
    if (!atBoundary) {
      EXPECT_FALSE(ok);
      EXPECT_TRUE(g_bLoadFailed);
    }
  }
}

TEST_F(LoadDamageTest, EveryOffsetPushedPastTheEndIsALoadError) {
  Writer w;
  const std::vector<uint8_t> file = SmallFile(w);
  ASSERT_FALSE(w.OffsetPositions().empty());
  for (uint32_t at : w.OffsetPositions()) {
    for (uint32_t value : {static_cast<uint32_t>(file.size()), 0xFFFFFFF0u}) {
      SCOPED_TRACE(testing::Message() << "offset at " << at << " = " << value);
      std::vector<uint8_t> bad = file;
      for (int i = 0; i < 4; ++i) bad[at + i] = static_cast<uint8_t>(value >> (8 * i));
      EXPECT_FALSE(LoadSmall(bad));
      EXPECT_TRUE(g_bLoadFailed);
    }
  }
}

}  // namespace
