#pragma once
// Writers of the paths chunk "PATH" and the time lines chunk "TMLN": tables of records by index (absent
// entries give offset 0). A path record is its name, kind, closed flag, precision and control points; a time
// line record is its name and its moments, each a step and the offset of an event record (the action count
// and action offsets the runner's event reader takes; none gives offset 0).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafile/writer.h"

namespace datafile {

struct PathPointDesc {
  float x = 0, y = 0, speed = 100;
};

struct PathDesc {
  std::optional<std::string> name;  // none: name offset 0
  int32_t kind = 0;
  int32_t closed = 0;
  int32_t precision = 4;
  std::vector<PathPointDesc> points;
};

struct MomentDesc {
  int32_t step = 0;
  std::optional<std::vector<int32_t>> actions;  // code index per action record; none: event offset 0
};

struct TimeLineDesc {
  std::optional<std::string> name;  // none: name offset 0
  std::vector<MomentDesc> moments;  // written in this order (the runner keeps it)
};

Handle WritePaths(Writer& w, const std::vector<std::optional<PathDesc>>& paths);
// Action code indices are checked against the writer's code count at Finish().
Handle WriteTimeLines(Writer& w, const std::vector<std::optional<TimeLineDesc>>& lines);

}  // namespace datafile
