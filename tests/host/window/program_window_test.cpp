// The program itself in its window (under xvfb-run): a game of one empty room starts and runs, and a SIGTERM
// (which SDL turns into a quit) ends the game once with exit status 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "datafile/chunks.h"
#include "datafile/rooms.h"
#include "support/program_run.h"
#include "support/temp_directory.h"

namespace {

std::string OneEmptyRoomGame() {
  datafile::Writer w;
  datafile::HeaderDesc header;
  header.roomOrder = {0};
  datafile::WriteHeader(w, header);
  datafile::RoomDesc room;
  room.name = "room0";
  datafile::WriteRooms(w, {room}, header.version);
  const std::vector<uint8_t> bytes = w.Finish();
  return {bytes.begin(), bytes.end()};
}

TEST(ProgramWindowTest, AGameRunsInTheWindowUntilSigtermEndsItOnce) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  TempDirectory dir;
  dir.WriteFile("game.ios", OneEmptyRoomGame());
  const std::string log = dir / "out.txt";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FILE* out = freopen(log.c_str(), "w", stdout);
    if (out == nullptr || dup2(fileno(stdout), 2) < 0) _exit(120);
    const std::string game = dir / "game.ios";
    execl(MX_METEORAX_EXE, MX_METEORAX_EXE, "-game", game.c_str(), static_cast<char*>(nullptr));
    _exit(121);
  }
  const bool running =
      WaitFor([&] { return ReadFileBytes(log).find("Entering main loop.") != std::string::npos; }, 120);
  // A few frames of the running state before the signal.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(child, SIGTERM);
  int status = -1;
  const bool ended = WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 60);
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  const std::string output = ReadFileBytes(log);
  EXPECT_TRUE(running) << output;
  ASSERT_TRUE(ended) << output;
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  const size_t end = output.find("Ending the game\n");
  EXPECT_NE(end, std::string::npos) << output;
  EXPECT_EQ(output.find("Ending the game\n", end + 1), std::string::npos) << "the game ends once";
}

}  // namespace
