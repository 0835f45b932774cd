#include "runner/resource_families.h"

#include "audio/audio_control.h"
#include "audio/legacy_sound.h"
#include "code/js_startup.h"
#include "gameplay/path.h"
#include "gameplay/timeline.h"
#include "resource/sprite.h"
#include "room/room_table.h"
#include "runner/object_type.h"

namespace {

int ObjectCount() { return g_ObjectNumber; }

// A family row from its table's count, existence test and name: an empty slot names nothing.
template <int (*Count)(), bool (*Exists)(int), const char* (*Name)(int)>
JSResourceFamily Family() {
  return {Count, [](int i) { return Exists(i) ? Name(i) : nullptr; }};
}

}  // namespace

void INITIALIZE_ResourceFamilies() {
  g_JSResourceFamilies[eJSRes_Object] = Family<ObjectCount, Object_Exists, Object_Name>();
  g_JSResourceFamilies[eJSRes_Sprite] = Family<Sprite_Number, Sprite_Exists, Sprite_Name>();
  g_JSResourceFamilies[eJSRes_Sound] = Family<Sound_Number, Sound_Exists, Sound_Name>();
  g_JSResourceFamilies[eJSRes_Audio] = {Audio_Number, Audio_Name};  // an empty slot's name is null
  g_JSResourceFamilies[eJSRes_Path] = Family<Path_Number, Path_Exists, Path_Name>();
  g_JSResourceFamilies[eJSRes_TimeLine] = Family<TimeLine_Number, TimeLine_Exists, TimeLine_Name>();
  g_JSResourceFamilies[eJSRes_Room] = Family<Room_Number, Room_Exists, Room_Name>();
}
