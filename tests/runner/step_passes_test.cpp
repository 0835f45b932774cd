// The per-step event passes: alarms, step events, outside-room and boundary events, view events and time
// lines, on instances whose handlers record their calls.
#include <gtest/gtest.h>

#include <vector>

#include "runner/step/event_pass.h"
#include "runner/step/step_passes.h"
#include "runner/step/view_area.h"
#include "step_world.h"

namespace {

using StepPasses = StepWorld;

TEST_F(StepPasses, AlarmsCountDownOnlyWhereTheObjectHasTheAlarm) {
  CObjectTW* timed = Object(0);
  On(timed, EVENT_ALARM, 0, 0);
  Object(1);
  Lists();
  CInstance* one = Make(0);    // alarm 0 at 1: fires in the first pass
  CInstance* zero = Make(0);   // at 0: becomes -1 without firing
  CInstance* other = Make(1);  // no alarm-0 handler: not counted down
  one->SetTimer(0, 1);
  zero->SetTimer(0, 0);
  other->SetTimer(0, 3);
  HandleAlarm();
  EXPECT_EQ(Selves(), (std::vector<int>{one->i_id}));
  EXPECT_EQ(Calls()[0].number, 0);
  EXPECT_EQ(zero->GetTimer(0), -1);
  EXPECT_EQ(other->GetTimer(0), 3);
  HandleAlarm();  // one is at 0 now: -1, no second event
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_EQ(one->GetTimer(0), -1);
}

TEST_F(StepPasses, StepPassesOverNewMarkedAndDeactivatedInstances) {
  On(Object(0), EVENT_STEP, STEP_NORMAL, 0);
  On(Object(1), EVENT_STEP, STEP_END, 1);
  Lists();
  CInstance* maker = Make(0);
  Make(0)->m_InstFlags |= INSTANCE_FLAG_MARKED;
  Make(0)->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  CInstance* made = nullptr;
  Hook(0) = [&](CInstance*, CInstance*) {
    if (made == nullptr) made = Make(0);  // gets Create at once, but no step event in this pass
  };
  HandleStep(STEP_NORMAL);
  EXPECT_EQ(Selves(), (std::vector<int>{maker->i_id}));
  Calls().clear();
  HandleStep(STEP_NORMAL);
  EXPECT_EQ(Selves(), (std::vector<int>{maker->i_id, made->i_id}));
  Calls().clear();
  HandleStep(STEP_BEGIN);  // no object has a begin step
  EXPECT_TRUE(Calls().empty());
}

TEST_F(StepPasses, OutsideRoomFiresOncePerExit) {
  On(Object(0), EVENT_OTHER, OTHER_OUTSIDE_ROOM, 0);
  Lists();
  const struct {
    std::vector<float> xs;  // x of a spriteless instance before each pass (room 100 x 100)
    size_t events;
  } cases[] = {
      {{50, 150, 50, 150}, 2},  // leave, return, leave
      {{150, 150, 150}, 1},     // stays outside
      {{100}, 0},               // on the room's edge: inside
      {{100.5f}, 1},
      {{50, -0.5f}, 1},
  };
  for (const auto& c : cases) {
    CInstance* inst = Make(0, 50, 50);
    Calls().clear();
    for (float x : c.xs) {
      inst->SetPosition(x, 50);
      HandleOther();
    }
    EXPECT_EQ(Calls().size(), c.events) << "first x " << c.xs[0];
    inst->m_InstFlags |= INSTANCE_FLAG_MARKED;  // out of the next cases' passes
  }
}

TEST_F(StepPasses, BoundaryFiresEveryStepWhileItHolds) {
  const int sprite = Sprite(1);  // 32 x 32, origin at the centre
  CObjectTW* boxed = Object(0);
  boxed->m_spriteindex = sprite;
  On(boxed, EVENT_OTHER, OTHER_BOUNDARY, 0);
  On(Object(1), EVENT_OTHER, OTHER_BOUNDARY, 1);  // no sprite: the point rule
  Lists();
  const struct {
    int object;
    float x;
    size_t events;  // over three passes
  } cases[] = {
      {0, 50, 0},    // box inside
      {0, 10, 3},    // box crosses the left edge
      {0, -200, 3},  // entirely outside
      {1, 100, 0},   // point on the edge
      {1, 101, 3},
  };
  for (const auto& c : cases) {
    CInstance* inst = Make(c.object, c.x, 50);
    Calls().clear();
    for (int i = 0; i < 3; ++i) HandleOther();
    EXPECT_EQ(Calls().size(), c.events) << "object " << c.object << " x " << c.x;
    inst->m_InstFlags |= INSTANCE_FLAG_MARKED;
  }
}

TEST_F(StepPasses, ViewAreasAndTheirEdgeTests) {
  // Angle 0: each bound rounded to the nearest integer (ties to even).
  const ViewArea straight = LegacyViewArea(10.5f, 2.5f, 20.4f, 40.0f, 0.0f);
  EXPECT_EQ(straight.left, 10);
  EXPECT_EQ(straight.top, 2);
  EXPECT_EQ(straight.right, 31);
  EXPECT_EQ(straight.bottom, 42);
  EXPECT_FALSE(straight.rotated);
  EXPECT_FALSE(LegacyViewArea(0, 0, 10, 10, -30.0f).rotated);

  // 45 degrees: a 100 x 100 view turned about its centre (50, 50); its bounds hold the turned corners.
  const ViewArea turned = LegacyViewArea(0, 0, 100, 100, 45.0f);
  ASSERT_TRUE(turned.rotated);
  EXPECT_EQ(turned.left, -20);
  EXPECT_EQ(turned.right, 120);
  const struct {
    float x, y;
    bool outside;
  } points[] = {
      {50, 50, false},    // the centre
      {50, -20, false},   // a corner of the turned area
      {0, 0, true},       // a corner of the unturned view lies outside the turned area
      {-30, 50, true},    // beyond the bounds
      {15, 50, false},
  };
  for (const auto& p : points) EXPECT_EQ(PointOutsideView(turned, p.x, p.y), p.outside) << p.x << "," << p.y;

  const struct {
    InstanceBBox box;
    bool outside, boundary;
  } boxes[] = {
      {{40, 40, 60, 60}, false, false},   // inside
      {{-10, -10, 5, 5}, true, false},    // in the bounds, beyond the upper-left edge
      {{-30, 40, -10, 60}, false, true},  // across the left corner
      {{200, 200, 210, 210}, true, false},
  };
  for (const auto& b : boxes) {
    EXPECT_EQ(BoxOutsideView(turned, b.box), b.outside) << b.box.left << "," << b.box.top;
    EXPECT_EQ(BoxOnViewBoundary(turned, b.box), b.boundary) << b.box.left << "," << b.box.top;
  }

  // A camera showing (10, 20) - (110, 70): its inverse view-projection maps (u, v) to (60 + 50u, 45 + 25v).
  float m[16] = {};
  m[0] = 50;
  m[5] = 25;
  m[12] = 60;
  m[13] = 45;
  m[15] = 1;
  const ViewArea camera = CameraViewArea(m);
  EXPECT_TRUE(camera.rotated);
  EXPECT_EQ(camera.left, 10);
  EXPECT_EQ(camera.top, 20);
  EXPECT_EQ(camera.right, 110);
  EXPECT_EQ(camera.bottom, 70);
  EXPECT_FALSE(PointOutsideView(camera, 60, 45));
  EXPECT_FALSE(PointOutsideView(camera, 10, 70)) << "a corner is inside";
  EXPECT_TRUE(BoxOnViewBoundary(camera, {100, 60, 120, 80}));
  EXPECT_FALSE(BoxOnViewBoundary(camera, {50, 40, 60, 50}));
}

TEST_F(StepPasses, ViewEventsForVisibleViews) {
  const int sprite = Sprite(1);
  CObjectTW* boxed = Object(0);
  boxed->m_spriteindex = sprite;
  CObjectTW* point = Object(1);
  for (CObjectTW* o : {boxed, point}) {
    On(o, EVENT_OTHER, OTHER_OUTSIDE_VIEW0 + 2, 0);
    On(o, EVENT_OTHER, OTHER_BOUNDARY_VIEW0 + 2, 1);
  }
  Lists();
  room.m_width = room.m_height = 1000;
  room.m_enableViews = true;
  CViewTW* view = room.m_pViews[2];
  view->visible = true;
  view->wview = view->hview = 100;
  const struct {
    int object;
    float x;
    std::vector<int> codes;
  } cases[] = {
      {0, 50, {}},      // box inside the view
      {0, 100, {1}},    // box across the right edge: boundary view
      {0, 300, {0}},    // box beyond: outside view
      {1, 50, {}},      // point inside
      {1, 300, {0}},    // point outside; points never get the boundary event
  };
  for (const auto& c : cases) {
    CInstance* inst = Make(c.object, c.x, 50);
    Calls().clear();
    HandleOther();
    EXPECT_EQ(Codes(), c.codes) << "object " << c.object << " x " << c.x;
    if (!Calls().empty()) {
      EXPECT_EQ(Calls()[0].number, c.codes[0] == 0 ? 42 : 52);
    }
    inst->m_InstFlags |= INSTANCE_FLAG_MARKED;
  }
  view->visible = false;  // an invisible view raises nothing
  Make(1, 300, 50);
  Calls().clear();
  HandleOther();
  EXPECT_TRUE(Calls().empty());
}

// A time line of moments at the given steps, moment i running code index i.
void TimeLine(const std::vector<int>& steps) {
  auto* line = new CTimeLine();
  for (size_t i = 0; i < steps.size(); ++i)
    line->AddMoment(steps[i], reinterpret_cast<uintptr_t>(CompiledEvents::Event(static_cast<int>(i), 0)));
  TimeLine_Insert(0, line);
}

TEST_F(StepPasses, AMomentMayClearOrDeleteItsOwnTimeLine) {
  Object(0);
  for (const bool remove : {false, true}) {
    TimeLine({0, 1});
    // Moment 0's code empties its time line (or deletes it) while it runs; its event record outlives the call.
    CompiledEvents::Hooks()[0] = remove ? +[](CInstance*, CInstance*) { TimeLine_Delete(0); }
                                        : +[](CInstance*, CInstance*) { TimeLine_Data(0)->Clear(); };
    CInstance* inst = Make(0);
    inst->m_InstFlags |= INSTANCE_FLAG_TIMELINE_RUNNING | INSTANCE_FLAG_TIMELINE_LOOP;
    CPathAndTimeline* record = inst->PathAndTimeline();
    record->i_timelineindex = 0;
    record->i_timelineposition = record->i_timelineprevposition = 0;
    record->i_timelinespeed = 2;
    Calls().clear();
    HandleTimeLine();
    EXPECT_EQ(Codes(), std::vector<int>{0}) << remove;  // moment 1 went with the rest
    EXPECT_EQ(TimeLine_Exists(0), !remove);
    Calls().clear();
    HandleTimeLine();
    EXPECT_TRUE(Calls().empty());
    CompiledEvents::Hooks()[0] = nullptr;
    inst->m_InstFlags |= INSTANCE_FLAG_MARKED;
  }
}

TEST_F(StepPasses, TimeLinesRunTheMomentsTheyPass) {
  Object(0);
  const struct {
    std::vector<int> steps;
    float position, speed;
    bool loop;
    std::vector<std::vector<int>> moments;  // moment indices run per pass
    float end;                              // position after the passes
  } cases[] = {
      {{0, 1}, 0, 1, false, {{0}, {1}, {}}, 3},
      {{5, 10}, 12, -3, false, {{1}, {}}, 6},
      {{0, 10}, 9, 1, true, {{}, {1}}, 0},  // past the last moment: back to 0
      {{0, 10}, 1, -2, true, {{0}}, 10},    // below 0: to the last moment's step
      {{3}, 3, 0, false, {{}, {}}, 3},      // stopped: nothing between the previous and the current position
  };
  for (const auto& c : cases) {
    TimeLine(c.steps);
    CInstance* inst = Make(0);
    inst->m_InstFlags |= INSTANCE_FLAG_TIMELINE_RUNNING | (c.loop ? uint32_t{INSTANCE_FLAG_TIMELINE_LOOP} : 0u);
    CPathAndTimeline* record = inst->PathAndTimeline();
    record->i_timelineindex = 0;
    record->i_timelineposition = record->i_timelineprevposition = c.position;
    record->i_timelinespeed = c.speed;
    for (const auto& expected : c.moments) {
      Calls().clear();
      HandleTimeLine();
      EXPECT_EQ(Codes(), expected) << "position " << c.position << " speed " << c.speed;
    }
    EXPECT_EQ(record->i_timelineposition, c.end) << "position " << c.position << " speed " << c.speed;
    inst->m_InstFlags |= INSTANCE_FLAG_MARKED;
  }
}

TEST_F(StepPasses, AMomentThatSetsThePositionStopsTheAdvance) {
  TimeLine({0, 1, 2});
  Object(0);
  CInstance* inst = Make(0);
  inst->m_InstFlags |= INSTANCE_FLAG_TIMELINE_RUNNING;
  inst->PathAndTimeline()->i_timelineindex = 0;
  inst->PathAndTimeline()->i_timelinespeed = 2;
  Hook(0) = [](CInstance* self, CInstance*) { self->m_pPathAndTimeline->i_timelineposition = 7; };
  HandleTimeLine();
  EXPECT_EQ(Codes(), (std::vector<int>{0, 1}));  // both moments of [0, 2) still run
  EXPECT_EQ(inst->m_pPathAndTimeline->i_timelineposition, 7.0f);
  EXPECT_EQ(Calls()[1].type, EVENT_TYPE_TIMELINE);
  EXPECT_EQ(Calls()[1].number, 1);  // the moment's step
}

}  // namespace
