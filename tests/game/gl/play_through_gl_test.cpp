// Meteorax played to a win and to a loss: a recording run steered by the driver (tests/game/play_driver.h),
// then a playback run of its record file with no live input, drawing every frame on a 768 x 768 headless
// context, which must give the recording's trace step for step and carries the assertions and screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "game/play_driver.h"
#include "host/gl_context.h"
#include "input/io_record.h"
#include "input/io_state.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"
#include "support/png_file.h"

namespace {

using play::Plan;
using play::StepTrace;

constexpr int kSide = 768;
// Bytes one step adds to a record file: the tests expect the file length to be steps times this,
// cut the file at this stride, and read the held keys at offset 2060 inside one record.
constexpr int kRecordBytes = 3034;

// Adds to the driver's world a shared headless context, frames kept by golden name, and helpers
// that compare or search traces.
class PlayThrough : public play::PlayThroughWorld {
 protected:
  // The headless context the playback runs draw on, opened once for the binary (closing a context that has
  // drawn leaves driver blocks behind).
  static bool OpenContext() {
    // A context already open is reused, so only the first test that draws opens one.
    if (HostGL_IsOpen()) return true;
    // Both variables are set before the open call, which is where Mesa picks its driver, here the
    // llvmpipe software rasterizer.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    HostGLOptions options;
    options.width = options.height = kSide;
    std::string error;
    const bool open = HostGL_OpenHeadless(options, error);
    // ADD_FAILURE rather than ASSERT, since a bool is returned; PlaybackDrawn then returns an
    // empty trace and the size check in ExpectSameTrace fails.
    if (!open) ADD_FAILURE() << "no headless context: " << error;
    return open;
  }

  // Records `plan`, fails with the trace when the run did not end in the title room within `budget` steps.
  Run RecordOrFail(Plan plan, const std::string& folder, int budget) {
    // PlaybackDrawn reads the record back under the same name, record.bin, in the same folder.
    Run run = Record(plan, folder + "record.bin", budget);
    // The trace is written before the check, so a run that never ended still leaves its trace in
    // the folder the message names.
    WriteTrace(folder + "record-trace.txt", run.trace);
    // EXPECT keeps the run returned; each caller asserts run.finished itself before using it.
    EXPECT_TRUE(run.finished) << "no end within " << budget << " steps; trace in " << folder;
    return run;
  }

  // Plays the record back on the context, keeping the frames of `shots` (step index → golden name).
  std::vector<StepTrace> PlaybackDrawn(const std::string& folder, int steps, const std::map<int, std::string>& shots,
                                       const std::function<void(int)>& each = nullptr) {
    // No context gives an empty trace, which fails the caller's size comparison.
    if (!OpenContext()) return {};
    // The callback runs once per step after that step's frame, so a shot holds exactly what step
    // `step` drew.
    std::vector<StepTrace> trace = Playback(folder + "record.bin", steps, [&](int step) {
      if (each) each(step);
      const auto shot = shots.find(step);
      if (shot == shots.end()) return;
      // Reads back the whole kSide by kSide square from the origin, the size the context was
      // opened with.
      const RgbaImage frame = ReadFramebufferRgba(0, 0, 0, kSide, kSide);
      WritePngFile(folder + shot->second + ".png", frame);
      // Kept by golden name for MatchesGolden after playback; a name used twice keeps the later
      // frame.
      frames_[shot->second] = frame;
    });
    // Written beside record-trace.txt so the two runs can be compared line by line when they
    // differ.
    WriteTrace(folder + "playback-trace.txt", trace);
    return trace;
  }

  static void ExpectSameTrace(const std::vector<StepTrace>& recorded, const std::vector<StepTrace>& played) {
    // ASSERT in a void helper only leaves the helper, so callers repeat the size assertion to stop
    // the test.
    ASSERT_EQ(played.size(), recorded.size());
    // Compares the Line() texts so a mismatch prints both readable lines; the first differing step
    // ends the check.
    for (size_t i = 0; i < recorded.size(); ++i)
      ASSERT_EQ(played[i].Line(), recorded[i].Line()) << "step " << i;
  }
  // Index of the first step at or after `from` in `room`, or -1 if none; a `from` at or past the
  // end also gives -1.
  static int FirstStepIn(const std::vector<StepTrace>& trace, int room, int from = 0) {
    for (size_t i = from; i < trace.size(); ++i)
      if (trace[i].room == room) return static_cast<int>(i);
    return -1;
  }

  std::map<std::string, RgbaImage> frames_;
};

TEST_F(PlayThrough, TheWinIsPlayedBackStepForStepFromTitleToWinAndRestart) {
  const std::string folder = play::OutputFolder("win");
  // The recording must reach the title room again within 2400 steps.
  const Run run = RecordOrFail(Plan::kWin, folder, 2400);
  ASSERT_TRUE(run.finished);
  const std::vector<StepTrace>& rec = run.trace;
  // Indices of the first play-room and first win-room steps of the recording; playback must match
  // them step for step.
  const int play = FirstStepIn(rec, meteorax::kRoomPlay), win = FirstStepIn(rec, meteorax::kRoomWin);
  ASSERT_GE(play, 0);
  ASSERT_GT(win, play);

  const std::vector<StepTrace> played = PlaybackDrawn(
      folder, static_cast<int>(rec.size()),
      {{20, "meteorax_title"}, {play + 240, "meteorax_play"}, {win + 20, "meteorax_win"}});
  ExpectSameTrace(rec, played);
  ASSERT_EQ(played.size(), rec.size());

  // One entry per visit with consecutive repeats dropped; the leading 0 is RoomsVisited's default
  // first room.
  EXPECT_EQ(play::RoomsVisited(played), (std::vector<int>{0, 3, 1, 0}));
  // The step just before the win room, the last one showing the play room's score and lives.
  const StepTrace& last = played[win - 1];
  EXPECT_GE(last.score, 2000);
  EXPECT_GT(last.lives, 0);
  // The win room's controller starts afresh; the win music plays, the play music is stopped.
  EXPECT_EQ(played[win].score, 0);
  EXPECT_EQ(played[win].lives, 3);
  EXPECT_EQ(played[win].music, 1 << meteorax::kSoundWinMusic);
  // Searching from `win` skips the title steps at the start of the run.
  const int restart = FirstStepIn(played, meteorax::kRoomTitle, win);
  ASSERT_GT(restart, win);
  EXPECT_EQ(played[restart].music, 1 << meteorax::kSoundTitleMusic);

  for (const char* name : {"meteorax_title", "meteorax_play", "meteorax_win"}) {
    // A missing frame means its shot step was never reached.
    ASSERT_TRUE(frames_.count(name)) << name;
    EXPECT_TRUE(MatchesGolden(frames_[name], name));
  }
}

TEST_F(PlayThrough, TheLossIsRecordedAlikeTwiceAndPlayedBackLifeByLife) {
  const std::string folder = play::OutputFolder("lose");
  // The lose plan must finish within 1100 steps.
  const Run run = RecordOrFail(Plan::kLose, folder, 1100);
  ASSERT_TRUE(run.finished);
  const std::string second = play::OutputFolder("lose-again");
  const Run again = RecordOrFail(Plan::kLose, second, 1100);
  const std::string bytes = ReadFileBytes(folder + "record.bin");
  // No header: a 1000-step run would give exactly 3,034,000 bytes.
  EXPECT_EQ(bytes.size(), run.trace.size() * kRecordBytes);
  // The driver counts steps and never reads the clock, so the same plan must produce identical
  // bytes.
  EXPECT_TRUE(bytes == ReadFileBytes(second + "record.bin")) << "two recordings of the same play differ";
  // The defaulted operator== compares every field, counts and music included.
  EXPECT_EQ(again.trace, run.trace);

  const std::vector<StepTrace>& rec = run.trace;
  const int lose = FirstStepIn(rec, meteorax::kRoomLose);
  // Greater than 0, since the run starts outside the lose room.
  ASSERT_GT(lose, 0);
  // The ship's position at every step of the playback run.
  std::vector<std::pair<double, double>> ship(rec.size(), {-1, -1});
  const std::vector<StepTrace> played =
      PlaybackDrawn(folder, static_cast<int>(rec.size()), {{lose + 20, "meteorax_lose"}}, [&](int step) {
        const std::vector<CInstance*> ships = Instances(meteorax::kObjectShip);
        if (ships.size() == 1) ship[step] = {Field(ships[0], "x"), Field(ships[0], "y")};
      });
  ExpectSameTrace(rec, played);
  ASSERT_EQ(played.size(), rec.size());

  EXPECT_EQ(play::RoomsVisited(played), (std::vector<int>{0, 3, 2, 0}));
  // Lives fall 3, 2, 1, 0, each hit taking 50 points; 60 steps after a hit with lives left the new ship
  // stands at the centre.
  std::vector<int> lives = {3};
  for (size_t i = 1; i < played.size(); ++i) {
    // Only pairs of play-room steps count; entering the lose room resets score and lives, which
    // would look like a hit.
    if (played[i].room != meteorax::kRoomPlay || played[i - 1].room != meteorax::kRoomPlay) continue;
    // The lose plan never fires, so a step without a hit must leave the score alone.
    if (played[i].lives == played[i - 1].lives) {
      EXPECT_EQ(played[i].score, played[i - 1].score) << "step " << i;
      continue;
    }
    lives.push_back(played[i].lives);
    EXPECT_EQ(played[i].score, played[i - 1].score - 50) << "step " << i;
    // The last hit leaves no lives and no respawn; the size check keeps i + 60 inside the vectors.
    if (played[i].lives > 0 && i + 60 < played.size()) {
      EXPECT_EQ(ship[i + 59].first, -1) << "no ship until the respawn, step " << i + 59;
      // 60 steps matches the respawn alarm the collision sets.
      EXPECT_EQ(ship[i + 60], (std::pair<double, double>{380, 385})) << "step " << i + 60;
    }
  }
  // Starts at {3} and gains one entry per change, so the four values mean exactly three hits.
  EXPECT_EQ(lives, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(played[lose].music, 1 << meteorax::kSoundLoseMusic);
  const int restart = FirstStepIn(played, meteorax::kRoomTitle, lose);
  ASSERT_GT(restart, lose);
  EXPECT_EQ(played[restart].music, 1 << meteorax::kSoundTitleMusic);

  ASSERT_TRUE(frames_.count("meteorax_lose"));
  EXPECT_TRUE(MatchesGolden(frames_["meteorax_lose"], "meteorax_lose"));
}

TEST_F(PlayThrough, ARecordCutInTheMiddlePlaysToItsEndThenKeepsTheLastHeldKeys) {
  const std::string folder = play::OutputFolder("cut");
  // Record rather than RecordOrFail: 200 steps is far too short to finish, and only the bytes are
  // needed.
  const Run run = Record(Plan::kLose, folder + "record.bin", 200);
  ASSERT_EQ(run.trace.size(), 200u);
  const std::string bytes = ReadFileBytes(folder + "record.bin");
  ASSERT_EQ(bytes.size(), 200u * kRecordBytes);
  constexpr size_t kWhole = 100;
  // The key-down bytes of record 99, the last whole one, which the playback must keep once the
  // file runs out.
  const std::string lastKeys = bytes.substr((kWhole - 1) * kRecordBytes + 2060, IO_KEY_CODES);
  // If no key were held, keeping the last keys could not be told from releasing them all.
  ASSERT_NE(lastKeys.find('\1'), std::string::npos) << "the driver holds a key in the last whole record";
  // 100 whole records plus half of one: 100 * 3034 + 1517 = 304917 bytes.
  FileAreas::Write(folder + "cut.bin", bytes.substr(0, kWhole * kRecordBytes + kRecordBytes / 2));

  const bool hadContext = GL_HasCurrentContext();
  // This playback draws nothing; the caller's context state is restored once it ends.
  GL_SetContextCurrent(false);
  int pressedAfterEnd = 0;
  bool keysKept = true;
  const std::vector<StepTrace> played = Playback(folder + "cut.bin", 200, [&](int step) {
    // Steps 0 to 99 come from whole records; the checks start at step 100, the first with no whole
    // record.
    if (step < static_cast<int>(kWhole)) return;
    keysKept = keysKept && std::string(reinterpret_cast<const char*>(_IO_KeyDown), IO_KEY_CODES) == lastKeys;
    // Any press or release after the end counts; the total must stay 0.
    for (int k = 0; k < IO_KEY_CODES; ++k) pressedAfterEnd += _IO_KeyPressed[k] + _IO_KeyReleased[k];
  });
  GL_SetContextCurrent(hadContext);
  ASSERT_EQ(played.size(), 200u);
  // Only the steps backed by whole records are compared with the recording.
  for (size_t i = 0; i < kWhole; ++i) ASSERT_EQ(played[i].Line(), run.trace[i].Line()) << "step " << i;
  EXPECT_TRUE(keysKept);
  EXPECT_EQ(pressedAfterEnd, 0);
}

TEST_F(PlayThrough, ARecordFileThatCannotBeWrittenIsReportedAndTheGamePlaysOn) {
  const bool hadContext = GL_HasCurrentContext();
  GL_SetContextCurrent(false);
  // The folder does not exist, so opening the record file fails.
  const std::string file = areas.root() + "/no-such-folder/record.bin";
  StartBuilt("-record \"" + file + "\"");
  EXPECT_NE(console.All().find("Unable to open the input record file \"" + file + "\"\n"), std::string::npos)
      << console.All();
  // 13 is the Enter code the driver uses to leave the title room.
  Tap(13);
  EXPECT_EQ(Current_Room, meteorax::kRoomPlay) << "live input still plays";
  // Ten frames later the play room must still hold exactly one ship.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(Instances(meteorax::kObjectShip).size(), 1u);
  StopEngine();
  GL_SetContextCurrent(hadContext);
}

}  // namespace
