#pragma once
// The game the transition tests and the trace runner's golden trace run: objects A (handlers for create,
// pre-create, the three steps, alarm 0, Game Start, Room Start, Room End and Game End), P (persistent: create,
// Room Start) and G (the gate: moves the game on), room 0 holding a1 (pre-create and creation code), p1 and
// g1 with creation code, room 1 holding a2 (creation code) and a placed instance with p1's id (creation
// code) with creation code. Code names carry the trace runner's actions (tools/trace_runner).
#include <cstdint>
#include <string>
#include <optional>
#include <vector>

#include "datafile/chunks.h"
#include "datafile/objects.h"
#include "datafile/rooms.h"
#include "datafile/writer.h"

// What G does: its step moves to room 1, its create does, its step restarts the game, or nothing.
enum class Gate { StepGoto, CreateGoto, StepRestart, None };

struct TraceGameOptions {
  Gate gate = Gate::StepGoto;
  bool room0Persistent = false;
  // Room 1 also holds h1 of object H, whose step goes back to room 0.
  bool backToRoom0 = false;
  // Room 0's creation code asks for a room that does not exist (a reported error).
  bool room0CodeFails = false;
};

// Code indices of the game's event code.
enum TraceCode : int {
  kACreate, kAPreCreate, kABeginStep, kAStep, kAEndStep, kAAlarm0, kAGameStart, kARoomStart, kARoomEnd,
  kAGameEnd, kPCreate, kPRoomStart, kGate, kA1Creation, kRoom0Creation, kA2Creation, kRoom1Creation,
  kPlacedP1Creation, kA1PreCreation, kHStep, kTraceCodeCount
};

// Instance ids.
constexpr int kA1 = 100001, kP1 = 100002, kG1 = 100003, kA2 = 100004, kH1 = 100005;

inline std::vector<datafile::CodeDesc> TraceCodes(const TraceGameOptions& o) {
  const char* gate = o.gate == Gate::StepRestart ? "G_Step__restart"
                     : o.gate == Gate::None       ? "G_Nothing"
                                                  : "G__goto_1";
  const std::vector<std::string> names = {
      "A_Create__alarm0_1", "A_PreCreate", "A_BeginStep", "A_Step", "A_EndStep", "A_Alarm0", "A_GameStart",
      "A_RoomStart", "A_RoomEnd", "A_GameEnd", "P_Create", "P_RoomStart", gate, "a1_creation",
      o.room0CodeFails ? "room0_creation__goto_9" : "room0_creation", "a2_creation", "room1_creation", "placed_p1_creation", "a1_precreation",
      "H_Step__goto_0"};
  std::vector<datafile::CodeDesc> codes;
  for (const std::string& n : names) codes.push_back(datafile::CodeDesc{n, {0}});
  return codes;
}

inline std::vector<std::optional<datafile::ObjectDesc>> TraceObjects(const TraceGameOptions& o) {
  using datafile::EventDesc;
  using datafile::ObjectDesc;
  auto events = [](std::initializer_list<std::pair<int, EventDesc>> list) {
    std::vector<std::vector<EventDesc>> byType(15);
    for (const auto& [type, e] : list) byType[type].push_back(e);
    return byType;
  };
  ObjectDesc a;
  a.name = "A";
  a.events = events({{0, {0, {kACreate}}}, {14, {0, {kAPreCreate}}}, {3, {1, {kABeginStep}}},
                     {3, {0, {kAStep}}}, {3, {2, {kAEndStep}}}, {2, {0, {kAAlarm0}}},
                     {7, {2, {kAGameStart}}}, {7, {4, {kARoomStart}}}, {7, {5, {kARoomEnd}}},
                     {7, {3, {kAGameEnd}}}});
  ObjectDesc p;
  p.name = "P";
  p.persistent = 1;
  p.events = events({{0, {0, {kPCreate}}}, {7, {4, {kPRoomStart}}}});
  ObjectDesc g;
  g.name = "G";
  g.events = events({{o.gate == Gate::CreateGoto ? 0 : 3, {0, {kGate}}}});
  ObjectDesc h;
  h.name = "H";
  h.events = events({{3, {0, {kHStep}}}});
  return {a, p, g, h};
}

inline std::vector<std::optional<datafile::RoomDesc>> TraceRooms(const TraceGameOptions& o) {
  datafile::RoomDesc room0;
  room0.name = "room0";
  room0.persistent = o.room0Persistent ? 1 : 0;
  room0.code = kRoom0Creation;
  room0.instances = {{10, 10, 0, kA1, kA1Creation}, {20, 10, 1, kP1}, {30, 10, 2, kG1}};
  room0.instances[0].preCode = kA1PreCreation;
  datafile::RoomDesc room1;
  room1.name = "room1";
  room1.code = kRoom1Creation;
  room1.instances = {{10, 20, 0, kA2, kA2Creation}, {20, 20, 1, kP1, kPlacedP1Creation}};
  if (o.backToRoom0) room1.instances.push_back({30, 20, 3, kH1});
  return {room0, room1};
}

// The whole file: header (room order 0, 1; ids from 100000), code, objects and rooms.
inline std::vector<uint8_t> TraceGameFile(const TraceGameOptions& o = {}) {
  datafile::Writer w;
  datafile::HeaderDesc header;
  header.maxInstanceId = 100005;
  header.roomOrder = {0, 1};
  datafile::WriteHeader(w, header);
  w.SetCodeCount(kTraceCodeCount);
  datafile::WriteCode(w, TraceCodes(o), true);
  datafile::WriteObjects(w, TraceObjects(o), header.version);
  datafile::WriteRooms(w, TraceRooms(o), header.version);
  return w.Finish();
}
