/*
 * Fills the runner-side registries at start-up: the order in which name finders are searched, the
 * rows of the resource count dump and, for seven resource kinds, a count and slot-name pair in
 * g_JSResourceFamilies. Family builds each pair at compile time from a table's count, existence
 * and name functions, so every family gets the same empty-slot rule. INITIALIZE_ResourceFamilies
 * must run before anything reads these tables. The arrays it hands over are static constants of
 * this file, so they outlive the call.
 */
#include "runner/resource_families.h"

#include <iterator>

#include "audio/audio_control.h"
#include "audio/audio_emitter.h"
#include "audio/legacy_sound.h"
#include "audio/sound.h"
#include "code/js_startup.h"
#include "code/resource_counts.h"
#include "code/script.h"
#include "data/buffer_table.h"
#include "data/ds_handles.h"
#include "gameplay/mp_grid.h"
#include "gameplay/path.h"
#include "gameplay/timeline.h"
#include "gfx/shader.h"
#include "gfx/surface_table.h"
#include "particle/particle_counts.h"
#include "resource/background.h"
#include "resource/font.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "room/room_table.h"
#include "runner/object_type.h"

namespace {

// Wraps the global g_ObjectNumber as a function so it can be a template argument like the other
// tables' count functions.
int ObjectCount() { return g_ObjectNumber; }

// A family row from its table's count, existence test and name: an empty slot names nothing.
template <int (*Count)(), bool (*Exists)(int), const char* (*Name)(int)>
JSResourceFamily Family() {
  // The lambda captures nothing because Count, Exists and Name are template arguments. Exists is
  // tested first, so Name is never asked about an empty slot, and such a slot yields null.
  return {Count, [](int i) { return Exists(i) ? Name(i) : nullptr; }};
}

// The tables a constant can name, in the order a name is searched: the first table that has it answers.
constexpr ResourceFinder kResourceFinders[] = {Sprite_Find, Sound_Find, Object_Find, Audio_Find,
                                               Background_Find, Path_Find, Font_Find, TimeLine_Find,
                                               Script_Find, Room_Find, Shader_Find};

// The lines of debug_event("ResourceCounts"), in their printed order.
constexpr ResourceCountLine kResourceCountLines[] = {
    {"DS Lists", CountDsListEntries},
    {"DS Maps", CountDsMapEntries},
    {"DS Queues", CountDsQueueEntries},
    {"DS Grids", CountDsGridEntries},
    {"DS Priority", CountDsPrioEntries},
    {"DS Stacks", CountDsStackEntries},
    {"MP Grids", CountMpGridEntries},
    {"Instances", [] { return Run_Room != nullptr ? Run_Room->m_Active.m_Count : 0; }},
    {"Sprites", CountSprites},
    {"Surfaces", [] { return g_surfaces.Count(); }},
    {"Paths", CountPaths},
    {"Buffers", CountBuffers},
    {"Fonts", CountFonts},
    {"Rooms", CountRooms},
    {"Timelines", CountTimelines},
    {"Audio Emitters", CountAudioEmitters},
    {"Particle Systems", CountParticleSystems},
    {"Particle Types", CountParticleTypes},
    {"Particle Emitters", [] { return static_cast<int>(activeParticleEmitters); }},
};

}  // namespace

void INITIALIZE_ResourceFamilies() {
  // std::size gives each array's row count, 11 finders and 19 count lines; it is cast to int for
  // the setters.
  SetResourceFinders(kResourceFinders, static_cast<int>(std::size(kResourceFinders)));
  SetResourceCountLines(kResourceCountLines, static_cast<int>(std::size(kResourceCountLines)));
  // Object indices run from 0 to g_ObjectNumber - 1, and Object_Exists turns unused indices in
  // that range into null names.
  g_JSResourceFamilies[eJSRes_Object] = Family<ObjectCount, Object_Exists, Object_Name>();
  g_JSResourceFamilies[eJSRes_Sprite] = Family<Sprite_Number, Sprite_Exists, Sprite_Name>();
  g_JSResourceFamilies[eJSRes_Sound] = Family<Sound_Number, Sound_Exists, Sound_Name>();
  g_JSResourceFamilies[eJSRes_Audio] = {Audio_Number, Audio_Name};  // an empty slot's name is null
  g_JSResourceFamilies[eJSRes_Path] = Family<Path_Number, Path_Exists, Path_Name>();
  g_JSResourceFamilies[eJSRes_TimeLine] = Family<TimeLine_Number, TimeLine_Exists, TimeLine_Name>();
  g_JSResourceFamilies[eJSRes_Room] = Family<Room_Number, Room_Exists, Room_Name>();
}
