#include "gameplay/path.h"

int Path_Find(char const*) { return -1; }
