// Display names of events and of their keys, mouse, other and asynchronous numbers.
#include <gtest/gtest.h>

#include <string>

#include "core/memory_manager.h"
#include "runner/event/event_context.h"
#include "runner/event/event_names.h"
#include "runner/object/object_type.h"

namespace {

// Each row names one of KeyToStr, MouseToStr, OtherToStr or WebToStr through a function pointer,
// so a single loop checks all four; numbers below, above or in a gap of a function's range (key
// 91, mouse 12 and -1, other 26, async 64) expect "<unknown>".
TEST(EventNames, KeysMouseOtherAndAsync) {
  const struct {
    const char* (*name)(int);
    int number;
    const char* text;
  } cases[] = {
      {KeyToStr, 65, "A-key"},          {KeyToStr, 53, "5-key"},          {KeyToStr, 100, "Keypad-4"},
      {KeyToStr, 112, "F1"},            {KeyToStr, 123, "F12"},           {KeyToStr, 106, "Keypad *"},
      {KeyToStr, 0, "<no key>"},        {KeyToStr, 13, "<Enter>"},        {KeyToStr, 200, "<unknown>"},
      {KeyToStr, 91, "<unknown>"},      {MouseToStr, 0, "Left Button"},   {MouseToStr, 12, "<unknown>"},
      {MouseToStr, 28, "Joystick 1 Button 8"}, {MouseToStr, 36, "Joystick 2 Button 1"},
      {MouseToStr, 58, "Glob Middle Released"}, {MouseToStr, 61, "Mouse Wheel Down"},
      {MouseToStr, 62, "<unknown>"},    {MouseToStr, -1, "<unknown>"},    {OtherToStr, 58, "Animation Update"},
      {OtherToStr, 26, "<unknown>"},    {OtherToStr, 25, "User Defined 15"}, {OtherToStr, 47, "Outside View 7"},
      {OtherToStr, 50, "Boundary View 0"}, {OtherToStr, 30, "Close Button"}, {WebToStr, 62, "HTTP"},
      {WebToStr, 64, "<unknown>"},      {WebToStr, 75, "System Event"},
  };
  // Streaming the number makes a failing row identify itself, since the text alone repeats across
  // functions.
  for (const auto& c : cases) EXPECT_STREQ(c.name(c.number), c.text) << c.number;
}

TEST(EventNames, LongAndShortNames) {
  // The memory manager is initialised before any object is inserted, and the object table is
  // finalised at the end of the test.
  MemoryManager::Init();
  // Object 3 named "objectRock" is what type 4 number 3 expects ("Step EventobjectRock", short
  // "objectRock"); number 4 has no object, so it expects "<undefined>".
  Object_Insert(new CObjectTW(3, "objectRock"));
  // Type 7 splits by number: 62 and 64 give the "Async Event" prefix, while 59 and -1 fall back to
  // "Other Event: <unknown>"; types 8 and 0 ignore the number, and 11, 12 and 100000 expect
  // "<Unknown Event>".
  const struct {
    int type, number;
    const char* text;
  } longNames[] = {
      {7, 62, "Async Event: HTTP"},      {7, 59, "Other Event: <unknown>"}, {7, -1, "Other Event: <unknown>"},
      {7, 64, "Async Event: <unknown>"}, {7, 12, "Other Event: User Defined 2"}, {3, 1, " Step Event1"},
      {2, 3, "Alarm Event for alarm 3"}, {5, 65, "Keyboard Event for A-key Key"},
      {9, 32, "Key Press Event for <Space> Key"}, {10, 112, "Key Release Event for F1 Key"},
      {6, 10, "Mouse Event for Mouse Enter"}, {4, 3, " Step EventobjectRock"}, {4, 4, " Step Event<undefined>"},
      {0, 0, "Create Event"},            {1, 0, "Destroy Event"},           {8, 64, "Draw Event"},
      {14, 0, "PreCreate Event"},        {11, 0, "<Unknown Event>"},        {12, 0, "<Unknown Event>"},
      {100000, 0, "<Unknown Event>"},
  };
  for (const auto& c : longNames) EXPECT_STREQ(Get_Event_Name(c.type, c.number), c.text) << c.type << "," << c.number;
  // The short form picks BeginStep, Step or EndStep by number for type 3, gives a bare key name
  // for type 5, and prefixes "press" or "release" for types 9 and 10.
  const struct {
    int type, number;
    const char* text;
  } shortNames[] = {
      {3, 1, "BeginStep"}, {3, 0, "Step"},      {3, 2, "EndStep"},     {9, 65, "press A-key"},
      {10, 8, "release <Backspace>"}, {5, 40, "<Down>"}, {2, 11, "Alarm 11"}, {4, 3, "objectRock"},
      {7, 70, "Social"},   {7, 4, "Room Start"}, {0, 0, "Create"},     {8, 0, "Draw"},
      {14, 0, "PreCreate"}, {13, 0, "<Unknown Event>"},
  };
  for (const auto& c : shortNames)
    EXPECT_STREQ(Get_Event_Name_Short(c.type, c.number), c.text) << c.type << "," << c.number;
  FINALIZE_Object_Main();
}

}  // namespace
