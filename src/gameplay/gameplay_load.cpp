#include "gameplay/gameplay_load.h"

#include "gameplay/path.h"
#include "gameplay/timeline.h"

void Path_Init() { Path_FreeAll(); }
bool Path_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
void Path_Quit() { Path_FreeAll(); }
void TimeLine_Init() { TimeLine_FreeAll(); }
bool TimeLine_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
bool TimeLine_Prepare() { return true; }
void TimeLine_Quit() { TimeLine_FreeAll(); }
