// The PATH and TMLN writers against the runner's own readers: entries read back field for field, empty
// slots and nameless entries, exact name lookups, and damage taking the load-error road.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "code/code.h"
#include "code/compiled_code.h"
#include "code/function_table.h"
#include "code/error.h"
#include "datafile/paths.h"
#include "gameplay/gameplay_load.h"
#include "gameplay/path.h"
#include "gameplay/timeline.h"
#include "chunk_body.h"
#include "runner/event/event.h"
#include "runner/load/game_data.h"
#include "runner/load/game_flags.h"
#include "runner/load/load_error.h"

using namespace datafile;

namespace {

// Each test leaves behind global loader state, such as path and timeline tables, the image size,
// compiled-code mode and the error flags. TearDown resets all of it so the next test starts clean.
class PathChunks : public ::testing::Test {
 protected:
  void SetUp() override { INITIALIZE_Code_Error(); }
  void TearDown() override {
    Path_Init();
    TimeLine_Init();
    g_nWADSize = 0;
    g_fQJC = false;
    g_nQJCode = 0;
    g_fSuppressErrors = false;
    g_bLoadFailed = false;
    INITIALIZE_Code_Error();
  }
  // Loads the file's PATH or TMLN chunk with the file as the image.
  bool Load(const std::vector<uint8_t>& file, const char* tag) {
    // The whole file is treated as the image: its size goes into g_nWADSize and its start is
    // passed as the base, because the writer's offsets are absolute from the file's start.
    g_nWADSize = static_cast<int64_t>(file.size());
    int64_t size = 0;
    // BodyOf gives the body's offset and size, or a negative offset when the tag is absent.
    const int64_t body = BodyOf(file, tag, &size);
    EXPECT_GE(body, 0) << tag;
    if (std::string(tag) == "PATH") {
      // Clearing the table first means a second Load in the same test replaces the earlier
      // entries.
      Path_Init();
      return Path_Load(file.data() + body, size, file.data());
    }
    TimeLine_Init();
    return TimeLine_Load(file.data() + body, size, file.data());
  }
  // Returns an empty string when no error text has been recorded.
  static std::string LastError() { return Code_Error_String != nullptr ? Code_Error_String->get() : ""; }
};

// The fields are name, kind, closed flag, precision and points (x, y, speed). Kind 5 and precision
// 20 are read back unchanged, and closed 0 reads back as open.
const PathDesc kSmooth{"pth_smooth", 5, 0, 20, {{0, 0, 100}, {100, 0, 50}, {100, 100, 100}}};
const PathDesc kNameless{std::nullopt, 1, 1, 2, {{10, 10, 100}}};

TEST_F(PathChunks, PathsReadBackWithEmptySlotsAndNamelessEntries) {
  Writer w;
  // The empty middle slot still counts as a slot. Path_Number is therefore 3, while CountPaths
  // counts only the two real paths.
  WritePaths(w, {kSmooth, std::nullopt, kNameless});
  const std::vector<uint8_t> file = w.Finish(FinishOptions{.enforceOrder = false});
  ASSERT_TRUE(Load(file, "PATH"));
  EXPECT_EQ(Path_Number(), 3);
  EXPECT_EQ(CountPaths(), 2);
  EXPECT_FALSE(Path_Exists(1));
  const CPath* smooth = Path_Data(0);
  ASSERT_NE(smooth, nullptr);
  EXPECT_STREQ(Path_Name(0), "pth_smooth");
  EXPECT_EQ(smooth->GetKind(), 5);  // kept as read, drawn straight
  EXPECT_EQ(smooth->GetPrecision(), 20);
  EXPECT_FALSE(smooth->GetClosed());
  EXPECT_EQ(smooth->GetInternalCount(), 3);
  ASSERT_EQ(smooth->GetCount(), 3);
  EXPECT_EQ(smooth->GetPoint(1).x, 100.0f);
  EXPECT_EQ(smooth->GetPoint(1).speed, 50.0f);
  // The length is the sum of the segments: (0,0) to (100,0) is 100, and (100,0) to (100,100) is
  // 100, giving 200.
  EXPECT_FLOAT_EQ(smooth->GetPathLength(), 200.0f);
  const CPath* nameless = Path_Data(2);
  ASSERT_NE(nameless, nullptr);
  EXPECT_EQ(nameless->m_pName, nullptr);
  EXPECT_STREQ(Path_Name(2), "<undefined>");
  EXPECT_EQ(nameless->GetKind(), 1);
  EXPECT_TRUE(nameless->GetClosed());
  EXPECT_EQ(Path_Find("pth_smooth"), 0);
  EXPECT_EQ(Path_Find("pth_smoot"), -1);
  // Lookup matches the whole name, and case matters.
  EXPECT_EQ(Path_Find("PTH_SMOOTH"), -1);
}

TEST_F(PathChunks, TimeLinesReadBackTheirMomentsInFileOrder) {
  Writer w;
  // The code count must exceed 2 so that the first moment's code index 2 passes the writer's range
  // check.
  w.SetCodeCount(3);
  // There are three kinds of moment: step 0 runs code 2, step 10 has no event and is written as
  // event offset 0, and step 25 has an event with no actions.
  WriteTimeLines(w, {TimeLineDesc{"tl_wave", {{0, std::vector<int32_t>{2}}, {10, std::nullopt}, {25, std::vector<int32_t>{}}}},
                     std::nullopt, TimeLineDesc{std::nullopt, {}}});
  const std::vector<uint8_t> file = w.Finish(FinishOptions{.enforceOrder = false});
  // The load runs in compiled-code mode with three code entries, so code index 2 resolves to a
  // code object whose m_index is 2.
  g_fQJC = true;
  g_nQJCode = 3;
  ASSERT_TRUE(Load(file, "TMLN"));
  EXPECT_EQ(TimeLine_Number(), 3);
  EXPECT_EQ(CountTimelines(), 2);
  EXPECT_FALSE(TimeLine_Exists(1));
  const CTimeLine* wave = TimeLine_Data(0);
  ASSERT_NE(wave, nullptr);
  ASSERT_EQ(wave->GetCount(), 3);
  EXPECT_EQ(wave->GetStep(2), 25);
  const CEvent* first = wave->GetEvent(0).event;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->m_pCode, nullptr);
  EXPECT_EQ(first->m_pCode->m_index, 2);
  EXPECT_EQ(wave->GetEntry(1), 0u);  // event offset 0: nothing to perform
  ASSERT_NE(wave->GetEvent(2).event, nullptr);
  EXPECT_EQ(wave->GetEvent(2).event->m_pCode, nullptr);  // no actions: no code
  // The name points into the image and is not owned.
  EXPECT_FALSE(wave->m_ownsName);
  EXPECT_GE(reinterpret_cast<const uint8_t*>(wave->m_pName), file.data());
  EXPECT_LT(reinterpret_cast<const uint8_t*>(wave->m_pName), file.data() + file.size());
  EXPECT_STREQ(TimeLine_Name(2), "<undefined>");
  EXPECT_EQ(TimeLine_Find("tl_wave"), 0);
  EXPECT_EQ(TimeLine_Find("tl_wav"), -1);
}

// Every count, offset, name offset, point count and moment count pushed past the image is a load error of
// its chunk, never a read outside the image.
TEST_F(PathChunks, DamageIsTheChunksLoadError) {
  for (const char* tag : {"PATH", "TMLN"}) {
    const bool paths = std::string(tag) == "PATH";
    Writer w;
    if (paths)
      WritePaths(w, {kSmooth, std::nullopt, kNameless});
    else
      WriteTimeLines(w, {TimeLineDesc{"tl", {{1, std::vector<int32_t>{}}, {2, std::nullopt}}}});
    const std::vector<uint8_t> good = w.Finish(FinishOptions{.enforceOrder = false});
    int64_t size = 0;
    const int64_t body = BodyOf(good, tag, &size);
    // The fields to damage are every offset the writer recorded, plus the slot count at the body's
    // start, plus one count inside the first record.
    std::vector<uint32_t> fields(w.OffsetPositions().begin(), w.OffsetPositions().end());
    fields.push_back(static_cast<uint32_t>(body));  // the slot count
    // The point count, or the moment count, of the first record.
    const uint32_t record = ImageRead<uint32_t>(good.data(), body + 4);
    fields.push_back(record + (paths ? 16 : 4));
    for (uint32_t at : fields) {
      std::vector<uint8_t> bad = good;
      // The value written is 4 bytes past the file's end, so any read through it would fall
      // outside the image.
      const uint32_t past = static_cast<uint32_t>(bad.size()) + 4;
      std::memcpy(bad.data() + at, &past, 4);
      // With errors suppressed, the loader records the failure instead of exiting. Each damaged
      // load must then return false, set Code_Error_Occured and mark the load as failed.
      INITIALIZE_Code_Error();
      g_fSuppressErrors = true;
      EXPECT_FALSE(Load(bad, tag)) << tag << " field at " << at;
      EXPECT_TRUE(Code_Error_Occured) << tag << " field at " << at;
      EXPECT_TRUE(g_bLoadFailed) << tag << " field at " << at;
    }
  }
}

// With errors not suppressed, a damaged chunk ends the process with status 1. The message names
// the chunk and the exact offset of the damaged field.
TEST_F(PathChunks, DamageIsReportedAsTheFileLoadErrorOfItsChunk) {
  Writer w;
  WritePaths(w, {kSmooth});
  WriteTimeLines(w, {TimeLineDesc{"tl", {{1, std::vector<int32_t>{}}}}});
  std::vector<uint8_t> file = w.Finish(FinishOptions{.enforceOrder = false});
  int64_t size = 0;
  const uint32_t path = ImageRead<uint32_t>(file.data(), BodyOf(file, "PATH", &size) + 4);
  const uint32_t line = ImageRead<uint32_t>(file.data(), BodyOf(file, "TMLN", &size) + 4);
  const uint32_t huge = 0x7FFFFFFF;
  std::vector<uint8_t> events = file;  // the moment's event record: its action count
  // This reads the first moment's event offset, at 12 bytes into the timeline record. The action
  // count is the first word of that event record.
  const uint32_t event = ImageRead<uint32_t>(file.data(), line + 12);
  std::memcpy(events.data() + event, &huge, 4);
  EXPECT_EXIT(Load(events, "TMLN"), testing::ExitedWithCode(1), "TMLN at offset " + std::to_string(event));
  // Both counts are damaged in the same file, but each Load reads only its own chunk, so each
  // reports its own field's offset.
  std::memcpy(file.data() + path + 16, &huge, 4);  // point count
  std::memcpy(file.data() + line + 4, &huge, 4);   // moment count
  EXPECT_EXIT(Load(file, "PATH"), testing::ExitedWithCode(1),
              "PATH at offset " + std::to_string(path + 16));
  EXPECT_EXIT(Load(file, "TMLN"), testing::ExitedWithCode(1),
              "TMLN at offset " + std::to_string(line + 4));
}

}  // namespace
