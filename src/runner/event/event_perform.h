#pragma once
// Performing events on instances: the handler of the instance's object type (own or inherited) runs with the
// instance as self. While a room change is pending only clean-up reaches an instance, and a persistent one
// (or any in a persistent room) also gets create, destroy, alarm, other and pre-create. Clean-up is skipped
// once a runtime error has occurred. At most 32 handlers nest.
class CEvent;
class CInstance;

// Event types.
enum : int {
  EVENT_CREATE = 0,
  EVENT_DESTROY = 1,
  EVENT_ALARM = 2,
  EVENT_STEP = 3,
  EVENT_KEYBOARD = 5,
  EVENT_MOUSE = 6,
  EVENT_OTHER = 7,
  EVENT_DRAW = 8,
  EVENT_KEYPRESS = 9,
  EVENT_KEYRELEASE = 10,
  EVENT_TRIGGER = 11,
  EVENT_CLEANUP = 12,
  EVENT_GESTURE = 13,
  EVENT_PRE_CREATE = 14,
};
// Draw-event numbers.
enum : int {
  DRAW_NORMAL = 0,
  DRAW_GUI = 64,
  DRAW_WINDOW_RESIZE = 65,
  DRAW_BEGIN = 72,
  DRAW_END = 73,
  DRAW_GUI_BEGIN = 74,
  DRAW_GUI_END = 75,
  DRAW_PRE = 76,
  DRAW_POST = 77,
};
// Other-event numbers of the user events start here.
constexpr int EVENT_OTHER_USER0 = 10;
// Handlers nesting deeper than this stop the game.
constexpr int EVENT_NESTING_LIMIT = 32;

// Runs event (type, number) of self's object for self and other, filtered. Nothing without self.
void Perform_Event(CInstance* self, CInstance* other, int type, int number);
// The same with an explicit object type.
void Perform_Event_Object(CInstance* self, CInstance* other, int objectIndex, int type, int number);
// The unfiltered core: finds the handler, checks the nesting depth, sets the current-event globals around it.
void Perform_Event_Object_ASync(CInstance* self, CInstance* other, int objectIndex, int type, int number);
// The event for every active instance of the current room in list order (each instance's next link is read
// before its event runs, the filter applies per instance); nothing while a room change is pending or
// without a room.
void Perform_Event_All(int type, int number);
// Runs moment `moment` of time line `timeline` with self and other (a script or a handler); nothing while a
// room change is pending or without the time line or the moment's handler.
void Perform_Event_TimeLine(CInstance* self, CInstance* other, int timeline, int moment);
// The handler the object would run and its owner; null (owner = objectIndex) without object or handler.
CEvent* Find_Event(int objectIndex, int type, int number, int* owner);
