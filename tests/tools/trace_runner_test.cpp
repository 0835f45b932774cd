// trace-runner started on written games: the event trace of a whole run against its golden copy, and a
// headless run that ends right after the first room's creation code with the game's return code.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datafile/chunks.h"
#include "host/sdl_input.h"
#include "input/input_lifecycle.h"
#include "runner/run/startup_flags.h"
#include "support/program_run.h"
#include "support/temp_directory.h"
#include "support/trace_game.h"

namespace {

struct Trace {
  std::vector<std::string> lines;  // the "code ..." lines, in order
  int status = -1;
};

// Runs trace-runner on the bytes with the given switches. Leak checking is off in the child: a headless run
// leaves the process from inside the game.
Trace RunTrace(const std::vector<uint8_t>& bytes, const std::string& switches) {
  TempDirectory dir;
  dir.WriteFile("game.ios", std::string(bytes.begin(), bytes.end()));
  const ProgramRun run = RunProgram("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " +
                                    std::string(MX_TRACE_RUNNER) + " -game " + dir / "game.ios" + " " + switches +
                                    " 2>/dev/null");
  Trace trace;
  trace.status = run.status;
  std::istringstream out(run.out);
  for (std::string line; std::getline(out, line);)
    if (line.rfind("code ", 0) == 0 || line.rfind("input: ", 0) == 0) trace.lines.push_back(line);
  return trace;
}

TEST(TraceRunner, AGameWithoutRoomsRunsAndEndsQuietly) {
  datafile::Writer w;
  datafile::WriteHeader(w, datafile::HeaderDesc{});
  const Trace trace = RunTrace(w.Finish(), "-steps 2");
  EXPECT_EQ(trace.status, 0);
  EXPECT_TRUE(trace.lines.empty());
}

std::vector<std::string> Golden(const char* name = "trace_golden.txt") {
  std::ifstream file(std::string(MX_FIXTURES_DIR) + "/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

TEST(TraceRunner, GoldenTraceOfAWholeRun) {
  const Trace trace = RunTrace(TraceGameFile(), "-steps 3");
  EXPECT_EQ(trace.status, 0);
  EXPECT_EQ(trace.lines, Golden());
}

TEST(TraceRunner, HeadlessEndsAfterTheFirstRoomsCreationCode) {
  const struct {
    bool fails;
    int status;  // the game's return code: 1 after a reported error
  } cases[] = {{false, 0}, {true, 1}};
  for (const auto& c : cases) {
    TraceGameOptions options;
    options.room0CodeFails = c.fails;
    const Trace trace = RunTrace(TraceGameFile(options), "-headless");
    EXPECT_EQ(trace.status, c.status);
    // The start of a whole run up to the room's creation code, then nothing (no Room Start).
    const std::vector<std::string> golden = Golden();
    ASSERT_FALSE(trace.lines.empty());
    EXPECT_EQ(trace.lines.back().rfind("code " + std::to_string(kRoom0Creation) + ":", 0), 0u) << trace.lines.back();
    ASSERT_LE(trace.lines.size(), golden.size());
    EXPECT_TRUE(std::equal(trace.lines.begin(), trace.lines.end(), golden.begin()));
  }
}

// A game of one object I in one room: its step prints the step's latched input, and it has the key press and
// release events of A, the global left press and the wheel-up event (logged once their dispatch exists).
std::vector<uint8_t> InputTraceGame() {
  using datafile::EventDesc;
  datafile::Writer w;
  datafile::HeaderDesc header;
  header.maxInstanceId = 100001;
  header.roomOrder = {0};
  datafile::WriteHeader(w, header);
  const std::vector<std::string> names = {"I_Step__input", "I_KeyPressA", "I_KeyReleaseA", "I_GlobalPress",
                                          "I_WheelUp"};
  std::vector<datafile::CodeDesc> codes;
  for (const std::string& n : names) codes.push_back(datafile::CodeDesc{n, {0}});
  w.SetCodeCount(static_cast<int32_t>(codes.size()));
  datafile::WriteCode(w, codes, true);
  datafile::ObjectDesc object;
  object.name = "I";
  object.events.resize(15);
  object.events[3] = {EventDesc{0, {0}}};
  object.events[9] = {EventDesc{'A', {1}}};
  object.events[10] = {EventDesc{'A', {2}}};
  object.events[6] = {EventDesc{12, {3}}, EventDesc{60, {4}}};
  datafile::WriteObjects(w, {object}, header.version);
  datafile::RoomDesc room;
  room.name = "room0";
  room.instances = {{10, 10, 0, 100001}};
  datafile::WriteRooms(w, {room}, header.version);
  return w.Finish();
}

SDL_Event Key(Uint32 type, SDL_Scancode scancode) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = scancode;
  return e;
}

// Records eight steps of synthetic window events through the host's handlers and the latch.
void RecordInput(const std::string& path) {
  StartupFlags_Reset();
  IO_Reset();
  HostInput_Reset();
  g_IO_Record = true;
  g_pIO_RecordFileName = path;
  IO_Init();
  const HostViewSize view{400, 300, 800, 600};
  for (int step = 0; step < 8; ++step) {
    std::vector<SDL_Event> events;
    SDL_Event e{};
    switch (step) {
      case 1:
        events.push_back(Key(SDL_KEYDOWN, SDL_SCANCODE_A));
        e.type = SDL_TEXTINPUT;
        std::strcpy(e.text.text, "a");
        events.push_back(e);
        break;
      case 3:
        events.push_back(Key(SDL_KEYUP, SDL_SCANCODE_A));
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 100;
        e.motion.y = 50;
        events.push_back(e);
        e = {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 100;
        e.button.y = 50;
        events.push_back(e);
        break;
      case 4:
        e.type = SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 120;
        e.button.y = 60;
        events.push_back(e);
        e = {};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = 1;
        events.push_back(e);
        break;
      case 5:
        events.push_back(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
        events.push_back(Key(SDL_KEYUP, SDL_SCANCODE_SPACE));
        break;
      default: break;
    }
    for (const SDL_Event& event : events) HostInput_HandleEvent(event, view);
    IO_Start_Step();
  }
  IO_Quit();
  IO_Reset();
  StartupFlags_Reset();
  g_pIO_RecordFileName.clear();
}

TEST(TraceRunner, PlaybackOfRecordedWindowEventsDrivesTheRunAtTheRecordedSteps) {
  TempDirectory dir;
  const std::string record = dir / "input.rec";
  RecordInput(record);
  const std::string recorded = ReadFileBytes(record);
  ASSERT_EQ(recorded.size(), 8u * 3034u);
  const Trace first = RunTrace(InputTraceGame(), "-steps 8 -playback " + record);
  const Trace second = RunTrace(InputTraceGame(), "-steps 8 -playback " + record);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.lines, Golden("trace_input_golden.txt"));
  EXPECT_EQ(second.lines, first.lines);
  EXPECT_EQ(ReadFileBytes(record), recorded) << "playback only reads the file";
}

}  // namespace
