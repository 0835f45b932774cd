/*
 * Describes the gameplay subsystem to the runner through one ModuleRecord. It holds the init and
 * quit hooks, the built-in families to register, the PATH and TMLN chunk readers, and the resource
 * kinds used for lookup by name. Init empties the paths and fills the score table. Quit writes
 * changed high scores before freeing grids and time lines.
 */
#include "gameplay/gameplay_module.h"

#include "code/js_startup.h"
#include "gameplay/gameplay_lifecycle.h"
#include "gameplay/gameplay_load.h"
#include "gameplay/mp_grid.h"
#include "gameplay/path.h"
#include "gameplay/timeline.h"

namespace {

void Init() {
  INITIALIZE_Path();
  INITIALIZE_Score();
}

void Quit() {
  FINALIZE_Score();
  FINALIZE_Motion_Grid();
  FINALIZE_Timeline_Main();
}

constexpr BuiltinFamily kFamilies[] = {
    {"HighScore..", HighScore_InitLoad},
    {"Game..", InitGameFunctions},
    {"Action..", InitActionFunctions},
    {"Interaction..", InitInteractionFunctions},
};
constexpr ChunkReaderRow kReaders[] = {{"PATH", ReadChunk<Path_Load>}, {"TMLN", ReadChunk<TimeLine_Load>}};
constexpr ResourceKind kKinds[] = {
    {"mp grid", nullptr, nullptr, nullptr, nullptr, "MP Grids", CountMpGridEntries, -1},
    {"path", Path_Number, Path_Find, Path_Name, Path_Exists, "Paths", CountPaths, eJSRes_Path},
    {"timeline", TimeLine_Number, TimeLine_Find, TimeLine_Name, TimeLine_Exists, "Timelines", CountTimelines,
     eJSRes_TimeLine},
};

}  // namespace

ModuleRecord const g_GameplayModule = {"gameplay", Init, nullptr, Quit, kFamilies, kReaders, kKinds};
