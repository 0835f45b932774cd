#include "runner/resource_families.h"

#include "code/js_startup.h"
#include "resource/sprite.h"
#include "room/room_table.h"
#include "runner/object_type.h"

void INITIALIZE_ResourceFamilies() {
  g_JSResourceFamilies[eJSRes_Object] = {[] { return g_ObjectNumber; },
                                         [](int i) { return Object_Exists(i) ? Object_Name(i) : nullptr; }};
  g_JSResourceFamilies[eJSRes_Sprite] = {[] { return Sprite_Number(); },
                                         [](int i) { return Sprite_Exists(i) ? Sprite_Name(i) : nullptr; }};
  g_JSResourceFamilies[eJSRes_Room] = {[] { return Room_Number(); },
                                       [](int i) { return Room_Exists(i) ? Room_Name(i) : nullptr; }};
}
