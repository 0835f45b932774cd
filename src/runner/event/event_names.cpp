/*
 * Builds the display names of events from tables of fixed names and from numbered ranges formatted
 * with printf. Get_Event_Name gives the long form and Get_Event_Name_Short the short one. Both
 * pass key, mouse, step and other or asynchronous numbers to the ...ToStr helpers. Formatted text
 * lands in static buffers: s_name is shared by both forms and StepToStr, s_otherName serves
 * OtherToStr's ranges, and KeyToStr has its own. A result stays valid only until the next call
 * that writes the same buffer.
 */
#include "runner/event/event_names.h"

#include <cstdio>

#include "runner/event/event_context.h"
#include "runner/event/event_perform.h"
#include "runner/object/object_type.h"

namespace {

// Returned for any number that no table or range covers.
constexpr const char* kUnknown = "<unknown>";

// A row of a number-to-name table; lookups scan in order and take the first match.
struct NumberName {
  int number;
  const char* name;
};

// Keys with a name of their own; letters, digits, keypad digits and function keys are formatted.
constexpr NumberName kKeys[] = {
    {0, "<no key>"},    {1, "<any key>"},      {8, "<Backspace>"},  {9, "<Tab>"},       {13, "<Enter>"},
    {16, "<Shift>"},    {17, "<Ctrl>"},        {18, "<Alt>"},       {27, "<Escape>"},   {32, "<Space>"},
    {33, "<Page Up>"},  {34, "<Page Down>"},   {35, "<End>"},       {36, "<Home>"},     {37, "<Left>"},
    {38, "<Up>"},       {39, "<Right>"},       {40, "<Down>"},      {45, "<Insert>"},   {46, "<Delete>"},
    {106, "Keypad *"},  {107, "Keypad +"},     {109, "Keypad -"},   {110, "Keypad ."},  {111, "Keypad /"},
};

// Indexed directly by mouse event number; a null entry is a number without a name, which
// MouseToStr turns into kUnknown.
constexpr const char* kMouse[62] = {
    "Left Button", "Right Button", "Middle Button", "No Button", "Left Pressed", "Right Pressed",
    "Middle Pressed", "Left Released", "Right Released", "Middle Released", "Mouse Enter", "Mouse Leave",
    nullptr, nullptr, nullptr, nullptr, "Joystick 1 Left", "Joystick 1 Right", "Joystick 1 Up",
    "Joystick 1 Down", nullptr, "Joystick 1 Button 1", "Joystick 1 Button 2", "Joystick 1 Button 3",
    "Joystick 1 Button 4", "Joystick 1 Button 5", "Joystick 1 Button 6", "Joystick 1 Button 7",
    "Joystick 1 Button 8", nullptr, nullptr, "Joystick 2 Left", "Joystick 2 Right", "Joystick 2 Up",
    "Joystick 2 Down", nullptr, "Joystick 2 Button 1", "Joystick 2 Button 2", "Joystick 2 Button 3",
    "Joystick 2 Button 4", "Joystick 2 Button 5", "Joystick 2 Button 6", "Joystick 2 Button 7",
    "Joystick 2 Button 8", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Glob Left Button",
    "Glob Right Button", "Glob Middle Button", "Glob Left Pressed", "Glob Right Pressed", "Glob Middle Pressed",
    "Glob Left Released", "Glob Right Released", "Glob Middle Released", nullptr, "Mouse Wheel Up",
    "Mouse Wheel Down",
};

// Other events 0 to 58 without the formatted ranges (user events, outside and boundary views).
constexpr NumberName kOther[] = {
    {0, "Outside Room"},   {1, "Intersect Boundary"}, {2, "Game Start"},     {3, "Game End"},
    {4, "Room Start"},     {5, "Room End"},           {6, "No More Lives"},  {7, "Animation End"},
    {8, "End Of Path"},    {9, "No More Health"},     {30, "Close Button"},  {58, "Animation Update"},
};

// Asynchronous other-event numbers; numbers without a row, such as 64 to 66, read as unknown.
constexpr NumberName kAsync[] = {
    {60, "Image Loaded"}, {61, "Sound Loaded"},  {62, "HTTP"},          {63, "Dialog"},
    {67, "Cloud"},        {68, "Networking"},    {69, "Steam"},         {70, "Social"},
    {71, "Push"},         {72, "Save-Load"},     {73, "Audio Recording"}, {74, "Audio Playback"},
    {75, "System Event"},
};

// Linear scan that returns null on a miss, so callers can go on to try the formatted ranges.
template <size_t N>
const char* Lookup(const NumberName (&table)[N], int number) {
  for (const NumberName& row : table)
    if (row.number == number) return row.name;
  return nullptr;
}

// The 512-byte text area shared by the long names, the short names and StepToStr.
char s_name[512];
char s_otherName[64];

// Formats one of the numbered ranges into `buffer`; null when the number is in none of them.
const char* FormatRange(char* buffer, size_t size, int number, int first, int last, const char* format, int base) {
  // Both bounds are inclusive and base is subtracted before formatting: key 120 with base 111
  // gives "F9".
  if (number < first || number > last) return nullptr;
  std::snprintf(buffer, size, format, number - base);
  return buffer;
}

}  // namespace

const char* KeyToStr(int key) {
  static char s_key[64];
  if (const char* name = Lookup(kKeys, key)) return name;
  // Digits and capital letters print as their own character: key 65 gives "A-key".
  if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90)) {
    std::snprintf(s_key, sizeof s_key, "%c-key", key);
    return s_key;
  }
  // Keypad digits 96 to 105: key 98 gives "Keypad-2".
  if (const char* s = FormatRange(s_key, sizeof s_key, key, 96, 105, "Keypad-%d", 96)) return s;
  if (const char* s = FormatRange(s_key, sizeof s_key, key, 112, 123, "F%d", 111)) return s;
  return kUnknown;
}

const char* MouseToStr(int number) {
  // The bounds check comes before indexing, so a negative number or one of 62 and above never
  // reads the table.
  const char* name = number >= 0 && number < 62 ? kMouse[number] : nullptr;
  return name != nullptr ? name : kUnknown;
}

const char* OtherToStr(int number) {
  if (const char* name = Lookup(kOther, number)) return name;
  // Number 13 gives "User Defined 3", 42 "Outside View 2" and 55 "Boundary View 5".
  if (const char* s = FormatRange(s_otherName, sizeof s_otherName, number, 10, 25, "User Defined %d", 10)) return s;
  if (const char* s = FormatRange(s_otherName, sizeof s_otherName, number, 40, 47, "Outside View %d", 40)) return s;
  if (const char* s = FormatRange(s_otherName, sizeof s_otherName, number, 50, 57, "Boundary View %d", 50)) return s;
  return kUnknown;
}

const char* WebToStr(int number) {
  const char* name = Lookup(kAsync, number);
  return name != nullptr ? name : kUnknown;
}

const char* StepToStr(int number) {
  // Any number other than 1 or 2, including 0, gives just "Step".
  std::snprintf(s_name, sizeof s_name, "%sStep", number == 1 ? "Begin" : number == 2 ? "End" : "");
  return s_name;
}

namespace {

// The other-event part shared by both name forms: asynchronous above 59, named 0 to 58, else unknown.
const char* OtherOrAsync(int number, bool* async) {
  *async = number > 59;
  // Anything above 59 counts as asynchronous, even past 75, where WebToStr returns "<unknown>".
  // Number 59 and negative numbers fall to kUnknown as other events.
  if (*async) return WebToStr(number);
  return number >= 0 && number <= 58 ? OtherToStr(number) : kUnknown;
}

}  // namespace

const char* Get_Event_Name(int type, int number) {
  bool async = false;
  switch (type) {
    case EVENT_CREATE:
      return "Create Event";
    case EVENT_DESTROY:
      return "Destroy Event";
    case EVENT_ALARM:
      std::snprintf(s_name, sizeof s_name, "Alarm Event for alarm %d", number);
      return s_name;
    case EVENT_STEP:
      std::snprintf(s_name, sizeof s_name, " Step Event%d", number);
      return s_name;
    case EVENT_COLLISION:
      std::snprintf(s_name, sizeof s_name, " Step Event%s", Object_Name(number));
      return s_name;
    case EVENT_KEYBOARD:
    case EVENT_KEYPRESS:
    case EVENT_KEYRELEASE: {
      const char* prefix = type == EVENT_KEYBOARD   ? "Keyboard Event for "
                           : type == EVENT_KEYPRESS ? "Key Press Event for "
                                                    : "Key Release Event for ";
      // The key name comes from a constant or KeyToStr's own buffer, never s_name, so copying it
      // here is safe. Number 65 with EVENT_KEYPRESS gives "Key Press Event for A-key Key".
      std::snprintf(s_name, sizeof s_name, "%s%s%s", prefix, KeyToStr(number), " Key");
      return s_name;
    }
    case EVENT_MOUSE:
      std::snprintf(s_name, sizeof s_name, "Mouse Event for %s", MouseToStr(number));
      return s_name;
    case EVENT_OTHER: {
      const char* name = OtherOrAsync(number, &async);
      // The flag picks the prefix: number 62 gives "Async Event: HTTP" and number 4 gives "Other
      // Event: Room Start".
      std::snprintf(s_name, sizeof s_name, async ? "Async Event: %s" : "Other Event: %s", name);
      return s_name;
    }
    case EVENT_DRAW:
      return "Draw Event";
    case EVENT_PRE_CREATE:
      return "PreCreate Event";
    default:
      return "<Unknown Event>";
  }
}

// The short form returns the helpers' results directly, so the pointer may be a table constant,
// s_name or another static buffer.
const char* Get_Event_Name_Short(int type, int number) {
  bool async = false;
  switch (type) {
    case EVENT_CREATE:
      return "Create";
    case EVENT_DESTROY:
      return "Destroy";
    case EVENT_ALARM:
      std::snprintf(s_name, sizeof s_name, "Alarm %d", number);
      return s_name;
    case EVENT_STEP:
      return StepToStr(number);
    case EVENT_COLLISION:
      return Object_Name(number);
    case EVENT_KEYBOARD:
      return KeyToStr(number);
    case EVENT_MOUSE:
      return MouseToStr(number);
    case EVENT_OTHER:
      return OtherOrAsync(number, &async);
    case EVENT_DRAW:
      return "Draw";
    case EVENT_KEYPRESS:
    case EVENT_KEYRELEASE:
      // Number 32 with EVENT_KEYRELEASE gives "release <Space>".
      std::snprintf(s_name, sizeof s_name, "%s%s", type == EVENT_KEYPRESS ? "press " : "release ", KeyToStr(number));
      return s_name;
    case EVENT_PRE_CREATE:
      return "PreCreate";
    default:
      return "<Unknown Event>";
  }
}
