#include "code/resource_counts.h"

#include "audio/audio_emitter.h"
#include "core/console.h"
#include "data/buffer_table.h"
#include "data/ds_handles.h"
#include "gameplay/mp_grid.h"
#include "gameplay/path.h"
#include "gameplay/timeline.h"
#include "gfx/surface_table.h"
#include "particle/particle_counts.h"
#include "resource/font.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "room/room_table.h"

void DumpResourceCounts() {
  const struct {
    const char* label;
    int count;
  } lines[] = {
      {"DS Lists", static_cast<int>(CountDsListEntries())},
      {"DS Maps", static_cast<int>(CountDsMapEntries())},
      {"DS Queues", static_cast<int>(CountDsQueueEntries())},
      {"DS Grids", static_cast<int>(CountDsGridEntries())},
      {"DS Priority", static_cast<int>(CountDsPrioEntries())},
      {"DS Stacks", static_cast<int>(CountDsStackEntries())},
      {"MP Grids", CountMpGridEntries()},
      {"Instances", Run_Room != nullptr ? Run_Room->m_Active.m_Count : 0},
      {"Sprites", CountSprites()},
      {"Surfaces", g_surfaces.Count()},
      {"Paths", CountPaths()},
      {"Buffers", CountBuffers()},
      {"Fonts", CountFonts()},
      {"Rooms", CountRooms()},
      {"Timelines", CountTimelines()},
      {"Audio Emitters", CountAudioEmitters()},
      {"Particle Systems", CountParticleSystems()},
      {"Particle Types", CountParticleTypes()},
      {"Particle Emitters", activeParticleEmitters},
  };
  dbg_csol->Output("Resource Counts\n");
  for (const auto& line : lines) dbg_csol->Output("%s: %d\n", line.label, line.count);
}
