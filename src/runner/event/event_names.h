#pragma once
// Display names of events, keys, mouse events, other events and asynchronous events (Get_Event_Name itself is
// declared in runner/event/event_context.h). Formatted results live in static buffers (512 bytes, 64 for keys)
// that the next call overwrites.

const char* Get_Event_Name_Short(int type, int number);
// "Begin" (1), "End" (2) or "" followed by "Step".
const char* StepToStr(int number);
const char* KeyToStr(int key);
// Mouse numbers 0 to 61; others "<unknown>".
const char* MouseToStr(int number);
// Other numbers 0 to 58; others "<unknown>".
const char* OtherToStr(int number);
// Asynchronous other numbers 60 to 75; others "<unknown>".
const char* WebToStr(int number);
