#pragma once
// Meteorax played to its end by a program: the built game.ios run in process (tests/game/game_world.h), keys
// fed as synthetic SDL key events through the host's keyboard handler, and the keys of each next step chosen
// from the instances the previous step left. The win plan turns the ship toward the nearest rock, leading it,
// and fires every other step; the lose plan never fires and thrusts the ship into the nearest rock. Every
// step leaves one trace line (room, score, lives, instances per object, the music playing), so a playback
// run can be compared with its recording step for step. Nothing here reads the clock: runs count steps.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_world.h"
#include "gfx/gl_info.h"
#include "host/sdl_input.h"
#include "input/input_lifecycle.h"
#include "runner/run/run_state.h"
#include "support/temp_directory.h"

namespace play {

// The built game's data file and where the runs leave their files.
inline std::string BuiltGameFile() { return std::string(MX_BUNDLE_DIR) + "/Contents/Resources/game.ios"; }
inline std::string OutputFolder(const std::string& run) {
  const std::string folder = std::string(MX_PLAY_OUTPUT_DIR) + "/" + run + "/";
  std::string cmd = "mkdir -p '" + folder + "'";
  if (system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot make " << folder;
  return folder;
}

// One step as the game left it.
struct StepTrace {
  int room = -1, score = 0, lives = 0;
  int counts[meteorax::kObjectCount] = {};
  // Bits of the looping sounds playing (music: 0 play, 2 lose, 3 title, 4 win). The one-shot sounds end by
  // the mixer's clock, not by steps, so they are left out.
  int music = 0;
  bool operator==(const StepTrace&) const = default;
  std::string Line() const {
    char line[160];
    snprintf(line, sizeof line, "room %d score %d lives %d ships %d rocks %d lasers %d debris %d games %d music %d",
             room, score, lives, counts[0], counts[1], counts[2], counts[3], counts[4], music);
    return line;
  }
};

enum class Plan { kWin, kLose };

// The engine keys the driver uses and their scancodes.
struct KeyBinding {
  int code;
  SDL_Scancode scancode;
  SDL_Keycode sym;
};
constexpr KeyBinding kKeys[] = {{13, SDL_SCANCODE_RETURN, SDLK_RETURN}, {32, SDL_SCANCODE_SPACE, SDLK_SPACE},
                                {37, SDL_SCANCODE_LEFT, SDLK_LEFT},     {38, SDL_SCANCODE_UP, SDLK_UP},
                                {39, SDL_SCANCODE_RIGHT, SDLK_RIGHT},   {40, SDL_SCANCODE_DOWN, SDLK_DOWN}};

inline void PushKey(const KeyBinding& key, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = key.scancode;
  event.key.keysym.sym = key.sym;
  HostInput_HandleEvent(event, HostViewSize{768, 768, 768, 768});
}

// Steps spent on the title and end screens before Enter, and after the restart before the run ends.
constexpr int kTitleSteps = 30;
constexpr int kEndScreenSteps = 40;
constexpr int kAfterRestartSteps = 20;

class PlayThroughWorld : public GameWorld {
 protected:
  struct Run {
    std::vector<StepTrace> trace;
    bool finished = false;  // back in the title room after the end screen's Enter
  };

  void SetUp() override {
    GameWorld::SetUp();
    gameBytes_ = ReadFileBytes(BuiltGameFile());
    ASSERT_FALSE(gameBytes_.empty()) << "no built game at " << BuiltGameFile();
  }
  void TearDown() override {
    ReleaseAll();
    GameWorld::TearDown();
  }

  // Each run starts with the input a fresh process has: no key held in the host's feed from an earlier run.
  void StartBuilt(const std::string& switches) {
    IO_Reset();
    StartEngineOn(std::vector<uint8_t>(gameBytes_.begin(), gameBytes_.end()), InitLLVM, switches);
  }

  static StepTrace Observe() {
    StepTrace t;
    t.room = Current_Room;
    CInstance* game = Controller();
    if (game != nullptr) {
      t.score = static_cast<int>(Field(game, "score"));
      t.lives = static_cast<int>(Field(game, "lives"));
    }
    for (int o = 0; o < meteorax::kObjectCount; ++o) t.counts[o] = static_cast<int>(Instances(o).size());
    for (int s : {meteorax::kSoundPlayMusic, meteorax::kSoundLoseMusic, meteorax::kSoundTitleMusic,
                  meteorax::kSoundWinMusic})
      if (!Voices(s).empty()) t.music |= 1 << s;
    return t;
  }

  // The recording run: the driver plays `plan` with "-record `file`", drawing nothing, for at most `budget`
  // steps. Ends when the game is back in the title room after its end screen.
  Run Record(Plan plan, const std::string& file, int budget) {
    const bool hadContext = GL_HasCurrentContext();
    GL_SetContextCurrent(false);  // the recording run draws nothing
    Run run;
    StartBuilt("-record \"" + file + "\"");
    held_.clear();
    spaceUp_ = true;
    int sinceRoomChange = 0, lastRoom = Current_Room;
    bool ended = false;  // an end screen was seen
    for (int step = 0; step < budget && Run_Running; ++step) {
      std::set<int> want;
      const int room = Current_Room;
      if (room == meteorax::kRoomTitle) {
        if (sinceRoomChange == (ended ? kAfterRestartSteps : kTitleSteps)) {
          if (ended) {
            run.finished = true;
            break;
          }
          want.insert(13);
        }
      } else if (room == meteorax::kRoomPlay) {
        want = Steer(plan);
      } else {
        ended = true;
        if (sinceRoomChange == kEndScreenSteps) want.insert(13);
      }
      Hold(want);
      Frame();
      run.trace.push_back(Observe());
      if (Current_Room != lastRoom) {
        lastRoom = Current_Room;
        sinceRoomChange = 0;
      } else {
        ++sinceRoomChange;
      }
    }
    ReleaseAll();
    StopEngine();
    GL_SetContextCurrent(hadContext);
    return run;
  }

  // The playback run: "-playback `file`" with no live input for `steps` steps; `after` sees each step's index
  // once its frame is done. Draws when a context is current.
  template <typename After>
  std::vector<StepTrace> Playback(const std::string& file, int steps, After after) {
    std::vector<StepTrace> trace;
    StartBuilt("-playback \"" + file + "\"");
    for (int step = 0; step < steps && Run_Running; ++step) {
      Frame();
      trace.push_back(Observe());
      after(step);
    }
    StopEngine();
    return trace;
  }

  // Keys for the next step in the play room.
  std::set<int> Steer(Plan plan) {
    std::set<int> want;
    const std::vector<CInstance*> ships = Instances(meteorax::kObjectShip);
    if (ships.empty()) return want;
    CInstance* ship = ships[0];
    const double sx = Field(ship, "x"), sy = Field(ship, "y"), angle = Field(ship, "image_angle");
    double best = 1e18, aim = angle;
    for (CInstance* rock : Instances(meteorax::kObjectRock)) {
      const double dx = Field(rock, "x") - sx, dy = Field(rock, "y") - sy;
      const double d2 = dx * dx + dy * dy;
      if (d2 >= best) continue;
      best = d2;
      double tx = dx, ty = dy;
      if (plan == Plan::kWin) {
        // Lead the rock: the time t at which a laser of speed 8 meets it, |d + v t| = 8 t.
        const double vx = Field(rock, "hspeed"), vy = Field(rock, "vspeed");
        const double a = vx * vx + vy * vy - 64.0, b = 2.0 * (dx * vx + dy * vy), c = d2;
        const double disc = b * b - 4.0 * a * c;
        if (disc >= 0.0 && a < 0.0) {
          const double t = (-b - std::sqrt(disc)) / (2.0 * a);
          if (t > 0.0) {
            tx = dx + vx * t;
            ty = dy + vy * t;
          }
        }
      }
      aim = std::atan2(-ty, tx) * 180.0 / M_PI;
    }
    double diff = std::fmod(aim - angle, 360.0);
    if (diff > 180.0) diff -= 360.0;
    if (diff < -180.0) diff += 360.0;
    if (diff > 2.0) want.insert(37);
    if (diff < -2.0) want.insert(39);
    if (plan == Plan::kWin) {
      // Space pressed every other step: pressed is an edge, so it is released in between.
      if (spaceUp_) want.insert(32);
      spaceUp_ = !spaceUp_;
    } else if (std::fabs(diff) < 20.0) {
      want.insert(38);
    }
    return want;
  }

  void Hold(const std::set<int>& want) {
    for (const KeyBinding& key : kKeys) {
      const bool down = want.count(key.code) != 0, was = held_.count(key.code) != 0;
      if (down != was) PushKey(key, down);
    }
    held_ = want;
  }
  void ReleaseAll() { Hold({}); }

  // Writes the trace, one line a step, to `path`.
  static void WriteTrace(const std::string& path, const std::vector<StepTrace>& trace) {
    std::ofstream out(path);
    for (size_t i = 0; i < trace.size(); ++i) out << i << ' ' << trace[i].Line() << '\n';
  }

  std::string gameBytes_;
  std::set<int> held_;
  bool spaceUp_ = true;
};

// The rooms a trace passes through, each once per visit.
inline std::vector<int> RoomsVisited(const std::vector<StepTrace>& trace, int firstRoom = 0) {
  std::vector<int> rooms = {firstRoom};
  for (const StepTrace& t : trace)
    if (t.room != rooms.back()) rooms.push_back(t.room);
  return rooms;
}

}  // namespace play
