/*
 * Tests how console output is routed. Text goes to stdout unless g_fInhibitDefaultOutput is set.
 * It is also appended to a log file when the console's output switch and file name are set, and
 * copied to the debug buffer when g_bSendDebuggerOutput is set. These switches are process-wide
 * globals, so TearDown turns them all off and clears the buffer after every test.
 */
#include "core/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/debug_buffer.h"

namespace {
// Restores the output switches after each test; the log file lives in the test's temporary folder.
class Console : public testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own log name, and any leftover file is removed first, so appending always
    // starts from an empty log.
    path_ = testing::TempDir() + "console_test_" +
            testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
    std::remove(path_.c_str());
    Debug_ClearBufferedOutput();
  }
  void TearDown() override {
    g_fInhibitDefaultOutput = false;
    g_bSendDebuggerOutput = false;
    g_DebugConsoleOutput = false;
    g_DebugConsoleOutputFileName = nullptr;
    Debug_ClearBufferedOutput();
    std::remove(path_.c_str());
  }
  void LogTo(const std::string& path) {
    g_DebugConsoleOutput = true;
    g_DebugConsoleOutputFileName = path.c_str();
  }
  std::string ReadLog() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string path_;
};
}  // namespace

// Start-up output through init_csol is dropped both on screen and in the log, even while logging
// is switched on.
TEST_F(Console, DebugAndReleaseConsolesAreOneObject) {
  EXPECT_EQ(dbg_csol, rel_csol);
  EXPECT_TRUE(dbg_csol->Create(L"title", true));
  LogTo(path_);
  testing::internal::CaptureStdout();
  init_csol->Output("start-up %d\n", 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(ReadLog(), "") << "start-up messages are discarded";
}

// The screen receives all 5000 characters. The log and the debug buffer keep only the first 4095,
// and placing 'y' at index 4094 makes that the last character kept, which pins the cut to an exact
// position.
TEST_F(Console, LongMessageIsWholeOnScreenAndCutInFileAndDebugger) {
  std::string text(5000, 'x');
  text[4094] = 'y';
  LogTo(path_);
  g_bSendDebuggerOutput = true;
  testing::internal::CaptureStdout();
  dbg_csol->Output("%s", text.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), text);
  EXPECT_EQ(ReadLog(), text.substr(0, 4095));
  EXPECT_EQ(std::string(Debug_GetBufferedOutput()), text.substr(0, 4095));
}

// The log is opened for appending, so "old line" survives. Output through rel_csol and dbg_csol
// lands in the same file.
TEST_F(Console, LogFileIsAppendedTo) {
  {
    std::ofstream old(path_);
    old << "old line\n";
  }
  LogTo(path_);
  testing::internal::CaptureStdout();
  rel_csol->Output("first %d\n", 1);
  dbg_csol->Output("second\n");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(ReadLog(), "old line\nfirst 1\nsecond\n");
}

// Formatting happens once, on "%s", so format sequences inside the argument text are not
// interpreted a second time.
TEST_F(Console, PercentInDataIsPrintedLiterally) {
  LogTo(path_);
  testing::internal::CaptureStdout();
  dbg_csol->Output("%s", "100% done %d %s %n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "100% done %d %s %n");
  EXPECT_EQ(ReadLog(), "100% done %d %s %n");
}

// A log path whose folders do not exist must not stop the screen output.
TEST_F(Console, UnopenableLogFileDoesNotStopOutput) {
  std::string bad = testing::TempDir() + "no_such_folder/x/console.log";
  LogTo(bad);
  testing::internal::CaptureStdout();
  dbg_csol->Output("still %s\n", "here");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "still here\n");
}

// Inhibiting only silences stdout; the log and the debug buffer still receive the text. A null
// message adds nothing to either.
TEST_F(Console, InhibitedOutputStillReachesFileAndDebugger) {
  LogTo(path_);
  g_fInhibitDefaultOutput = true;
  g_bSendDebuggerOutput = true;
  testing::internal::CaptureStdout();
  dbg_csol->Output("quiet %d\n", 7);
  dbg_csol->Output(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(ReadLog(), "quiet 7\n");
  EXPECT_STREQ(Debug_GetBufferedOutput(), "quiet 7\n");
}

// With every switch left at its default, only stdout gets the text.
TEST_F(Console, NothingIsCopiedWhileSwitchesAreOff) {
  testing::internal::CaptureStdout();
  dbg_csol->Output("plain\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "plain\n");
  EXPECT_EQ(Debug_GetBufferedOutputLength(), 0);
  EXPECT_EQ(ReadLog(), "");
}

// A console built with false reads g_ConsoleOutput and g_ConsoleOutputFileName instead of the
// debug pair. The ".debug" file must never appear. TearDown does not reset these two switches, so
// they are cleared here, before the checks.
TEST_F(Console, ConsoleWithoutDebugMarkUsesTheOutputFile) {
  TConsole plain(false);
  LogTo(path_ + ".debug");  // ignored by a console without the debug mark
  g_ConsoleOutput = true;
  g_ConsoleOutputFileName = path_.c_str();
  testing::internal::CaptureStdout();
  plain.Output("plain %s\n", "console");
  testing::internal::GetCapturedStdout();
  g_ConsoleOutput = false;
  g_ConsoleOutputFileName = nullptr;
  EXPECT_EQ(ReadLog(), "plain console\n");
  std::ifstream debug(path_ + ".debug");
  EXPECT_FALSE(debug.good());
}
