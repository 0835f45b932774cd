/*
 * Writes PATH and TMLN. Path records hold their control points inline, three floats each. Time
 * line records hold step/offset pairs inline. Each moment's action records and their pointer list
 * are written before the record, and a moment without actions gets kNone.
 */
#include "datafile/paths.h"

#include "datafile/objects.h"

namespace datafile {

Handle WritePaths(Writer& w, const std::vector<std::optional<PathDesc>>& paths) {
  return WriteTableChunk(w, "PATH", paths, [&w](Handle chunk, const PathDesc& p) {
    const Handle name = p.name ? w.Text(chunk, *p.name) : kNone;
    const Handle record = w.Piece(chunk);
    auto r = w.At(record);
    // The point count is followed by 12 bytes per point.
    r.Offset(name).S32(p.kind).S32(p.closed).S32(p.precision).U32(static_cast<uint32_t>(p.points.size()));
    for (const PathPointDesc& point : p.points) r.F32(point.x).F32(point.y).F32(point.speed);
    return record;
  });
}

Handle WriteTimeLines(Writer& w, const std::vector<std::optional<TimeLineDesc>>& lines) {
  return WriteTableChunk(w, "TMLN", lines, [&w](Handle chunk, const TimeLineDesc& line) {
    // Event records first: the record refers to them.
    std::vector<Handle> events;
    for (const MomentDesc& m : line.moments)
      events.push_back(m.actions ? w.PointerList(chunk, WriteActionRecords(w, chunk, *m.actions)) : kNone);
    const Handle name = line.name ? w.Text(chunk, *line.name) : kNone;
    const Handle record = w.Piece(chunk);
    auto r = w.At(record);
    r.Offset(name).U32(static_cast<uint32_t>(line.moments.size()));
    // events runs parallel to moments, so entry i pairs step i with its list.
    for (size_t i = 0; i < line.moments.size(); ++i) r.S32(line.moments[i].step).Offset(events[i]);
    return record;
  });
}

}  // namespace datafile
