#pragma once
// Writer of the objects chunk "OBJT": a table of object records by index (absent objects give offset 0),
// each record with its fields, the physics block by file version and its event block (per event type a list
// of event records, each an event number and action records whose code index is the word at +32).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datafile/writer.h"

namespace datafile {

struct EventDesc {
  int32_t number = 0;
  std::vector<int32_t> actions;  // code index of each 36-byte action record; the runner runs the first
};

struct ObjectDesc {
  std::string name;
  int32_t sprite = -1;
  int32_t visible = 1;
  int32_t solid = 0;
  int32_t depth = 0;
  int32_t persistent = 0;
  int32_t parent = -1;
  int32_t mask = -1;
  // File version 6 and later.
  int32_t physics = 0;
  int32_t sensor = 0;
  int32_t shape = 1;
  float density = 0.5f;
  float restitution = 0.1f;
  int32_t group = 0;
  float linearDamping = 0.1f;
  float angularDamping = 0.1f;
  std::vector<std::pair<float, float>> points{};
  // File version 9 and later.
  float friction = 0.2f;
  int32_t awake = 1;
  int32_t kinematic = 0;
  // events[t] holds the handlers of event type t.
  std::vector<std::vector<EventDesc>> events{};
};

// Writes one 36-byte action record per code index into `chunk` (code index at +32, checked at Finish()) and
// returns their handles, for the pointer list of an event record.
std::vector<Handle> WriteActionRecords(Writer& w, Handle chunk, const std::vector<int32_t>& codes);

// Writes "OBJT" for a file of `version` (the header's). Action code indices are checked against the writer's
// code count at Finish().
Handle WriteObjects(Writer& w, const std::vector<std::optional<ObjectDesc>>& objects, int version);

}  // namespace datafile
