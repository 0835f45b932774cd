#include "gameplay/timeline.h"

int TimeLine_Find(char const*) { return -1; }
int CountTimelines() { return 0; }
