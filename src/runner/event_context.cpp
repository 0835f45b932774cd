/*
 * Defines the current-event globals and the long event name. Types 0 to 4, 8 and 14 have names;
 * every other type reads "<Unknown Event>".
 */
#include "runner/event_context.h"

#include <cstdio>

#include "runner/object_type.h"

int32_t Current_Event_Type = 0;
int32_t Current_Event_Number = 0;
int32_t Current_Object = 0;
int32_t Current_Action_Index = 0;

const char* Get_Event_Name(int type, int number) {
  // Alarm, step and type-4 names are formatted here and overwritten by the next call.
  static char s_name[512];
  switch (type) {
    case 0:
      return "Create Event";
    case 1:
      return "Destroy Event";
    case 2:
      std::snprintf(s_name, sizeof s_name, "Alarm Event for alarm %d", number);
      return s_name;
    case 3:
      std::snprintf(s_name, sizeof s_name, " Step Event%d", number);
      return s_name;
    case 4:
      std::snprintf(s_name, sizeof s_name, " Step Event%s", Object_Name(number));
      return s_name;
    case 8:
      return "Draw Event";
    case 14:
      return "PreCreate Event";
    default:
      return "<Unknown Event>";
  }
}
