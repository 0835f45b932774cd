// Built-in instance variables of the path and time line, and the game values registered with the instance
// variables (async_load, event_data, display_aa, delta_time, webgl_enabled). The getters read the defaults
// of a new record while the instance has none; the setters make the record first.
#include "runner/instance/builtin_instance_access.h"
#include "runner/instance/builtin_instance_variables.h"
#include "gfx/graphics_state.h"
#include "runner/event/event_state.h"
#include "runner/run/run_state.h"

namespace {
// The record's field, or the given default while the instance has no record.
template <typename T>
double PathField(CInstance* inst, T CPathAndTimeline::*field, double missing) {
  // Reading never makes the record, so querying an instance with no path leaves m_pPathAndTimeline
  // null.
  return inst->m_pPathAndTimeline != nullptr ? static_cast<double>(inst->m_pPathAndTimeline->*field) : missing;
}
}  // namespace

// path_index has no setter here. The setters below write through PathAndTimeline; path_position
// and path_positionprevious clamp to 0..1, so 1.5 stores 1. path_endaction and timeline_index are
// narrowed and rounded ties to even, so 2.5 stores 2.
MX_INSTANCE_GET(GV_PathIndex, PathField(inst, &CPathAndTimeline::i_pathindex, -1))
MX_INSTANCE_GET(GV_PathPosition, PathField(inst, &CPathAndTimeline::i_pathposition, 0))
MX_INSTANCE_SET(SV_PathPosition, inst->SetPathPosition(SinglePrecision(value)))
MX_INSTANCE_GET(GV_PathPositionPrevious, PathField(inst, &CPathAndTimeline::i_pathpositionprevious, 0))
MX_INSTANCE_SET(SV_PathPositionPrevious, inst->SetPathPositionPrevious(SinglePrecision(value)))
MX_INSTANCE_GET(GV_PathSpeed, PathField(inst, &CPathAndTimeline::i_pathspeed, 0))
MX_INSTANCE_SET(SV_PathSpeed, inst->PathAndTimeline()->i_pathspeed = SinglePrecision(value))
MX_INSTANCE_GET(GV_PathScale, PathField(inst, &CPathAndTimeline::i_pathscale, 0))
MX_INSTANCE_SET(SV_PathScale, inst->PathAndTimeline()->i_pathscale = SinglePrecision(value))
MX_INSTANCE_GET(GV_PathOrientation, PathField(inst, &CPathAndTimeline::i_pathorientation, 0))
MX_INSTANCE_SET(SV_PathOrientation, inst->PathAndTimeline()->i_pathorientation = SinglePrecision(value))
MX_INSTANCE_GET(GV_PathEndAction, PathField(inst, &CPathAndTimeline::i_pathend, 0))
MX_INSTANCE_SET(SV_PathEndAction, inst->PathAndTimeline()->i_pathend = RoundedInt(SinglePrecision(value)))
MX_INSTANCE_GET(GV_TimelineIndex, PathField(inst, &CPathAndTimeline::i_timelineindex, -1))
MX_INSTANCE_SET(SV_TimelineIndex, inst->PathAndTimeline()->i_timelineindex = RoundedInt(SinglePrecision(value)))
MX_INSTANCE_GET(GV_TimelinePosition, PathField(inst, &CPathAndTimeline::i_timelineposition, -1))
MX_INSTANCE_SET(SV_TimelinePosition, inst->PathAndTimeline()->i_timelineposition = SinglePrecision(value))
MX_INSTANCE_GET(GV_TimelineSpeed, PathField(inst, &CPathAndTimeline::i_timelinespeed, -1))
MX_INSTANCE_SET(SV_TimelineSpeed, inst->PathAndTimeline()->i_timelinespeed = SinglePrecision(value))
MX_INSTANCE_GET(GV_TimelineRunning, HasInstanceFlag(inst, INSTANCE_FLAG_TIMELINE_RUNNING) ? 1 : 0)
MX_INSTANCE_SET(SV_TimelineRunning, SetInstanceFlag(inst, INSTANCE_FLAG_TIMELINE_RUNNING, TruthByRounding(value)))
MX_INSTANCE_GET(GV_TimelineLoop, HasInstanceFlag(inst, INSTANCE_FLAG_TIMELINE_LOOP) ? 1 : 0)
MX_INSTANCE_SET(SV_TimelineLoop, SetInstanceFlag(inst, INSTANCE_FLAG_TIMELINE_LOOP, TruthByRounding(value)))

MX_GETVAR(GV_AsyncLoad) { (void)self, (void)arrayIndex; return ResultReal(out, g_HTTP_AsyncLoad); }
// These game values ignore self, so they read the same from any object or from none.
MX_GETVAR(GV_EventData) { (void)self, (void)arrayIndex; return ResultReal(out, g_Generic_EventData); }
MX_GETVAR(GV_GetDisplayAA) { (void)self, (void)arrayIndex; return ResultReal(out, Graphics::m_MultisampleAvail); }
MX_GETVAR(GV_GetDeltaTime) {
  (void)self, (void)arrayIndex;
  return ResultReal(out, static_cast<double>(g_ZSL_DeltaTime));
}
// webgl_enabled always reads 1, whatever the graphics state.
MX_GETVAR(GV_GetWebGLEnabled) { (void)self, (void)arrayIndex; return ResultReal(out, 1.0); }
