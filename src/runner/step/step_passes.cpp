/*
 * Runs the alarm, step, time-line and position-dependent "other" event passes of one game step.
 * Each pass takes a counter from BeginEventPass and walks the instances through
 * ForEachInstanceWithEvent, except the time-line pass, which walks the room's active list itself
 * and filters with PassSkips. Position tests use an instance's bounding box when it has a sprite
 * or mask, recomputing a dirty box first, and its point position otherwise. The view events build
 * one ViewArea per visible view, from the view's camera when g_isVorn is set or from the view's
 * legacy fields otherwise, and test it with the view_area functions.
 */
#include "runner/step/step_passes.h"

#include "net/profiler.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/step/event_pass.h"
#include "runner/event/event_perform.h"
#include "runner/load/game_flags.h"
#include "runner/step/profile_node.h"
#include "runner/step/view_area.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "gameplay/timeline.h"

namespace {

bool HasSpriteOrMask(const CInstance* inst) {
  return Sprite_Exists(inst->i_spriteindex) || Sprite_Exists(inst->i_maskindex);
}

// Returns the cached i_bbox, recomputing it first only when the dirty flag is set, so every pass
// reads a box that matches the flags.
const InstanceBBox& CurrentBox(CInstance* inst) {
  if ((inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY) != 0) inst->Compute_BoundingBox(true);
  return inst->i_bbox;
}

// The room edges count as inside: an x of exactly 0 or exactly m_width is not outside.
bool PointOutsideRoom(const CInstance* inst, const CRoom* room) {
  return inst->i_x < 0.0f || inst->i_x > static_cast<float>(room->m_width) || inst->i_y < 0.0f ||
         inst->i_y > static_cast<float>(room->m_height);
}

void OutsideRoomPass(const CRoom* room) {
  ForEachInstanceWithEvent(EVENT_OTHER, OTHER_OUTSIDE_ROOM, BeginEventPass(), [room](CInstance* inst) {
    bool outside;
    if (HasSpriteOrMask(inst)) {
      const InstanceBBox& b = CurrentBox(inst);
      // Outside means wholly past one edge; in a 640-wide room a box with left 640 is still
      // inside, and one with left 641 is outside.
      outside = b.right < 0 || b.left > room->m_width || b.bottom < 0 || b.top > room->m_height;
    } else {
      outside = PointOutsideRoom(inst, room);
    }
    // Fires only on the step the instance goes from inside to outside; the flag keeps it from
    // firing again while the instance stays out.
    if (outside && (inst->m_InstFlags & INSTANCE_FLAG_OUTSIDE) == 0)
      Perform_Event(inst, inst, EVENT_OTHER, OTHER_OUTSIDE_ROOM);
    // The flag is cleared once the instance is back inside, so the next exit fires again.
    if (outside) inst->m_InstFlags |= INSTANCE_FLAG_OUTSIDE; else inst->m_InstFlags &= ~INSTANCE_FLAG_OUTSIDE;
  });
}

void BoundaryPass(const CRoom* room) {
  ForEachInstanceWithEvent(EVENT_OTHER, OTHER_BOUNDARY, BeginEventPass(), [room](CInstance* inst) {
    bool fire;
    if (HasSpriteOrMask(inst)) {
      const InstanceBBox& b = CurrentBox(inst);
      // Fires on every step that the box is not wholly within the room, including steps where it
      // is entirely outside; a right edge of 641 in a 640-wide room fires.
      fire = !(b.left >= 0 && b.right <= room->m_width && b.top >= 0 && b.bottom <= room->m_height);
    } else {
      fire = PointOutsideRoom(inst, room);
    }
    if (fire) Perform_Event(inst, inst, EVENT_OTHER, OTHER_BOUNDARY);
  });
}

ViewArea AreaOfView(const CViewTW* view) {
  if (g_isVorn) {
    // A view without a camera has an empty, unturned area.
    CCamera* camera = g_CM.GetCamera(view->camera_id);
    if (camera == nullptr) return ViewArea{};
    // A moved view is rebuilt before its inverse view-projection is read.
    if (camera->IsViewDirty()) camera->BuildView();
    return CameraViewArea(camera->GetInvViewProjMat().m);
  }
  return LegacyViewArea(view->xview, view->yview, view->wview, view->hview, view->angle);
}

void ViewPasses(const CRoom* room) {
  if (!room->m_enableViews) return;
  // View n has its own event numbers, OTHER_OUTSIDE_VIEW0 + n and OTHER_BOUNDARY_VIEW0 + n.
  for (int n = 0; n < ROOM_VIEW_COUNT; ++n) {
    const CViewTW* view = room->m_pViews[n];
    if (view == nullptr || !view->visible) continue;
    // The area is built once per view, so every instance in both passes is tested against the same
    // area.
    const ViewArea area = AreaOfView(view);
    ForEachInstanceWithEvent(EVENT_OTHER, OTHER_OUTSIDE_VIEW0 + n, BeginEventPass(), [&](CInstance* inst) {
      const bool outside = HasSpriteOrMask(inst) ? BoxOutsideView(area, CurrentBox(inst))
                                                 : PointOutsideView(area, inst->i_x, inst->i_y);
      if (outside) Perform_Event(inst, inst, EVENT_OTHER, OTHER_OUTSIDE_VIEW0 + n);
    });
    ForEachInstanceWithEvent(EVENT_OTHER, OTHER_BOUNDARY_VIEW0 + n, BeginEventPass(), [&](CInstance* inst) {
      // An instance with neither sprite nor mask never gets the boundary-view event.
      if (HasSpriteOrMask(inst) && BoxOnViewBoundary(area, CurrentBox(inst)))
        Perform_Event(inst, inst, EVENT_OTHER, OTHER_BOUNDARY_VIEW0 + n);
    });
  }
}

// One instance's time line for one step.
void AdvanceTimeLine(CInstance* inst, int index, const CTimeLine* line) {
  CPathAndTimeline* record = inst->m_pPathAndTimeline;
  const float p0 = record->i_timelineposition;
  const float s = record->i_timelinespeed;
  // Moving forwards, the moments run are those with index from FindLarger(p0) up to, but not
  // including, FindLarger(t); moving backwards, the index counts down from FindSmaller(p0) to just
  // above FindSmaller(t).
  const float t = p0 + s;
  if (s > 0.0f) {
    const int end = line->FindLarger(t);
    for (int i = line->FindLarger(p0); i < end; ++i) Perform_Event_TimeLine(inst, inst, index, i);
  } else if (s < 0.0f) {
    const int end = line->FindSmaller(t);
    for (int i = line->FindSmaller(p0); i > end; --i) Perform_Event_TimeLine(inst, inst, index, i);
  } else {
    // With speed 0, the range starts from the position stored by the previous step rather than
    // from p0.
    const int end = line->FindLarger(t);
    for (int i = line->FindLarger(record->i_timelineprevposition); i < end; ++i)
      Perform_Event_TimeLine(inst, inst, index, i);
  }
  record = inst->PathAndTimeline();  // a moment may have removed the record
  // The position advances only if no moment changed it. From 5 at speed 1 it becomes 6, but a
  // moment that set it to 20 keeps 20.
  if (record->i_timelineposition == p0) record->i_timelineposition = t;
  record->i_timelineprevposition = p0;
  line = TimeLine_Data(index);  // a moment may have deleted the time line
  if (line == nullptr || (inst->m_InstFlags & INSTANCE_FLAG_TIMELINE_LOOP) == 0) return;
  // With looping, a forward line wraps to 0 once past the step of its last moment, and a backward
  // line wraps to that step once below 0. If the last moment is at 30, a position of 31 becomes 0.
  const float last = static_cast<float>(line->GetStep(line->GetCount() - 1));
  if (s >= 0.0f) {
    if (record->i_timelineposition > last) record->i_timelineposition = 0.0f;
  } else if (record->i_timelineposition < 0.0f) {
    record->i_timelineposition = last;
  }
}

}  // namespace

// One counter c is taken for the whole alarm pass and reused for every alarm index.
void HandleAlarm() {
  ProfileNode node(6, 8);
  const int64_t c = BeginEventPass();
  for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i) {
    ForEachInstanceWithEvent(EVENT_ALARM, i, c, [i](CInstance* inst) {
      int t = inst->GetTimer(i);
      // A negative alarm is inactive and is left unchanged. An alarm at 3 becomes 2 with no event.
      if (t < 0) return;
      inst->SetTimer(i, --t);
      if (t == 0) Perform_Event(inst, inst, EVENT_ALARM, i);
    });
  }
}

void HandleStep(int number) {
  ProfileNode node(6, 4);
  ForEachInstanceWithEvent(EVENT_STEP, number, BeginEventPass(),
                           [number](CInstance* inst) { Perform_Event(inst, inst, EVENT_STEP, number); });
}

void HandleOther() {
  ProfileNode node(6, 10);
  const CRoom* room = Run_Room;
  // Without a room, none of the position-dependent events run.
  if (room == nullptr) return;
  OutsideRoomPass(room);
  BoundaryPass(room);
  ViewPasses(room);
}

void HandleTimeLine() {
  if (Run_Room == nullptr) return;
  const int64_t c = BeginEventPass();
  for (CInstance* inst = Run_Room->m_Active.m_pFirst; inst != nullptr;) {
    // The next instance is read before any moment runs, because a moment may unlink or destroy
    // inst.
    CInstance* next = inst->m_pNext;
    if (!PassSkips(inst, c) && (inst->m_InstFlags & INSTANCE_FLAG_TIMELINE_RUNNING) != 0 &&
        inst->m_pPathAndTimeline != nullptr) {
      const int index = inst->m_pPathAndTimeline->i_timelineindex;
      const CTimeLine* line = index >= 0 ? TimeLine_Data(index) : nullptr;
      // A time line with no moments is skipped, so AdvanceTimeLine can always read moment
      // GetCount() - 1.
      if (line != nullptr && line->GetCount() >= 1) AdvanceTimeLine(inst, index, line);
    }
    inst = next;
  }
}
