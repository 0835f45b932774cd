// The built program in its window (under xvfb-run): the lose play-through is recorded in process by the driver
// (tests/game/play_driver.h), then the bundle's executable plays it back from its own game.ios in a 768 x 768
// window with the sound system on SDL's dummy driver, runs until the test ends it, and reports no error.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "game/play_driver.h"
#include "support/program_run.h"

namespace {

class MeteoraxWindow : public play::PlayThroughWorld {};

TEST_F(MeteoraxWindow, TheBundlePlaysTheLoseRecordInItsWindowUntilItIsStopped) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  const std::string folder = play::OutputFolder("window");
  const Run run = Record(play::Plan::kLose, folder + "record.bin", 1100);
  ASSERT_TRUE(run.finished);
  const std::string log = folder + "out.txt";
  remove(log.c_str());  // a previous run's output must not count as this one's
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FILE* out = freopen(log.c_str(), "w", stdout);
    if (out == nullptr || dup2(fileno(stdout), 2) < 0) _exit(120);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string record = folder + "record.bin";
    execl(MX_METEORAX_EXE, MX_METEORAX_EXE, "-playback", record.c_str(), static_cast<char*>(nullptr));
    _exit(121);
  }
  const bool running =
      WaitFor([&] { return ReadFileBytes(log).find("Entering main loop.") != std::string::npos; }, 120);
  // Some frames of the play-back before the test stops it; the program must still be running then.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  int status = -1;
  const bool exitedEarly = waitpid(child, &status, WNOHANG) == child;
  if (!exitedEarly) kill(child, SIGTERM);
  const bool ended = exitedEarly || WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 60);
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  const std::string output = ReadFileBytes(log);
  EXPECT_TRUE(running) << output;
  EXPECT_FALSE(exitedEarly) << output;
  ASSERT_TRUE(ended) << output;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // Started without "-game", the program reads game.ios from its bundle's Resources; the first room's size
  // makes the window.
  EXPECT_NE(output.find("requested file - game.ios"), std::string::npos) << output;
  EXPECT_NE(output.find("window width = 768.000000, window height = 768.000000"), std::string::npos) << output;
  EXPECT_NE(output.find("Ending the game\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
  EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}

}  // namespace
