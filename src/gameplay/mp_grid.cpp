#include "gameplay/mp_grid.h"

int CountMpGridEntries() { return 0; }
