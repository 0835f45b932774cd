#pragma once
// The event being performed: set by event dispatch, read by the error report and the event variables.
#include <cstdint>

// Event type 100000 is a time-line moment (Current_Object the time line, Current_Event_Number the step); -1
// marks a shader compilation, -2 a room's creation code and -3 the game file's load (no event runs).
constexpr int32_t EVENT_TYPE_TIMELINE = 100000;
constexpr int32_t EVENT_TYPE_SHADER = -1;
constexpr int32_t EVENT_TYPE_ROOM_CODE = -2;
constexpr int32_t EVENT_TYPE_LOAD = -3;

extern int32_t Current_Event_Type;
extern int32_t Current_Event_Number;
extern int32_t Current_Object;
// Nothing writes it: it stays 0.
extern int32_t Current_Action_Index;

// The display text of an event. The text lives in one shared 512-byte area that the next call overwrites.
const char* Get_Event_Name(int type, int number);
