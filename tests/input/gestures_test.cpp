// Touch gestures: the touch ring, one-finger recognisers (tap in both modes, double tap, drag, flick) with
// their targets and maps, the two-finger pinch and rotate, the DPI fallback and the event lifetime. Touches
// are fed by writing the latched button and position arrays and each step is given its time.
#include "input/gestures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "data/ds_map.h"
#include "data/ds_native.h"
#include "input/input_lifecycle.h"
#include "input/io_state.h"
#include "input/mouse_position.h"
#include "platform/host_providers.h"
#include "runner/event/event_state.h"
#include "runner/step_world.h"
#include "support/ds_map_keys.h"

namespace {

struct Seen {
  int self;
  int number;
  std::vector<std::string> keys;  // in the map's walking order
  std::map<std::string, double> values;
};

// Button 1 of the device held at (x, y), or let go.
void Press(int device, int x, int y) {
  _IO_ButtonDown[device * IO_MOUSE_BUTTONS] = 1;
  g_MousePosX[device] = x;
  g_MousePosY[device] = y;
}
void Lift(int device) { _IO_ButtonDown[device * IO_MOUSE_BUTTONS] = 0; }

class Gestures : public StepWorld {
 protected:
  void SetUp() override {
    StepWorld::SetUp();
    IO_Reset();
    Gesture_ResetSettings();
    Wexo_SetDisplayDPIQuery(nullptr);
    g_isVorn = true;
  }
  void TearDown() override {
    CleanGestures();
    g_TouchActions.DeleteAll();
    Gesture_ResetSettings();
    IO_Reset();
    StepWorld::TearDown();
  }

  // An object listening to the gesture events `numbers` (each recording what it saw) and one 32 x 32
  // instance of it with its top-left at (x, y).
  CInstance* Listener(int objectIndex, const std::vector<int>& numbers, float x = 100, float y = 100) {
    CObjectTW* o = Object(objectIndex);
    for (int number : numbers) {
      const int code = code_++;
      On(o, EVENT_GESTURE, number, code);
      Hook(code) = [this, number](CInstance* self, CInstance*) {
        Seen s{self->i_id, number, {}, {}};
        const CDS_Map* map = GetDsMap(g_Generic_EventData);
        EXPECT_NE(map, nullptr);
        if (map != nullptr) {
          s.keys = MapKeysInWalkOrder(*map);
          const Hash<MapStore>& t = map->Table();
          for (MapNode* n = t.First(); n != nullptr; n = t.Next(n)) {
            s.values[n->m_pObj->m_key.pRefString->get()] = n->m_pObj->m_value.val;
          }
        }
        seen_.push_back(s);
      };
    }
    Lists();
    CInstance* inst = Make(objectIndex, x + 16, y + 16);
    inst->SetSpriteIndex(sprite_);
    return inst;
  }
  std::vector<int> Numbers() const {
    std::vector<int> n;
    for (const Seen& s : seen_) n.push_back(s.number);
    return n;
  }
  static int Count(int kind) {
    int n = 0;
    for (auto* g = g_Gestures.head; g != nullptr; g = g->next) n += g->item->kind == kind;
    return n;
  }

  int sprite_ = Sprite(1);
  int code_ = 0;
  std::vector<Seen> seen_;
};

constexpr int G = GESTURE_GLOBAL_OFFSET;

TEST_F(Gestures, NothingIsMadeInTheOlderGenerationAndEventDataIsUnsetOutsideEvents) {
  g_isVorn = false;
  Press(0, 110, 110);
  for (int64_t t = 0; t < 1000000; t += 100000) HandleGesturesAt(t);
  EXPECT_EQ(g_TouchActions.count, 0);
  EXPECT_EQ(g_Gestures.count, 0);

  g_isVorn = true;
  Listener(0, {ev_gesture_drag_start});
  HandleGesturesAt(0);
  HandleGesturesAt(200000);
  EXPECT_EQ(Numbers(), std::vector<int>{ev_gesture_drag_start});
  EXPECT_EQ(g_Generic_EventData, -1);
}

TEST_F(Gestures, TapCountModeTapsOnReleaseAndCountsASecondClickAsADoubleTap) {
  const CInstance* inst = Listener(0, {ev_gesture_tap, ev_gesture_double_tap});
  Press(0, 110, 110);
  HandleGesturesAt(0);
  Lift(0);
  HandleGesturesAt(20000);  // released before the drag time, not moved: the tap in this step
  ASSERT_EQ(Numbers(), std::vector<int>{ev_gesture_tap});
  EXPECT_EQ(seen_[0].self, inst->i_id);
  EXPECT_EQ(seen_[0].values["tapcount"], 1);
  // A tap made when its touch ends keeps the previous point at the origin.
  EXPECT_EQ(seen_[0].values["rawdiffX"], 110);
  EXPECT_EQ(seen_[0].values["diffY"], 110);
  const int firstUid = g_TouchActions.head->item->uid;

  Press(0, 112, 111);
  HandleGesturesAt(50000);                              // within 0.1 s and 0.1 inch
  EXPECT_NE(g_TouchActions.head->item->uid, firstUid);  // a new press is a new touch
  Lift(0);
  HandleGesturesAt(70000);
  ASSERT_EQ(Numbers(), (std::vector<int>{ev_gesture_tap, ev_gesture_tap, ev_gesture_double_tap}));
  EXPECT_EQ(seen_[1].values["tapcount"], 2);

  HandleGesturesAt(300000);  // the wait for a third tap ends
  EXPECT_EQ(g_Gestures.count, 0);
  EXPECT_EQ(seen_.size(), 3u);
}

TEST_F(Gestures, WithoutTapCountASingleTapWaitsForTheDoubleTapTime) {
  g_GestureUseTapCount = false;
  Listener(0, {ev_gesture_tap, ev_gesture_double_tap});
  Press(0, 110, 110);
  HandleGesturesAt(0);
  Lift(0);
  HandleGesturesAt(20000);
  HandleGesturesAt(110000);  // 90 ms after the tap was made: still waiting
  EXPECT_TRUE(seen_.empty());
  HandleGesturesAt(130000);
  ASSERT_EQ(Numbers(), std::vector<int>{ev_gesture_tap});
  EXPECT_EQ(seen_[0].values["tapcount"], 1);

  // A quick second click is a double tap alone.
  seen_.clear();
  Press(0, 110, 110);
  HandleGesturesAt(200000);
  Lift(0);
  HandleGesturesAt(220000);
  Press(0, 111, 110);
  HandleGesturesAt(250000);
  Lift(0);
  HandleGesturesAt(270000);
  EXPECT_EQ(Numbers(), std::vector<int>{ev_gesture_double_tap});
}

TEST_F(Gestures, TheTapMapHoldsItsKeysInOrderAsWholeNumbers) {
  Listener(0, {ev_gesture_tap});
  Press(0, 110, 110);
  HandleGesturesAt(0);
  Lift(0);
  HandleGesturesAt(10000);
  ASSERT_EQ(seen_.size(), 1u);
  const char* keys[] = {"gesture",      "touch",        "posX",         "posY",          "rawposX",
                        "rawposY",      "guiposX",      "guiposY",      "diffX",         "diffY",
                        "rawdiffX",     "rawdiffY",     "guidiffX",     "guidiffY",      "rawstartposX",
                        "rawstartposY", "guistartposX", "guistartposY", "viewstartposX", "viewstartposY",
                        "tapcount"};
  CDS_Map reference;
  for (const char* k : keys) reference.Add(k, 0, nullptr);
  EXPECT_EQ(seen_[0].keys, MapKeysInWalkOrder(reference));
  for (const char* k : {"posX", "posY", "diffX", "diffY", "viewstartposX", "viewstartposY"}) {
    EXPECT_EQ(seen_[0].values[k], std::trunc(seen_[0].values[k])) << k;
  }
  EXPECT_EQ(seen_[0].values["rawstartposX"], 110);
  EXPECT_EQ(seen_[0].values["touch"], 0);
}

TEST_F(Gestures, ADragFollowsItsStartInstanceAndAFastReleaseFlicks) {
  const CInstance* under =
      Listener(0, {ev_gesture_drag_start, ev_gesture_dragging, ev_gesture_drag_end, ev_gesture_flick});
  // Away from the start but where the drag ends: only the global events and the flick reach it.
  const CInstance* away =
      Listener(1, {ev_gesture_dragging, ev_gesture_flick, ev_gesture_drag_start + G, ev_gesture_dragging + G},
               390, 390);
  Press(0, 110, 110);
  HandleGesturesAt(0);
  HandleGesturesAt(100000);  // still, within the drag time
  EXPECT_TRUE(seen_.empty());
  HandleGesturesAt(200000);  // held still past 0.16 s: the drag starts
  ASSERT_EQ(Numbers(), (std::vector<int>{ev_gesture_drag_start, ev_gesture_drag_start + G}));
  EXPECT_EQ(seen_[0].self, under->i_id);
  EXPECT_EQ(seen_[0].values["diffX"], 0);
  EXPECT_EQ(seen_[0].values["rawdiffY"], 0);
  seen_.clear();
  HandleGesturesAt(250000);  // no movement, no event
  EXPECT_TRUE(seen_.empty());

  Press(0, 400, 400);
  HandleGesturesAt(300000);
  ASSERT_EQ(Numbers(), (std::vector<int>{ev_gesture_dragging, ev_gesture_dragging + G}));
  EXPECT_EQ(seen_[0].self, under->i_id);
  EXPECT_EQ(seen_[0].values["rawdiffX"], 290);
  seen_.clear();

  // While the flick is delivered, the queued drag end still carries the list as it stood when queued, though
  // the flick's list grew by many entries (so its block moved).
  std::vector<int> flickExpected = {under->i_id, away->i_id};
  for (int i = 0; i < 40; ++i) {
    CInstance* more = Make(1, 406, 406);
    more->SetSpriteIndex(sprite_);
    flickExpected.push_back(more->i_id);
  }
  Lists();
  std::vector<int> endTargets, flickTargets;
  const CompiledEvents::Hook record = Hook(3);  // the starting instance's flick handler
  Hook(3) = [&, record](CInstance* self, CInstance* other) {
    record(self, other);
    const CGestureEvent* end = g_Gesture_Events.head->item;
    const CGestureEvent* flick = g_Gesture_Events.tail->item;
    endTargets.assign(end->targets, end->targets + end->targetCount);
    flickTargets.assign(flick->targets, flick->targets + flick->targetCount);
  };
  Lift(0);
  HandleGesturesAt(310000);  // 290 px in 10 ms is far above 2 inches per second
  EXPECT_EQ(endTargets, std::vector<int>{under->i_id});
  EXPECT_EQ(flickTargets, flickExpected);
  ASSERT_EQ(seen_.size(), 2u + 41u);
  EXPECT_EQ(seen_[0].number, ev_gesture_drag_end);
  EXPECT_EQ(seen_[0].values["isflick"], 1);
  EXPECT_EQ(seen_[1].number, ev_gesture_flick);
  EXPECT_EQ(seen_[1].self, under->i_id);
  EXPECT_EQ(seen_[2].self, away->i_id);  // added to the flick's targets where the drag ended
  EXPECT_EQ(g_Gestures.count, 0);
}

TEST_F(Gestures, MovingFarInOneStepDragsAndAStillReleaseDoesNotFlick) {
  Listener(0, {ev_gesture_drag_start, ev_gesture_drag_end, ev_gesture_flick});
  Press(0, 110, 110);
  HandleGesturesAt(0);
  Press(0, 120, 110);  // 10 px = 0.104 inch at 96 DPI, beyond the drag distance
  HandleGesturesAt(10000);
  ASSERT_EQ(Numbers(), std::vector<int>{ev_gesture_drag_start});
  HandleGesturesAt(20000);
  Lift(0);
  HandleGesturesAt(30000);
  ASSERT_EQ(Numbers(), (std::vector<int>{ev_gesture_drag_start, ev_gesture_drag_end}));
  EXPECT_EQ(seen_[1].values["isflick"], 0);
}

TEST_F(Gestures, TheRingKeepsTheNewest63RecordsWithVelocitiesAt96DPIWithoutADisplay) {
  EXPECT_EQ(GetDPIX(), 0.0f);  // no window: the display reports nothing
  EXPECT_FLOAT_EQ(CalcDistInches(96, 0), 1.0f);
  EXPECT_FLOAT_EQ(CalcDistInches(0, 192), 2.0f);

  CTouchAction t;
  t.AddRecord(0, 0, 0);
  EXPECT_EQ(t.records[t.Newest()].velX, 0.0f);  // no record before the first
  t.AddRecord(500000, 96, 0);
  EXPECT_FLOAT_EQ(t.records[t.Newest()].velX, 2.0f);  // one inch in half a second
  EXPECT_FLOAT_EQ(t.records[t.Newest()].inchX, 1.0f);
  for (int i = 2; i < 70; ++i) t.AddRecord(500000 + i * 1000, 96, i);
  int held = 0;
  for (int p = 0; p < TOUCH_RING_SIZE; ++p) held += t.Holds(p);
  EXPECT_EQ(held, 63);
  EXPECT_EQ(t.records[t.Newest()].y, 69);
  EXPECT_EQ(t.records[t.tail].y, 7);
}

TEST_F(Gestures, EventMapsLiveUntilTheNextStepAndCleanGesturesEmptiesEverything) {
  int handle = -1;
  Listener(0, {ev_gesture_drag_start});
  Hook(0) = [&handle](CInstance*, CInstance*) { handle = g_Generic_EventData; };
  Press(0, 110, 110);
  HandleGesturesAt(0);
  HandleGesturesAt(200000);
  ASSERT_GE(handle, 0);
  EXPECT_NE(GetDsMap(handle), nullptr);
  HandleGesturesAt(210000);
  EXPECT_EQ(GetDsMap(handle), nullptr);

  Lift(0);
  HandleGesturesAt(220000);
  EXPECT_GT(g_Gesture_Events.count, 0);
  CleanGestures();
  EXPECT_EQ(g_Gestures.count, 0);
  EXPECT_EQ(g_Gesture_Events.count, 0);
}

// Two fingers: devices 0 and 1 fed directly.

TEST_F(Gestures, PinchStartsOnlyWhenFingersMoveApartOrTowardsEachOther) {
  const struct {
    const char* name;
    int dx0, dx1;
    bool pinch;
  } cases[] = {
      {"apart", -20, 20, true},
      {"same way", 20, 20, false},
      {"one still, the other towards it", 0, -20, true},
  };
  for (const auto& c : cases) {
    Press(0, 400, 500);
    Press(1, 600, 500);
    HandleGesturesAt(0);
    Press(0, 400 + c.dx0, 500);
    Press(1, 600 + c.dx1, 500);
    HandleGesturesAt(10000);
    EXPECT_EQ(Count(4), c.pinch ? 1 : 0) << c.name;
    Lift(0);
    Lift(1);
    HandleGesturesAt(20000);
    HandleGesturesAt(30000);
    CleanGestures();
  }
}

TEST_F(Gestures, APinchReportsStartOutAndEndWithItsScales) {
  Listener(0, {ev_gesture_pinch_start + G, ev_gesture_pinch_in + G, ev_gesture_pinch_out + G,
               ev_gesture_pinch_end + G});
  Press(0, 400, 500);
  Press(1, 600, 500);
  HandleGesturesAt(0);
  Press(0, 380, 500);
  Press(1, 620, 500);
  HandleGesturesAt(10000);  // the pinch is made; its first update comes in the next step
  EXPECT_TRUE(seen_.empty());
  HandleGesturesAt(20000);
  ASSERT_EQ(Numbers(), std::vector<int>{ev_gesture_pinch_start + G});
  EXPECT_EQ(seen_[0].values["relativescale"], 1);
  EXPECT_EQ(seen_[0].values["absolutescale"], 1);
  EXPECT_EQ(seen_[0].values["rawmidpointX"], 500);
  EXPECT_EQ(seen_[0].keys.size(), 23u);

  Press(0, 370, 500);
  Press(1, 630, 500);
  HandleGesturesAt(30000);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[1].number, ev_gesture_pinch_out + G);
  EXPECT_NEAR(seen_[1].values["relativescale"], 260.0 / 240.0, 1e-5);
  EXPECT_NEAR(seen_[1].values["absolutescale"], 260.0 / 240.0, 1e-5);
  Press(0, 380, 500);
  HandleGesturesAt(40000);
  ASSERT_EQ(seen_.size(), 3u);
  EXPECT_EQ(seen_[2].number, ev_gesture_pinch_in + G);
  EXPECT_NEAR(seen_[2].values["relativescale"], 250.0 / 260.0, 1e-5);
  EXPECT_NEAR(seen_[2].values["absolutescale"], 250.0 / 240.0, 1e-5);

  Lift(1);
  HandleGesturesAt(50000);
  ASSERT_EQ(seen_.size(), 4u);
  EXPECT_EQ(seen_[3].number, ev_gesture_pinch_end + G);
  EXPECT_EQ(seen_[3].values["relativescale"], 1);
  EXPECT_EQ(seen_[3].values["absolutescale"], 1);
  EXPECT_EQ(Count(4), 0);
}

// Turns device 1 around device 0 (at (500, 500), 200 px away) from `from` to `to` degrees of the pair's
// angle, one step every 20 ms from time `t`; returns the time after the last step.
int64_t Turn(double from, double to, int steps, int64_t t) {
  for (int i = 0; i <= steps; ++i) {
    const double a = (from + (to - from) * i / steps) * 3.14159265358979 / 180.0;
    Press(0, 500, 500);
    Press(1, 500 + static_cast<int>(std::lround(200 * std::sin(a))),
          500 + static_cast<int>(std::lround(200 * std::cos(a))));
    HandleGesturesAt(t);
    t += 20000;
  }
  return t;
}

TEST_F(Gestures, TurningTheFingersStartsARotateAndTurningBackStopsTheMeasure) {
  Turn(0, 10, 10, 0);  // 10 degrees over 0.2 s
  EXPECT_EQ(Count(5), 1);
  CleanGestures();
  Lift(0);
  Lift(1);
  HandleGesturesAt(300000);
  HandleGesturesAt(320000);

  // 10 degrees one way, then 3 back: the measure stops where the turn changed direction, so it no longer
  // covers the whole rotate time (measured through the reversal it would exceed 5 degrees).
  const int64_t t = Turn(20, 30, 5, 400000);
  Turn(30, 27, 4, t);
  EXPECT_EQ(Count(5), 0);
}

TEST_F(Gestures, ARotateCrossingStraightDownReportsTheSmallStep) {
  Listener(0, {ev_gesture_rotating + G, ev_gesture_rotate_end + G});
  int64_t t = Turn(340, 352, 12, 0);
  ASSERT_EQ(Count(5), 1);
  t = Turn(352, 368, 8, t);  // through 360 = 0, both ways
  Turn(368, 352, 8, t);
  Lift(1);
  HandleGesturesAt(t + 400000);
  ASSERT_FALSE(seen_.empty());
  for (const Seen& s : seen_) {
    if (s.number == ev_gesture_rotating + G) {
      EXPECT_LT(std::fabs(s.values.at("relativeangle")), 5.0);
    }
  }
  EXPECT_EQ(seen_.back().number, ev_gesture_rotate_end + G);
  EXPECT_LT(std::fabs(seen_.back().values.at("absoluteangle")), 40.0);
}

TEST_F(Gestures, APinchAndARotateShareAPairThatIsNeverSplit) {
  Press(0, 500, 500);
  Press(1, 500, 600);
  Press(2, 300, 500);
  HandleGesturesAt(0);
  const int u0 = GetTouchAction(0, -1)->uid, u1 = GetTouchAction(1, -1)->uid;
  g_Gestures.Append(new CGesturePinch(u0, u1, 0));
  // Device 2 moves away from device 0 (a pinch for that pair on its own) while 1 turns around 0.
  int64_t t = 20000;
  for (int i = 1; i <= 10; ++i, t += 20000) {
    Press(2, 300 - 4 * i, 500);
    const double a = i * 3.14159265358979 / 180.0;
    Press(1, 500 + static_cast<int>(std::lround(100 * std::sin(a))),
          500 + static_cast<int>(std::lround(100 * std::cos(a))));
    HandleGesturesAt(t);
  }
  EXPECT_EQ(Count(4), 1);
  ASSERT_EQ(Count(5), 1);
  for (auto* g = g_Gestures.head; g != nullptr; g = g->next) {
    if (g->item->kind == 5) {
      EXPECT_TRUE(g->item->IsUsingTouchUID(u0));
      EXPECT_TRUE(g->item->IsUsingTouchUID(u1));
    }
  }
}

}  // namespace
