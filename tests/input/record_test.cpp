// The input record file: its layout, playback of every field, the end of the file, short records, the choice
// between recording and playback, and files that cannot be opened.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/input_lifecycle.h"
#include "input/io_feed.h"
#include "input/io_record.h"
#include "input/io_state.h"
#include "input/mouse_position.h"
#include "runner/run/startup_flags.h"
#include "support/recording_console.h"
#include "support/temp_directory.h"

namespace {

using Record = std::vector<uint8_t>;

class RecordFile : public ::testing::Test {
 protected:
  void SetUp() override {
    StartupFlags_Reset();
    g_pIO_RecordFileName.clear();
    IO_Reset();
  }
  void TearDown() override {
    IO_Reset();
    StartupFlags_Reset();
    g_pIO_RecordFileName.clear();
  }

  void Start(bool record, bool playback) {
    g_IO_Record = record;
    g_IO_Playback = playback;
    g_pIO_RecordFileName = path_;
    IO_Init();
  }

  // The whole input state, in the file's form.
  static Record State() {
    Record r(IO_RECORD_SIZE);
    IO_Record_Assemble(r.data());
    return r;
  }

  static int32_t Int32At(const uint8_t* p) {
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
  }

  // Eight steps of varied input through the feed: keys with edges, text, buttons, wheel, pointer, and the
  // current and last button a script set (the latch writes the current button over the script's, and the last
  // button only in a step with a press).
  static void Feed(int step) {
    switch (step) {
      case 0: IO_Feed_KeyPress('A'); appendToIOString('a'); g_mac_lastchar = 'a'; break;
      case 1: g_DoMouseButton = IO_MOUSE_BIT_LEFT; g_MouseX = 321; g_MouseY = 77; break;
      case 2: IO_Feed_KeyRelease('A', true); g_MouseWheelUp = true; IO_Button_Current_Set(2, 0); break;
      case 3: IO_Feed_KeyPress(255); IO_Feed_KeyRelease(255, true); g_DoMouseButton = 0; break;
      case 4: appendToIOString(0xE9); g_MouseWheelDown = true; IO_Button_Last_Set(3, 0); break;
      case 5: IO_Feed_KeyPress(16); g_MouseX = -5; break;
      default: break;
    }
  }

  TempDirectory dir_;
  std::string path_ = dir_ / "input.rec";
};

TEST_F(RecordFile, EachStepWritesOneRecordAtTheFixedOffsets) {
  Start(true, false);
  for (int step = 0; step < 8; ++step) {
    Feed(step);
    IO_Start_Step();
  }
  IO_Quit();
  const std::string file = ReadFileBytes(path_);
  ASSERT_EQ(file.size(), 8 * IO_RECORD_SIZE);
  auto at = [&](int step, size_t offset) { return static_cast<uint8_t>(file[step * IO_RECORD_SIZE + offset]); };
  for (int step = 0; step < 8; ++step) {
    EXPECT_EQ(at(step, 2060 + 'A'), step < 2 ? 1 : 0) << step;  // held
    EXPECT_EQ(at(step, 2572 + 'A'), step == 0 ? 1 : 0) << step;  // pressed
    EXPECT_EQ(at(step, 2316 + 'A'), step == 2 ? 1 : 0) << step;  // released
    EXPECT_EQ(at(step, 2572 + 255) + at(step, 2316 + 255), step == 3 ? 2 : 0) << step;
    EXPECT_EQ(at(step, 2908), step == 1 || step == 2 ? 1 : 0) << step;  // left button held
    EXPECT_EQ(at(step, 2938), step == 3 ? 1 : 0) << step;              // released
    EXPECT_EQ(at(step, 2968), step == 1 ? 1 : 0) << step;              // pressed
    EXPECT_EQ(at(step, 2998), step == 2 ? 1 : 0) << step;              // wheel up
    EXPECT_EQ(at(step, 3008), step == 4 ? 1 : 0) << step;              // wheel down
    for (size_t spare = 3018; spare < 3026; ++spare) EXPECT_EQ(at(step, spare), 0);
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  EXPECT_EQ(Int32At(bytes + 1 * IO_RECORD_SIZE + 3026), 321);
  EXPECT_EQ(Int32At(bytes + 1 * IO_RECORD_SIZE + 3030), 77);
  EXPECT_EQ(Int32At(bytes + 5 * IO_RECORD_SIZE + 3026), -5);
  EXPECT_EQ(Int32At(bytes + 2 * IO_RECORD_SIZE + 2868), 1);      // current button: the latch's (left held)
  EXPECT_EQ(Int32At(bytes + 4 * IO_RECORD_SIZE + 2828), 3);      // last button
  EXPECT_EQ(Int32At(bytes + 5 * IO_RECORD_SIZE + 2052), 16);     // last key
  EXPECT_EQ(Int32At(bytes + 5 * IO_RECORD_SIZE + 2056), 16);     // current key
  EXPECT_EQ(at(0, 0) | at(0, 1) << 8, 'a');                      // last character
  EXPECT_EQ(at(4, 2) | at(4, 3) << 8, 'a');                      // the text: a, é
  EXPECT_EQ(at(4, 4) | at(4, 5) << 8, 0xE9);
  EXPECT_EQ(at(4, 6) | at(4, 7) << 8, 0);
}

TEST_F(RecordFile, PlaybackReproducesEveryStepThenHoldsTheLastStateWithoutEdges) {
  std::vector<Record> recorded;
  Start(true, false);
  for (int step = 0; step < 8; ++step) {
    Feed(step);
    IO_Start_Step();
    recorded.push_back(State());
  }
  IO_Quit();
  IO_Reset();

  Start(false, true);
  for (int step = 0; step < 8; ++step) {
    // Live input during playback is not seen.
    IO_Feed_KeyPress('Z');
    g_DoMouseButton = IO_MOUSE_BIT_RIGHT;
    g_MouseWheelUp = true;
    IO_Start_Step();
    EXPECT_EQ(State(), recorded[step]) << "step " << step;
    EXPECT_FALSE(IO_Key_Down('Z'));
    // The recorded pointer reaches the latched position of device 0.
    EXPECT_EQ(g_MousePosX[0], recorded[step][3026] | recorded[step][3027] << 8 | recorded[step][3028] << 16 |
                                  recorded[step][3029] << 24);
  }
  EXPECT_TRUE(IO_Key_Down(16));
  EXPECT_STREQ(IO_String_Get(), "a\xC3\xA9");
  EXPECT_EQ(IO_Button_Current_Get(0), 0);  // nothing held at the end
  EXPECT_EQ(IO_Button_Last_Get(0), 3);
  for (int step = 0; step < 3; ++step) {
    IO_Start_Step();
    EXPECT_TRUE(IO_Key_Down(16));
    for (int k = 0; k < IO_KEY_CODES; ++k) ASSERT_FALSE(IO_Key_Pressed(k) || IO_Key_Released(k)) << k;
    EXPECT_FALSE(IO_Button_Pressed(1, 0) || IO_Button_Released(1, 0) || IO_Wheel_Up(0));
    EXPECT_FALSE(IO_Key_Down('Z'));
  }
}

TEST_F(RecordFile, RecordAndPlaybackTogetherOnlyReadTheFile) {
  Record bytes(2 * IO_RECORD_SIZE, 0);
  bytes[2060 + 'Q'] = bytes[IO_RECORD_SIZE + 2060 + 'Q'] = 1;
  dir_.WriteFile("input.rec", std::string(bytes.begin(), bytes.end()));
  Start(true, true);
  EXPECT_FALSE(g_IO_Record);
  for (int step = 0; step < 4; ++step) IO_Start_Step();
  EXPECT_TRUE(IO_Key_Down('Q'));
  IO_Quit();
  EXPECT_EQ(ReadFileBytes(path_), std::string(bytes.begin(), bytes.end()));
}

TEST_F(RecordFile, AShortRecordLeavesTheFieldsItDoesNotHoldUnchanged) {
  Record first(IO_RECORD_SIZE, 0);
  first[2060 + 'K'] = 1;
  first[3026] = 40;
  Record shortOne = {'x', 0, 'y', 0, 'z', 0};  // the last character and a cut-off text
  std::string file(first.begin(), first.end());
  file.append(shortOne.begin(), shortOne.end());
  dir_.WriteFile("input.rec", file);
  Start(false, true);
  IO_Start_Step();
  EXPECT_EQ(g_MousePosX[0], 40);
  IO_Start_Step();
  EXPECT_EQ(IO_Char_Last_Get(), 'x');
  EXPECT_STREQ(IO_String_Get(), "") << "a field cut off is not taken";
  EXPECT_TRUE(IO_Key_Down('K'));
  EXPECT_EQ(g_MousePosX[0], 40);
  _IO_LastChar = 0;
  IO_Start_Step();  // past the end: nothing more is read
  EXPECT_EQ(IO_Char_Last_Get(), 0);
}

TEST_F(RecordFile, APlayedBackTextWithoutTerminatorEndsAtItsLastUnit) {
  Record bytes(IO_RECORD_SIZE, 0);
  for (int unit = 0; unit < IO_INPUT_STRING_UNITS; ++unit) bytes[2 + 2 * unit] = 'w';
  dir_.WriteFile("input.rec", std::string(bytes.begin(), bytes.end()));
  Start(false, true);
  IO_Start_Step();
  EXPECT_EQ(_IO_InputString[IO_INPUT_STRING_MAX], 0);
  EXPECT_EQ(std::string(IO_String_Get()), std::string(IO_INPUT_STRING_MAX, 'w'));
}

TEST_F(RecordFile, AFileThatCannotBeOpenedIsNamedAndPlaybackStillIgnoresLiveInput) {
  const struct {
    bool record, playback;
    const char* line;
  } cases[] = {{true, false, "Unable to open the input record file \""},
               {false, true, "Unable to open the input playback file \""}};
  for (const auto& c : cases) {
    ConsoleRecording console;
    path_ = dir_ / "missing/input.rec";
    Start(c.record, c.playback);
    EXPECT_EQ(g_hIOFile, nullptr);
    EXPECT_EQ(console.debug.All(), c.line + path_ + "\"\n");
    IO_Feed_KeyPress('A');
    IO_Start_Step();
    EXPECT_EQ(IO_Key_Down('A'), c.record);
    IO_Quit();
    IO_Reset();
  }
}

}  // namespace
