/*
 * Turns held mouse and touch devices into gesture events (tap, double tap, drag, flick, pinch,
 * rotate) and dispatches them to instances once per frame. HandleGesturesAt drives each frame. It
 * drops last frame's queued events, samples every device into CTouchAction ring buffers, and
 * updates each CGesture recogniser. It then dispatches the CGestureEvents they queued, deletes
 * finished recognisers and starts new ones. A single press begins as CGestureUnknown, which hands
 * over to tap or drag recognisers; those can in turn start double-tap and drag ones. Pinch and
 * rotate recognisers start when a pair of held touches passes the pair tests. All thresholds are
 * the g_Gesture globals.
 */
#include "input/gestures.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/timing.h"
#include "data/ds_native.h"
#include "draw/window_views.h"
#include "input/input_events.h"
#include "input/input_lifecycle.h"
#include "input/io_state.h"
#include "platform/device_input_functions.h"
#include "platform/host_providers.h"
#include "runner/event/event_state.h"
#include "runner/load/game_flags.h"
#include "runner/step/event_pass.h"

int64_t g_GestureDragTriggerTime;
float g_GestureDragTriggerDistance;
float g_GestureFlickTriggerSpeed;
int64_t g_GestureDoubleTapTriggerTime;
float g_GestureDoubleTapTriggerDistance;
bool g_GestureUseTapCount;
float g_GesturePinchTriggerDistance;
float g_GesturePinchPointAngleTowardsThreshold;
float g_GesturePinchPointAngleAwayThreshold;
float g_GesturePinchVelAngleAwayThreshold;
int64_t g_GestureRotateTriggerTime;
float g_GestureRotateTriggerAngle;

// Times are in microseconds. The defaults therefore wait 0.16 s before a press becomes a drag or a
// rotate, and allow 0.1 s for a following tap.
void Gesture_ResetSettings() {
  g_GestureDragTriggerTime = 160000;
  g_GestureDragTriggerDistance = 0.1f;
  g_GestureFlickTriggerSpeed = 2.0f;
  g_GestureDoubleTapTriggerTime = 100000;
  g_GestureDoubleTapTriggerDistance = 0.1f;
  g_GestureUseTapCount = true;
  g_GesturePinchTriggerDistance = 0.1f;
  g_GesturePinchPointAngleTowardsThreshold = 45.0f;
  g_GesturePinchPointAngleAwayThreshold = 45.0f;
  g_GesturePinchVelAngleAwayThreshold = 45.0f;
  g_GestureRotateTriggerTime = 160000;
  g_GestureRotateTriggerAngle = 5.0f;
}

namespace {
// Its constructor runs during static initialisation, so the globals hold their defaults without
// any explicit call.
struct SettingsAtStart {
  SettingsAtStart() { Gesture_ResetSettings(); }
} g_settingsAtStart;

constexpr float kDegToRad = 0.017453292f;
constexpr double kRadToDeg = 57.2957763671875;
constexpr double kPi = 3.14159265358979323846;
constexpr float kFallbackDPI = 96.0f;

// Button 1 being down counts as a finger on the device. The touch sampler and the recognisers all
// use this test.
bool Held(int device) { return IO_Button_Down(1, device); }

// The view that answers a window point, -1 when none does.
int ViewUnder(float x, float y) { return GR_Window_Views_Get_ID(static_cast<int>(x), static_cast<int>(y)); }

// An angle change reduced into (-pi, pi], so a turn across the straight-down direction is the small step.
double ReduceAngle(double delta) {
  // A single correction each way is enough, because callers pass differences of two PairAngle
  // results, which lie within (-2 pi, 2 pi). For example, a step from 350 degrees to 10 degrees is
  // -340 degrees, which becomes +20 degrees.
  if (delta > kPi) delta -= 2 * kPi;
  if (delta <= -kPi) delta += 2 * kPi;
  return delta;
}

// The angle of the line from a to b in inches: 0 straight down, pi/2 to the right, up to 2 pi.
double PairAngle(double dx, double dy) {
  // acos of dy over the length gives 0 to pi, and a negative dx mirrors that into pi to 2 pi. For
  // example, (1, 0) gives pi/2 and (-1, 0) gives 3 pi/2. A zero-length line would make this 0/0,
  // which is why callers test Coincide first.
  const double theta = std::acos(dy / std::sqrt(dx * dx + dy * dy));
  return dx < 0 ? 2 * kPi - theta : theta;
}

// Reused every frame to hold recognisers that reached state -1, so their deletion can wait until
// after event dispatch.
std::vector<CGesture*>& Finished() {
  static std::vector<CGesture*> finished;
  return finished;
}
}  // namespace

// These lists hold the live touches, the recognisers and this frame's queued events. The two
// counters only increase, so each new touch and each new gesture gets a fresh id.
SLinkedList<CTouchAction> g_TouchActions;
SLinkedList<CGesture> g_Gestures;
SLinkedList<CGestureEvent> g_Gesture_Events;
int32_t g_TouchUID = 0;
int32_t g_GestureID = 0;

// Conversions
// ------------------------------------------------------------------------------------------------

float GestureDPIX() {
  // A platform that reports no DPI (zero or less) falls back to 96, so the inch conversions always
  // divide by a positive value.
  const float dpi = GetDPIX();
  return dpi > 0.0f ? dpi : kFallbackDPI;
}
float GestureDPIY() {
  const float dpi = GetDPIY();
  return dpi > 0.0f ? dpi : kFallbackDPI;
}
float ConvertXDPI(float px) { return px / GestureDPIX(); }
float ConvertYDPI(float py) { return py / GestureDPIY(); }
// Converts each axis separately because X and Y DPI can differ. For example, 96 px across and 0 px
// down at 96 DPI gives 1 inch.
float CalcDistInches(float dx, float dy) {
  const float x = ConvertXDPI(dx);
  const float y = ConvertYDPI(dy);
  return std::sqrt(x * x + y * y);
}
void CalcVelocity(float x0, float y0, float x1, float y1, float t, float& vx, float& vy) {
  // Zero elapsed time gives zero velocity instead of dividing by zero. Callers pass inches and
  // seconds, which yields inches per second.
  if (t == 0.0f) {
    vx = vy = 0.0f;
    return;
  }
  vx = (x1 - x0) / t;
  vy = (y1 - y0) / t;
}
void ConvertRawPos(float x, float y, int view, float& roomX, float& roomY, float& guiX, float& guiY) {
  // Through the gesture's own view when it has one and that view converts, else through the view that answers
  // the point.
  int rx = 0, ry = 0;
  if (view < 0 || !GR_Window_View_Convert(view, static_cast<int>(x), static_cast<int>(y), rx, ry))
    GR_Window_Views_Convert(static_cast<int>(x), static_cast<int>(y), rx, ry);
  // The view conversion returns ints, so room coordinates are always whole numbers. The GUI
  // conversion, by contrast, gets the raw point as given.
  roomX = static_cast<float>(rx);
  roomY = static_cast<float>(ry);
  ConvertRawToGUI(x, y, guiX, guiY);
}

int ConvertGestureEventToTWEvent(int kind, bool global) {
  // Only kinds from ev_gesture_tap to ev_gesture_rotate_end map; any other kind gives -1. The
  // global variant of a kind is that same kind shifted by GESTURE_GLOBAL_OFFSET.
  if (kind < ev_gesture_tap || kind > ev_gesture_rotate_end) return -1;
  return global ? kind + GESTURE_GLOBAL_OFFSET : kind;
}

// Touches --------------------------------------------------------------------------------------------------

bool CTouchAction::Holds(int p) const {
  // Live slots run from tail up to, but not including, head, and wrap past the end when head is
  // below tail. In a ring of 8, tail 6 and head 2 hold slots 6, 7, 0 and 1. When head equals tail
  // the ring is empty.
  if (head >= tail) return tail <= p && p < head;
  return p < head || p >= tail;
}

void CTouchAction::AddRecord(int64_t time, int x, int y) {
  const int e = head;
  STouchRecord& r = records[e];
  r.time = time;
  r.x = x;
  r.y = y;
  r.inchX = ConvertXDPI(static_cast<float>(x));
  r.inchY = ConvertYDPI(static_cast<float>(y));
  // When head catches up with tail, tail moves one past head. This drops the oldest record and
  // keeps head's slot outside the live range, so the ring holds at most TOUCH_RING_SIZE - 1
  // records.
  head = (head + 1) % TOUCH_RING_SIZE;
  if (head == tail) tail = (head + 1) % TOUCH_RING_SIZE;
  // p is the slot written just before e. If p is no longer live, as when only one record exists,
  // the velocity stays zero. Otherwise it is the inch change over the microsecond gap, converted
  // to seconds.
  const int p = (e + TOUCH_RING_SIZE - 1) % TOUCH_RING_SIZE;
  r.velX = r.velY = 0.0f;
  if (Holds(p) && p != e) {
    const float dt = static_cast<float>(static_cast<double>(time - records[p].time) * 1e-6);
    CalcVelocity(records[p].inchX, records[p].inchY, r.inchX, r.inchY, dt, r.velX, r.velY);
  }
}

// A uid of -1 matches any touch on the device. Released touches are skipped here, whereas
// GetTouchAction returns the first match whether released or not.
bool IsTouchDown(int device, int uid) {
  for (auto* n = g_TouchActions.head; n != nullptr; n = n->next) {
    const CTouchAction* t = n->item;
    if (t->device == device && (uid == -1 || t->uid == uid) && !t->released) return true;
  }
  return false;
}

CTouchAction* GetTouchAction(int device, int uid) {
  for (auto* n = g_TouchActions.head; n != nullptr; n = n->next) {
    if (n->item->device == device && (uid == -1 || n->item->uid == uid)) return n->item;
  }
  return nullptr;
}

CTouchAction* GetTouchActionFromUID(int uid) {
  for (auto* n = g_TouchActions.head; n != nullptr; n = n->next) {
    if (n->item->uid == uid) return n->item;
  }
  return nullptr;
}

// A touch gains a record each frame while held. On the first frame its button is up it is marked
// released and stamped with the time, and on the next frame it is deleted. Recognisers updated
// after this call therefore see a released touch for exactly one frame. Deletion happens in a
// second loop so the list is not changed while it is being walked.
void UpdateTouchActions(int64_t now) {
  std::vector<CTouchAction*> gone;
  for (auto* n = g_TouchActions.head; n != nullptr; n = n->next) {
    CTouchAction* t = n->item;
    if (t->released) {
      gone.push_back(t);
    } else if (Held(t->device)) {
      t->AddRecord(now, GetRawMouseX(t->device), GetRawMouseY(t->device));
    } else {
      t->released = true;
      t->releaseTime = now;
    }
  }
  for (CTouchAction* t : gone) {
    g_TouchActions.Remove(t);
    delete t;
  }
  // A device that is held but has no touch action gets a new one. Its first record is copied into
  // start, which is what Movement measures displacement from.
  for (int device = 0; device < IO_MOUSE_DEVICES; ++device) {
    if (!Held(device) || GetTouchAction(device, -1) != nullptr) continue;
    auto* t = new CTouchAction();
    t->device = device;
    t->uid = g_TouchUID++;
    t->AddRecord(now, GetRawMouseX(device), GetRawMouseY(device));
    t->start = t->records[t->Newest()];
    g_TouchActions.Append(t);
  }
}

// Target lists and events -----------------------------------------------------------------------------------

void GetInstanceListWithEventType(int type, int number, float rawX, float rawY, int32_t** list,
                                  int32_t* count, bool append) {
  if (list == nullptr || count == nullptr) return;
  // With append false, the old list is freed and emptied first. With append true, ids already in
  // the list before this call are not added again. Ids added during this call are not re-checked
  // against each other.
  if (!append) {
    MemoryManager::Free(*list);
    *list = nullptr;
    *count = 0;
  }
  const int32_t present = *count;
  float roomX, roomY, guiX, guiY;
  // The raw point is truncated before conversion. Only instances whose collision mask contains the
  // resulting room point are listed, and the list grows by one int per hit.
  ConvertRawPos(std::trunc(rawX), std::trunc(rawY), -1, roomX, roomY, guiX, guiY);
  const int64_t c = BeginEventPass();
  ForEachInstanceWithEvent(type, number, c, [&](CInstance* inst) {
    if (!inst->Collision_Point(roomX, roomY, true)) return;
    if (append) {
      for (int32_t i = 0; i < present; ++i) {
        if ((*list)[i] == inst->i_id) return;
      }
    }
    MemoryManager_SetLength(list, sizeof(int32_t) * static_cast<size_t>(*count + 1), MX_TAG);
    (*list)[(*count)++] = inst->i_id;
  });
}

CGestureEvent::~CGestureEvent() {
  // The event owns its ds map. It does not free targets, which stay owned by the gesture that
  // queued the event.
  if (map >= 0) DestroyDsMap(map);
}

void ProcessGestureEvents() {
  // Events are handled in queue order. While an event's handlers run, g_Generic_EventData holds
  // that event's map, and it is reset to -1 afterwards. Instances listed in targets get the local
  // kind if their object has that event; ids that are negative or no longer resolve are skipped.
  // After that, every instance with the global kind's event runs it, wherever it is.
  for (auto* n = g_Gesture_Events.head; n != nullptr; n = n->next) {
    const CGestureEvent* e = n->item;
    const int64_t c = BeginEventPass();
    g_Generic_EventData = e->map;
    for (int32_t i = 0; i < e->targetCount; ++i) {
      const int32_t id = e->targets[i];
      if (id < 0) continue;
      CInstance* inst = CInstance::ms_ID2Instance.Find(id);
      if (inst == nullptr || PassSkips(inst, c) || inst->m_pObject == nullptr) continue;
      if (inst->m_pObject->HasEventRecursive(EVENT_GESTURE, e->kind)) {
        Perform_Event(inst, inst, EVENT_GESTURE, e->kind);
      }
    }
    const int global = ConvertGestureEventToTWEvent(e->kind, true);
    ForEachInstanceWithEvent(EVENT_GESTURE, global, c,
                             [global](CInstance* inst) { Perform_Event(inst, inst, EVENT_GESTURE, global); });
    g_Generic_EventData = -1;
  }
}

// Recognisers
// -------------------------------------------------------------------------------------------------

CGesture::CGesture() : id(g_GestureID++) {}

CGesture::~CGesture() {
  // Frees the current target list and every list retired while events still borrowed it. Callers
  // must avoid dangling events: HandleGesturesAt deletes gestures only after dispatch, and
  // CleanGestures destroys events before gestures.
  MemoryManager::Free(targets);
  for (int32_t* list : retired_) MemoryManager::Free(list);
}

void CGesture::Queue(int eventKind, int map) {
  auto* e = new CGestureEvent();
  e->kind = eventKind;
  e->map = map;
  // The event borrows the targets pointer rather than copying the list. lent_ records this, so the
  // next Target call leaves this block alone and retires it.
  e->targets = targets;
  e->targetCount = targetCount;
  g_Gesture_Events.Append(e);
  lent_ = targets != nullptr;
}

void CGesture::Target(int number, float rawX, float rawY, bool append) {
  // A queued event still reads the list as it stood: keep that block and work on a copy.
  if (lent_) {
    retired_.push_back(targets);
    int32_t* copy = nullptr;
    // When appending, the copy carries the old ids forward. Otherwise the new list starts empty.
    if (append && targetCount > 0) {
      MemoryManager_SetLength(&copy, sizeof(int32_t) * static_cast<size_t>(targetCount), MX_TAG);
      std::memcpy(copy, targets, sizeof(int32_t) * static_cast<size_t>(targetCount));
    } else {
      targetCount = 0;
    }
    targets = copy;
    lent_ = false;
  }
  GetInstanceListWithEventType(EVENT_GESTURE, number, rawX, rawY, &targets, &targetCount, append);
}

CSingleFingerGesture::CSingleFingerGesture(int gestureKind, int d, int x, int y, int64_t now)
    : device(d), curX(x), curY(y), startX(x), startY(y) {
  kind = gestureKind;
  state = 0;
  startTime = lastUpdateTime = now;
}

bool CSingleFingerGesture::Held() const { return ::Held(device); }

// Measures only the movement since the previous update, using deltaX and deltaY from CommonUpdate,
// and not the distance from the start point.
bool CSingleFingerGesture::MovedTooFar() const {
  return CalcDistInches(static_cast<float>(deltaX), static_cast<float>(deltaY)) >
         g_GestureDragTriggerDistance;
}

void CSingleFingerGesture::CommonUpdate(int64_t now) {
  // Nothing here runs once the button is up, so curX and curY keep the last held position and
  // release events report where the finger lifted. speed is in inches per second over the gap
  // since lastUpdateTime, which HandleGesturesAt sets after each Update. view is looked up while
  // it is -1 and kept once found.
  if (!Held()) return;
  prevX = curX;
  prevY = curY;
  curX = GetRawMouseX(device);
  curY = GetRawMouseY(device);
  deltaX = curX - prevX;
  deltaY = curY - prevY;
  if (now - lastUpdateTime > 0) {
    speed = CalcDistInches(static_cast<float>(deltaX), static_cast<float>(deltaY)) /
            static_cast<float>(static_cast<double>(now - lastUpdateTime) * 1e-6);
  }
  if (view == -1) view = ViewUnder(static_cast<float>(curX), static_cast<float>(curY));
}

// All three conversions go through the gesture's view, so every position is in that view's room
// space. Room values are truncated, and the diffs are measured against px and py. The leading 20
// matches the number of key and value triples that follow.
int CSingleFingerGesture::GenerateMap(int x, int y, int px, int py, int64_t) {
  float rx, ry, gx, gy, prx, pry, pgx, pgy, srx, sry, sgx, sgy;
  ConvertRawPos(static_cast<float>(x), static_cast<float>(y), view, rx, ry, gx, gy);
  ConvertRawPos(static_cast<float>(px), static_cast<float>(py), view, prx, pry, pgx, pgy);
  ConvertRawPos(static_cast<float>(startX), static_cast<float>(startY), view, srx, sry, sgx, sgy);
  const double roomX = std::trunc(rx), roomY = std::trunc(ry);
  return CreateDsMap(20, "gesture", static_cast<double>(id), nullptr, "touch", static_cast<double>(device),
                     nullptr, "posX", roomX, nullptr, "posY", roomY, nullptr, "rawposX",
                     static_cast<double>(x), nullptr, "rawposY", static_cast<double>(y), nullptr, "guiposX",
                     static_cast<double>(gx), nullptr, "guiposY", static_cast<double>(gy), nullptr, "diffX",
                     roomX - std::trunc(prx), nullptr, "diffY", roomY - std::trunc(pry), nullptr, "rawdiffX",
                     static_cast<double>(x - px), nullptr, "rawdiffY", static_cast<double>(y - py), nullptr,
                     "guidiffX", static_cast<double>(gx - pgx), nullptr, "guidiffY",
                     static_cast<double>(gy - pgy), nullptr, "rawstartposX", static_cast<double>(startX),
                     nullptr, "rawstartposY", static_cast<double>(startY), nullptr, "guistartposX",
                     static_cast<double>(sgx), nullptr, "guistartposY", static_cast<double>(sgy), nullptr,
                     "viewstartposX", std::trunc(srx), nullptr, "viewstartposY", std::trunc(sry), nullptr);
}

void CSingleFingerGesture::QueueTap(int x, int y, int count, int64_t now) {
  const int map = GenerateMap(x, y, prevX, prevY, now);
  AddToDsMap(map, "tapcount", static_cast<double>(count));
  // Targets are rebuilt from scratch at each tap's own point, so each tap in a sequence goes to
  // the instances under that tap.
  Target(ev_gesture_tap, static_cast<float>(x), static_cast<float>(y), false);
  Queue(ev_gesture_tap, map);
}

void CGestureUnknown::Update(int64_t now) {
  CommonUpdate(now);
  // While held, exceeding the drag time or moving more than the drag distance in one frame turns
  // the press into a drag from its start point; below both, it keeps waiting. Release before
  // either becomes a tap carrying the release position.
  if (Held()) {
    if (now - startTime > g_GestureDragTriggerTime || MovedTooFar()) {
      g_Gestures.Append(new CGestureDrag(device, startX, startY, now));
      Finish();
    }
    return;
  }
  auto* tap = new CGestureTap(device, startX, startY, now);
  tap->curX = curX;
  tap->curY = curY;
  g_Gestures.Append(tap);
  Finish();
}

void CGestureTap::Update(int64_t now) {
  CommonUpdate(now);
  // near is measured from the first tap's start point, so every later press must land within the
  // double-tap distance of that first tap.
  const bool near = CalcDistInches(static_cast<float>(curX - startX), static_cast<float>(curY - startY)) <
                    g_GestureDoubleTapTriggerDistance;
  // Without tap counting, a tap is queued only once it is known not to start a double tap. That
  // happens on timeout, or on a second press that lands too far away. A near second press queues
  // nothing here and hands over to CGestureDoubleTap.
  if (!g_GestureUseTapCount) {
    if (now - startTime > g_GestureDoubleTapTriggerTime) {
      QueueTap(curX, curY, 1, now);
      Finish();
    } else if (Held()) {
      if (!near) {
        QueueTap(curX, curY, 1, now);
      } else {
        g_Gestures.Append(new CGestureDoubleTap(device, curX, curY, now));
      }
      Finish();
    }
    return;
  }
  // With tap counting, state 0 queues the first tap at once. State 1 waits up to the double-tap
  // time for a near press. State 2 waits for that press to be released, then queues the next
  // count, unless the press lasts or moves enough to become a drag. Three quick taps therefore
  // queue tapcount 1, 2 and 3.
  switch (state) {
    case 0:
      tapCount = 1;
      QueueTap(curX, curY, tapCount, now);
      startTime = now;
      state = 1;
      break;
    case 1:
      if (now - startTime > g_GestureDoubleTapTriggerTime) {
        Finish();
      } else if (Held()) {
        if (!near) {
          Finish();
          break;
        }
        startTime = now;
        state = 2;
        // Only the second press starts a double-tap recogniser; third and later presses only raise
        // the count.
        if (tapCount == 1) g_Gestures.Append(new CGestureDoubleTap(device, curX, curY, now));
      }
      break;
    case 2:
      if (Held()) {
        if (now - startTime > g_GestureDragTriggerTime || MovedTooFar()) {
          g_Gestures.Append(new CGestureDrag(device, startX, startY, now));
          Finish();
        }
      } else {
        ++tapCount;
        QueueTap(curX, curY, tapCount, now);
        startTime = now;
        state = 1;
      }
      break;
    default:
      break;
  }
}

void CGestureDoubleTap::Update(int64_t now) {
  CommonUpdate(now);
  if (Held()) {
    if (now - startTime > g_GestureDragTriggerTime || MovedTooFar()) {
      // Without tap counting, CGestureTap left the first tap unqueued. So when this press turns
      // into a drag, that tap is queued here with count 1 at the press point.
      if (!g_GestureUseTapCount) {
        g_Gestures.Append(new CGestureDrag(device, startX, startY, now));
        const int map = GenerateMap(startX, startY, prevX, prevY, now);
        AddToDsMap(map, "tapcount", 1.0);
        Target(ev_gesture_tap, static_cast<float>(startX), static_cast<float>(startY), false);
        Queue(ev_gesture_tap, map);
      }
      Finish();
    }
    return;
  }
  const int map = GenerateMap(curX, curY, prevX, prevY, now);
  Target(ev_gesture_double_tap, static_cast<float>(curX), static_cast<float>(curY), false);
  Queue(ev_gesture_double_tap, map);
  Finish();
}

void CGestureDrag::Update(int64_t now) {
  CommonUpdate(now);
  // The first update builds one shared list from the start point for drag start, dragging, drag
  // end and flick. The later Target calls append, so each instance appears once. Then it queues
  // drag start. Because Queue lends that list, the flick Target at release copies it before
  // appending.
  if (state == 0) {
    const auto sx = static_cast<float>(startX), sy = static_cast<float>(startY);
    Target(ev_gesture_drag_start, sx, sy, false);
    Target(ev_gesture_dragging, sx, sy, true);
    Target(ev_gesture_drag_end, sx, sy, true);
    Target(ev_gesture_flick, sx, sy, true);
    Queue(ev_gesture_drag_start, GenerateMap(startX, startY, startX, startY, now));
    state = 1;
    return;
  }
  if (Held()) {
    // A dragging event is queued only on held frames where the position changed.
    if (curX != prevX || curY != prevY)
      Queue(ev_gesture_dragging, GenerateMap(curX, curY, prevX, prevY, now));
    return;
  }
  const int map = GenerateMap(curX, curY, prevX, prevY, now);
  // The velocity takes the movement from the last held frame, divided by the time since the
  // previous update, and truncates it to whole pixels per second per axis before converting to
  // inches. For example, 20 px over 0.05 s at 96 DPI is 400 px/s, about 4.17 in/s. That is a flick
  // against the default 2.0.
  const double dt = static_cast<double>(now - lastUpdateTime) * 1e-6;
  float vx = 0.0f, vy = 0.0f;
  if (dt != 0.0) {
    vx = static_cast<float>(static_cast<int>((curX - prevX) / dt));
    vy = static_cast<float>(static_cast<int>((curY - prevY) / dt));
  }
  speed = CalcDistInches(vx, vy);
  const bool flick = speed > g_GestureFlickTriggerSpeed;
  AddToDsMap(map, "isflick", flick ? 1.0 : 0.0);
  Queue(ev_gesture_drag_end, map);
  if (flick) {
    // Appending here adds the instances under the release point to the drag's list for the flick.
    Target(ev_gesture_flick, static_cast<float>(curX), static_cast<float>(curY), true);
    Queue(ev_gesture_flick, GenerateMap(curX, curY, prevX, prevY, now));
  }
  Finish();
}

// Two fingers -----------------------------------------------------------------------------------------------

CTwoFingerGesture::CTwoFingerGesture(int gestureKind, int first, int second, int64_t now)
    : uid1(first), uid2(second) {
  kind = gestureKind;
  state = 0;
  startTime = lastUpdateTime = now;
}

// Devices are matched through the live touch actions of both uids, so a touch already gone from
// the list no longer claims its device.
bool CTwoFingerGesture::IsUsingTouch(int d) {
  for (int uid : {uid1, uid2}) {
    const CTouchAction* t = GetTouchActionFromUID(uid);
    if (t != nullptr && t->device == d) return true;
  }
  return false;
}

CTwoFingerGesture::Fingers CTwoFingerGesture::Look() const {
  // Takes a snapshot of both fingers' newest records. A missing touch leaves a zeroed record and
  // device -1. A missing or released touch sets ended.
  Fingers f{};
  f.ended = false;
  const int uids[2] = {uid1, uid2};
  for (int i = 0; i < 2; ++i) {
    f.t[i] = GetTouchActionFromUID(uids[i]);
    f.device[i] = f.t[i] != nullptr ? f.t[i]->device : -1;
    f.r[i] = STouchRecord{};
    if (f.t[i] != nullptr && !f.t[i]->Empty()) f.r[i] = f.t[i]->records[f.t[i]->Newest()];
    if (f.t[i] == nullptr || f.t[i]->released) f.ended = true;
  }
  return f;
}

namespace {
float Distance(const STouchRecord& a, const STouchRecord& b) {
  return CalcDistInches(static_cast<float>(b.x - a.x), static_cast<float>(b.y - a.y));
}
bool Coincide(const STouchRecord& a, const STouchRecord& b) {
  return a.inchX == b.inchX && a.inchY == b.inchY;
}
double AngleOf(const STouchRecord& a, const STouchRecord& b) {
  return PairAngle(static_cast<double>(b.inchX) - a.inchX, static_cast<double>(b.inchY) - a.inchY);
}
// Whether the newest record differs in position from the one before it.
bool MovedLast(const CTouchAction* t) {
  if (t == nullptr || t->Empty()) return false;
  const int n = t->Newest();
  const int p = (n + TOUCH_RING_SIZE - 1) % TOUCH_RING_SIZE;
  // With a single record, p is not live, so nothing counts as movement.
  if (p == n || !t->Holds(p)) return false;
  return t->records[n].x != t->records[p].x || t->records[n].y != t->records[p].y;
}
}  // namespace

// Both pinch and rotate maps use this layout. It has per-finger room, raw and GUI positions, one
// shared point taken from rawX and rawY, and two caller values under caller keys. The leading 23
// matches the number of triples that follow.
int CTwoFingerGesture::Map(const Fingers& f, const char* const keys[8], double a, double b) {
  float rx[2], ry[2], gx[2], gy[2];
  for (int i = 0; i < 2; ++i) {
    ConvertRawPos(static_cast<float>(f.r[i].x), static_cast<float>(f.r[i].y), view, rx[i], ry[i], gx[i],
                  gy[i]);
  }
  float mx, my, mgx, mgy;
  ConvertRawPos(rawX, rawY, view, mx, my, mgx, mgy);
  auto d = [](auto v) { return static_cast<double>(v); };
  return CreateDsMap(23, "gesture", d(id), nullptr, "touch1", d(f.device[0]), nullptr, "touch2",
                     d(f.device[1]), nullptr, "posX1", d(rx[0]), nullptr, "posY1", d(ry[0]), nullptr,
                     "rawposX1", d(f.r[0].x), nullptr, "rawposY1", d(f.r[0].y), nullptr, "guiposX1", d(gx[0]),
                     nullptr, "guiposY1", d(gy[0]), nullptr, "posX2", d(rx[1]), nullptr, "posY2", d(ry[1]),
                     nullptr, "rawposX2", d(f.r[1].x), nullptr, "rawposY2", d(f.r[1].y), nullptr, "guiposX2",
                     d(gx[1]), nullptr, "guiposY2", d(gy[1]), nullptr, keys[0], d(mx), nullptr, keys[1],
                     d(my), nullptr, keys[2], d(rawX), nullptr, keys[3], d(rawY), nullptr, keys[4], d(mgx),
                     nullptr, keys[5], d(mgy), nullptr, keys[6], a, nullptr, keys[7], b, nullptr);
}

void CGesturePinch::QueuePinch(int eventKind, const Fingers& f, double relative, double absolute) {
  static const char* const keys[8] = {"midpointX",    "midpointY",    "rawmidpointX",  "rawmidpointY",
                                      "guimidpointX", "guimidpointY", "relativescale", "absolutescale"};
  Queue(eventKind, Map(f, keys, relative, absolute));
}

void CGestureRotate::QueueRotate(int eventKind, const Fingers& f, double relative, double absolute) {
  static const char* const keys[8] = {"pivotX",    "pivotY",    "rawpivotX",     "rawpivotY",
                                      "guipivotX", "guipivotY", "relativeangle", "absoluteangle"};
  Queue(eventKind, Map(f, keys, relative, absolute));
}

void CTwoFingerGesture::TargetMidpoint(const Fingers& f, std::initializer_list<int> numbers) {
  // The midpoint is taken from the two newest raw points. The first number replaces the target
  // list and the rest append to it. The view under the midpoint then becomes the view used for
  // later maps. The Update methods never move rawX or rawY afterwards, so every later map reports
  // this starting midpoint.
  rawX = static_cast<float>(f.r[0].x + f.r[1].x) / 2.0f;
  rawY = static_cast<float>(f.r[0].y + f.r[1].y) / 2.0f;
  bool append = false;
  for (int number : numbers) {
    Target(number, rawX, rawY, append);
    append = true;
  }
  view = ViewUnder(rawX, rawY);
}

void CGesturePinch::Update(int64_t) {
  const Fingers f = Look();
  // The first update targets the midpoint, records the start distance and queues pinch start. The
  // end event reports scales of 1.
  if (state == 0) {
    TargetMidpoint(f,
                   {ev_gesture_pinch_in, ev_gesture_pinch_out, ev_gesture_pinch_start, ev_gesture_pinch_end});
    startDistance = lastDistance = Distance(f.r[0], f.r[1]);
    QueuePinch(ev_gesture_pinch_start, f, 1.0, 1.0);
    state = 1;
    return;
  }
  if (f.ended) {
    QueuePinch(ev_gesture_pinch_end, f, 1.0, 1.0);
    Finish();
    return;
  }
  // Frames where neither finger moved are ignored. Otherwise relative compares the new distance
  // with the previous one, and absolute compares it with the start distance. For example, 1 in
  // growing to 1.5 in gives 1.5 for both and queues pinch out; shrinking next to 1.2 in gives 0.8
  // and 1.2 and queues pinch in. A ratio of exactly 1 queues nothing.
  if (!MovedLast(f.t[0]) && !MovedLast(f.t[1])) return;
  const float d = Distance(f.r[0], f.r[1]);
  const float absolute = startDistance > 0.0f ? d / startDistance : 1.0f;
  // Returning before lastDistance is updated means a pinch that began with both fingers on the
  // same point reports only start and end.
  if (lastDistance <= 0.0f) return;
  const float relative = d / lastDistance;
  lastDistance = d;
  if (relative > 1.0f) {
    QueuePinch(ev_gesture_pinch_out, f, relative, absolute);
  } else if (relative < 1.0f) {
    QueuePinch(ev_gesture_pinch_in, f, relative, absolute);
  }
}

void CGestureRotate::Update(int64_t) {
  const Fingers f = Look();
  // Angles are kept in radians and reported in degrees. The start angle is taken only if the two
  // points differ.
  if (state == 0) {
    TargetMidpoint(f, {ev_gesture_rotating, ev_gesture_rotate_start, ev_gesture_rotate_end});
    if (!Coincide(f.r[0], f.r[1])) startAngle = lastAngle = static_cast<float>(AngleOf(f.r[0], f.r[1]));
    QueueRotate(ev_gesture_rotate_start, f, 0.0, 0.0);
    state = 1;
    return;
  }
  if (f.ended) {
    QueueRotate(ev_gesture_rotate_end, f, 0.0, totalAngle * kRadToDeg);
    Finish();
    return;
  }
  // Each frame with distinct points and a changed angle adds the reduced step to totalAngle. For
  // example, 350 to 10 degrees adds +20. rotating reports the step and the running total, and the
  // end event reports the total.
  if (Coincide(f.r[0], f.r[1])) return;
  const auto theta = static_cast<float>(AngleOf(f.r[0], f.r[1]));
  if (theta == lastAngle) return;
  const auto delta = static_cast<float>(ReduceAngle(static_cast<double>(theta) - lastAngle));
  totalAngle += delta;
  lastAngle = theta;
  QueueRotate(ev_gesture_rotating, f, delta * kRadToDeg, totalAngle * kRadToDeg);
}

// Starting recognisers
// ----------------------------------------------------------------------------------------

void AddSingleFingerGestures(int64_t now) {
  // Each held device that no recogniser claims gets a CGestureUnknown at its current position.
  // Because a two-finger gesture claims the devices behind its touches, fingers already in a pinch
  // or rotate do not also start taps.
  for (int device = 0; device < IO_MOUSE_DEVICES; ++device) {
    if (!Held(device)) continue;
    bool used = false;
    for (auto* n = g_Gestures.head; n != nullptr && !used; n = n->next) used = n->item->IsUsingTouch(device);
    if (!used)
      g_Gestures.Append(new CGestureUnknown(device, GetRawMouseX(device), GetRawMouseY(device), now));
  }
}

namespace {
// Calls fn(q, s) for every pair of held touches in list order that no gesture of `kind` already has and that
// no two-finger gesture would split.
template <typename Fn>
void ForEachFreePair(int kind, Fn fn) {
  for (auto* a = g_TouchActions.head; a != nullptr; a = a->next) {
    if (a->item->released) continue;
    for (auto* b = a->next; b != nullptr; b = b->next) {
      if (b->item->released) continue;
      const int u = a->item->uid, v = b->item->uid;
      bool skip = false;
      for (auto* g = g_Gestures.head; g != nullptr && !skip; g = g->next) {
        CGesture* gesture = g->item;
        const bool hasU = gesture->IsUsingTouchUID(u), hasV = gesture->IsUsingTouchUID(v);
        // If touches 1 and 2 are held by a two-finger gesture, the pair (1, 3) is skipped for
        // every kind, since it would split that gesture. The pair (1, 2) is skipped only when that
        // gesture already has the kind asked for.
        skip = (gesture->kind == kind && hasU && hasV) || (gesture->NumUsedTouches() == 2 && hasU != hasV);
      }
      if (!skip) fn(a->item, b->item);
    }
  }
}

void Movement(const CTouchAction* t, float& mx, float& my) {
  mx = my = 0.0f;
  // Gives the displacement in inches from the press record in start to the newest record, or zero
  // when there are no records.
  if (t->Empty()) return;
  const STouchRecord& r = t->records[t->Newest()];
  mx = r.inchX - t->start.inchX;
  my = r.inchY - t->start.inchY;
}
}  // namespace

void TestForNewPinches(int64_t now) {
  ForEachFreePair(4, [now](CTouchAction* q, CTouchAction* s) {
    float mqx, mqy, msx, msy;
    Movement(q, mqx, mqy);
    Movement(s, msx, msy);
    const float lq2 = mqx * mqx + mqy * mqy, ls2 = msx * msx + msy * msy;
    const float trigger2 = g_GesturePinchTriggerDistance * g_GesturePinchTriggerDistance;
    // At least one finger must have moved further than the pinch distance. The comparison is done
    // on squares to avoid a root.
    if (!(lq2 > trigger2 || ls2 > trigger2)) return;
    const float lq = std::sqrt(lq2), ls = std::sqrt(ls2);
    const STouchRecord rq = q->Empty() ? STouchRecord{} : q->records[q->Newest()];
    const STouchRecord rs = s->Empty() ? STouchRecord{} : s->records[s->Newest()];
    float ux = rs.inchX - rq.inchX, uy = rs.inchY - rq.inchY;
    const float ul = std::sqrt(ux * ux + uy * uy);
    if (ul > 0.0f) {
      ux /= ul;
      uy /= ul;
    } else {
      ux = uy = 0.0f;
    }
    // aq is the cosine between q's movement and the direction from q to s, and as is the same for
    // s moving toward q. Above cT means moving toward the other finger, and below -cA means moving
    // away. For example, with q at (0,0), s at (2,0) and q moving (0.5,0), aq is 1.
    const float aq = lq > 0.0f ? (ux * mqx + uy * mqy) / lq : 0.0f;
    const float as = ls > 0.0f ? -(ux * msx + uy * msy) / ls : 0.0f;
    const float cT = std::cos(g_GesturePinchPointAngleTowardsThreshold * kDegToRad);
    const float cA = std::cos(g_GesturePinchPointAngleAwayThreshold * kDegToRad);
    const float cV = std::cos(g_GesturePinchVelAngleAwayThreshold * kDegToRad);
    const bool qPinches = aq > cT || aq < -cA;
    const bool sPinches = as > cT || as < -cA;
    bool pinch = false;
    // If both fingers moved at least 0.001 in, their movements must point roughly opposite each
    // other, and at least one must pass its test. With the 45 degree default, the cosine between
    // them must be below about -0.707. If one finger is still, the moving finger's test decides.
    if (lq >= 0.001f && ls >= 0.001f) {
      pinch = (mqx * msx + mqy * msy) / (lq * ls) < -cV && (qPinches || sPinches);
    } else if (ls < 0.001f) {
      pinch = qPinches;
    } else {
      pinch = sPinches;
    }
    if (pinch) g_Gestures.Append(new CGesturePinch(q->uid, s->uid, now));
  });
}

void TestForNewRotates(int64_t now) {
  ForEachFreePair(5, [now](CTouchAction* q, CTouchAction* s) {
    int64_t f = now;
    double turn = 0.0;
    // Walks both rings backward from the newest records in time order, stepping whichever side is
    // newer, or both on a tie. Along the way it sums the reduced changes in the angle of the line
    // between them. f ends as the earliest time reached.
    if (!q->Empty() && !s->Empty()) {
      const int64_t since = now - g_GestureRotateTriggerTime;
      int ia = q->Newest(), ib = s->Newest();
      bool taken = false;
      double last = 0.0;
      for (;;) {
        const STouchRecord& a = q->records[ia];
        const STouchRecord& b = s->records[ib];
        f = a.time < b.time ? a.time : b.time;
        // The walk stops once both records are older than the rotate window. It also stops when
        // the summed turn would change sign, which means the fingers turned back.
        if (a.time < since && b.time < since) break;
        if (!Coincide(a, b)) {
          const double theta = AngleOf(a, b);
          if (taken) {
            const double next = turn + ReduceAngle(theta - last);
            if (next * turn < 0.0) break;
            turn = next;
          }
          taken = true;
          last = theta;
        }
        const bool backA = a.time >= b.time, backB = b.time >= a.time;
        const int pa = (ia + TOUCH_RING_SIZE - 1) % TOUCH_RING_SIZE;
        const int pb = (ib + TOUCH_RING_SIZE - 1) % TOUCH_RING_SIZE;
        // The walk also stops when the side that must step back is at its oldest record or its
        // previous slot is not live.
        if ((backA && (ia == q->tail || !q->Holds(pa))) || (backB && (ib == s->tail || !s->Holds(pb)))) break;
        if (backA) ia = pa;
        if (backB) ib = pb;
      }
    }
    // A rotate starts only if the history reached back across the whole rotate time and the turn
    // exceeds the rotate angle, 5 degrees by default.
    if (f <= now - g_GestureRotateTriggerTime && std::fabs(turn) > g_GestureRotateTriggerAngle * kDegToRad) {
      g_Gestures.Append(new CGestureRotate(q->uid, s->uid, now));
    }
  });
}

void AddMultiFingerGestures(int64_t now) {
  // Pinches are tested first. A pair that starts a pinch can still start a rotate, because only
  // duplicates of the same kind and splits block a pair.
  TestForNewPinches(now);
  TestForNewRotates(now);
}

// The driver
// ----------------------------------------------------------------------------------------------------

namespace {
void DestroyEvents() { g_Gesture_Events.DeleteAll(); }
}  // namespace

void HandleGesturesAt(int64_t now) {
  if (!g_isVorn) return;
  // Last frame's events are destroyed only now, so each event's map and borrowed targets stay
  // valid from the time it was queued through its dispatch. Touches are sampled before recognisers
  // update, so Look and MovedLast see this frame's record.
  DestroyEvents();
  UpdateTouchActions(now);
  std::vector<CGesture*>& finished = Finished();
  finished.clear();
  for (auto* n = g_Gestures.head; n != nullptr; n = n->next) {
    n->item->Update(now);
    // lastUpdateTime is set after each Update, so CommonUpdate and the drag's end velocity measure
    // the gap from the previous frame. State -1 marks a recogniser as finished.
    n->item->lastUpdateTime = now;
    if (n->item->state == -1) finished.push_back(n->item);
  }
  ProcessGestureEvents();
  // Deletion waits until after dispatch because queued events borrow the gestures' target lists.
  // New recognisers start only after that, once finished ones have released their devices and
  // touches.
  for (CGesture* g : finished) {
    g_Gestures.Remove(g);
    delete g;
  }
  finished.clear();
  AddSingleFingerGestures(now);
  TestForNewPinches(now);
  TestForNewRotates(now);
}

void HandleGestures() {
  if (!g_isVorn) return;
  HandleGesturesAt(Timing_Time());
}

void CleanGestures() {
  // Events go first because they borrow gesture target lists. Touch actions are left in place.
  DestroyEvents();
  g_Gestures.DeleteAll();
}
