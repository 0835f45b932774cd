#pragma once
// Touch actions and gesture recognition. In the newer generation the mouse pass first runs HandleGestures:
// every mouse device 0..9 holding button 1 is followed as a touch action, the touches feed the recognisers
// (tap, double tap, drag and flick with one finger, pinch and rotate with two), and the events the
// recognisers queue go to the instances under the gesture (event type 13, the kind) and then to every
// instance with the global variant (kind + 64), each with a ds_map scripts read as event_data.
//
// Distances are inches of the screen (pixels over the display's DPI, 96 when the display reports none) and
// times microseconds of the runner's clock. Each step takes its time `now` as an argument.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/memory_manager.h"

// Gesture kinds: the event numbers of event type 13; the global variants are kind + 64.
enum : int {
  ev_gesture_tap = 0,
  ev_gesture_double_tap = 1,
  ev_gesture_drag_start = 2,
  ev_gesture_dragging = 3,
  ev_gesture_drag_end = 4,
  ev_gesture_flick = 5,
  ev_gesture_pinch_start = 6,
  ev_gesture_pinch_in = 7,
  ev_gesture_pinch_out = 8,
  ev_gesture_pinch_end = 9,
  ev_gesture_rotate_start = 10,
  ev_gesture_rotating = 11,
  ev_gesture_rotate_end = 12,
  GESTURE_GLOBAL_OFFSET = 64,
};

// Settings, changed by the gesture built-ins (input/gesture_functions.h).
extern int64_t g_GestureDragTriggerTime;                // µs; a touch held longer becomes a drag (160000)
extern float g_GestureDragTriggerDistance;              // inches moved in one step that make a drag (0.1)
extern float g_GestureFlickTriggerSpeed;                // inches per second a drag must end faster than (2)
extern int64_t g_GestureDoubleTapTriggerTime;           // µs allowed before the next tap (100000)
extern float g_GestureDoubleTapTriggerDistance;         // inches the next tap must start nearer than (0.1)
extern bool g_GestureUseTapCount;                       // tap-count mode (true)
extern float g_GesturePinchTriggerDistance;             // inches one finger must move (0.1)
extern float g_GesturePinchPointAngleTowardsThreshold;  // degrees (45)
extern float g_GesturePinchPointAngleAwayThreshold;     // degrees (45)
extern float g_GesturePinchVelAngleAwayThreshold;       // degrees; no built-in changes it (45)
extern int64_t g_GestureRotateTriggerTime;              // µs of history the turn is measured over (160000)
extern float g_GestureRotateTriggerAngle;               // degrees the turn must exceed (5)
// Every setting back to its default.
void Gesture_ResetSettings();

// A doubly linked list whose nodes come from the memory manager; it owns its items (made with new) and
// deletes those left when it is destroyed.
template <typename T>
struct SLinkedList {
  struct Node {
    Node* next;
    Node* prev;
    T* item;
  };
  Node* head = nullptr;
  Node* tail = nullptr;
  int count = 0;

  ~SLinkedList() { DeleteAll(); }
  void Append(T* item) {
    auto* n = static_cast<Node*>(MemoryManager::Alloc(sizeof(Node), MX_TAG, true));
    n->item = item;
    n->prev = tail;
    if (tail != nullptr) {
      tail->next = n;
    } else {
      head = n;
    }
    tail = n;
    ++count;
  }
  // Unlinks the node holding `item` (the first one) without deleting the item.
  void Remove(T* item) {
    for (Node* n = head; n != nullptr; n = n->next) {
      if (n->item != item) continue;
      (n->prev != nullptr ? n->prev->next : head) = n->next;
      (n->next != nullptr ? n->next->prev : tail) = n->prev;
      MemoryManager::Free(n);
      --count;
      return;
    }
  }
  void DeleteAll() {
    for (Node* n = head; n != nullptr;) {
      Node* next = n->next;
      delete n->item;
      MemoryManager::Free(n);
      n = next;
    }
    head = tail = nullptr;
    count = 0;
  }
};

// One sample of a touch: time (µs), raw window pixels, the same in inches and the velocity in inches per
// second against the sample before.
struct STouchRecord {
  int64_t time;
  int32_t x, y;
  float inchX, inchY;
  float velX, velY;
};

constexpr int TOUCH_RING_SIZE = 64;

class CTouchAction {
 public:
  int32_t device = -1;
  int32_t uid = 0;
  STouchRecord start{};
  STouchRecord records[TOUCH_RING_SIZE]{};
  int32_t head = 0;  // next slot to write
  int32_t tail = 0;  // oldest slot
  bool released = false;
  int64_t releaseTime = -1;

  // Writes the next record (the ring keeps the newest 63) and its velocity against the record before.
  void AddRecord(int64_t time, int x, int y);
  bool Empty() const { return head == tail; }
  int Newest() const { return (head + TOUCH_RING_SIZE - 1) % TOUCH_RING_SIZE; }
  // Whether slot p holds a record.
  bool Holds(int p) const;
};

class CGesture {
 public:
  CGesture();
  virtual ~CGesture();
  virtual void Update(int64_t now) = 0;
  virtual bool IsUsingTouch(int device) = 0;
  virtual bool IsUsingTouchUID(int uid) = 0;
  virtual int NumUsedTouches() = 0;

  int32_t id;
  int32_t kind = -1;  // 0 undecided, 1 tap, 2 double tap, 3 drag, 4 pinch, 5 rotate
  int32_t* targets = nullptr;
  int32_t targetCount = 0;
  int32_t state = -2;  // 0 when made, -1 finished
  int64_t startTime = 0;
  int64_t lastUpdateTime = 0;

 protected:
  // Queues an event of `kind` with `map`, carrying the target list as it stands now.
  void Queue(int eventKind, int map);
  // Fills (or with `append` extends) the target list with the instances under the raw point that have the
  // gesture event `number`. A list an event still borrows is kept until the gesture goes; a copy is changed.
  void Target(int number, float rawX, float rawY, bool append);
  void Finish() { state = -1; }

 private:
  bool lent_ = false;              // the current list was handed to a queued event
  std::vector<int32_t*> retired_;  // lists queued events borrowed before the gesture replaced them
};

class CSingleFingerGesture : public CGesture {
 public:
  CSingleFingerGesture(int gestureKind, int device, int x, int y, int64_t now);
  bool IsUsingTouch(int d) override { return device == d; }
  bool IsUsingTouchUID(int) override { return false; }
  int NumUsedTouches() override { return 1; }
  virtual void CommonUpdate(int64_t now);
  // The 20-key event map of the point (x, y) with the previous point (px, py).
  virtual int GenerateMap(int x, int y, int px, int py, int64_t now);

  int32_t device;
  int32_t view = -1;
  int32_t curX, curY;
  int32_t prevX = 0, prevY = 0;
  int32_t startX, startY;
  int32_t deltaX = 0, deltaY = 0;
  float speed = 0.0f;

 protected:
  bool Held() const;
  bool MovedTooFar() const;  // this step's delta in inches exceeds the drag distance
  // A tap event at (x, y) with "tapcount", to the instances under (x, y) with the tap event.
  void QueueTap(int x, int y, int tapCount, int64_t now);
};

class CGestureUnknown : public CSingleFingerGesture {
 public:
  CGestureUnknown(int device, int x, int y, int64_t now) : CSingleFingerGesture(0, device, x, y, now) {}
  void Update(int64_t now) override;
};

class CGestureTap : public CSingleFingerGesture {
 public:
  CGestureTap(int device, int x, int y, int64_t now, int gestureKind = 1)
      : CSingleFingerGesture(gestureKind, device, x, y, now) {}
  void Update(int64_t now) override;
  int32_t tapCount = 0;
};

class CGestureDoubleTap : public CGestureTap {
 public:
  CGestureDoubleTap(int device, int x, int y, int64_t now) : CGestureTap(device, x, y, now, 2) {}
  void Update(int64_t now) override;
};

class CGestureDrag : public CSingleFingerGesture {
 public:
  CGestureDrag(int device, int x, int y, int64_t now) : CSingleFingerGesture(3, device, x, y, now) {}
  void Update(int64_t now) override;
};

// The shared part of the two-finger recognisers.
class CTwoFingerGesture : public CGesture {
 public:
  CTwoFingerGesture(int gestureKind, int uid1, int uid2, int64_t now);
  bool IsUsingTouch(int d) override;
  bool IsUsingTouchUID(int u) override { return u == uid1 || u == uid2; }
  int NumUsedTouches() override { return 2; }

  int32_t uid1, uid2;
  float rawX = 0.0f, rawY = 0.0f;  // the midpoint when the gesture started
  int32_t view = -1;

 protected:
  struct Fingers {
    CTouchAction* t[2];
    STouchRecord r[2];
    int device[2];
    bool ended;
  };
  Fingers Look() const;
  // The 23-key map: both touches, then the six midpoint keys and the two value keys of `keys`.
  int Map(const Fingers& f, const char* const keys[8], double a, double b);
  // The raw midpoint of the touches, the target list of the events `numbers` under it, and its view.
  void TargetMidpoint(const Fingers& f, std::initializer_list<int> numbers);
};

class CGesturePinch : public CTwoFingerGesture {
 public:
  CGesturePinch(int uid1, int uid2, int64_t now) : CTwoFingerGesture(4, uid1, uid2, now) {}
  void Update(int64_t now) override;
  float startDistance = 0.0f;
  float lastDistance = 0.0f;

 private:
  void QueuePinch(int eventKind, const Fingers& f, double relative, double absolute);
};

class CGestureRotate : public CTwoFingerGesture {
 public:
  CGestureRotate(int uid1, int uid2, int64_t now) : CTwoFingerGesture(5, uid1, uid2, now) {}
  void Update(int64_t now) override;
  float startAngle = 0.0f;
  float lastAngle = 0.0f;
  float totalAngle = 0.0f;

 private:
  void QueueRotate(int eventKind, const Fingers& f, double relative, double absolute);
};

class CGestureEvent {
 public:
  ~CGestureEvent();
  int32_t kind = 0;
  int32_t map = -1;
  const int32_t* targets = nullptr;  // borrowed from the gesture that queued it
  int32_t targetCount = 0;
};

extern SLinkedList<CTouchAction> g_TouchActions;
extern SLinkedList<CGesture> g_Gestures;
extern SLinkedList<CGestureEvent> g_Gesture_Events;
extern int32_t g_TouchUID;
extern int32_t g_GestureID;

// One step of the recognisers at time `now` (HandleGestures passes the runner's clock).
void HandleGesturesAt(int64_t now);
void UpdateTouchActions(int64_t now);
void AddSingleFingerGestures(int64_t now);
void TestForNewPinches(int64_t now);
void TestForNewRotates(int64_t now);
void AddMultiFingerGestures(int64_t now);
void ProcessGestureEvents();

bool IsTouchDown(int device, int uid);
CTouchAction* GetTouchAction(int device, int uid);
CTouchAction* GetTouchActionFromUID(int uid);

// Replaces *list (freed unless appending) with the ids of the instances under the raw point whose objects
// have (type, number); appending keeps the entries present and adds no id already among them.
void GetInstanceListWithEventType(int type, int number, float rawX, float rawY, int32_t** list,
                                  int32_t* count, bool append);
// Kind 0..12: the kind, or kind + 64 when global; -1 for any other kind.
int ConvertGestureEventToTWEvent(int kind, bool global);

// The display's DPI as the gestures use it: 96 when the display reports none.
float GestureDPIX();
float GestureDPIY();
float ConvertXDPI(float px);
float ConvertYDPI(float py);
float CalcDistInches(float dx, float dy);
void CalcVelocity(float x0, float y0, float x1, float y1, float t, float& vx, float& vy);
// A raw point in room coordinates (through `view`, or the room's views for -1) and in GUI coordinates.
void ConvertRawPos(float x, float y, int view, float& roomX, float& roomY, float& guiX, float& guiY);
