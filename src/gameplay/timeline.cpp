#include "gameplay/timeline.h"

int TimeLine_Find(char const*) { return -1; }
const char* TimeLine_Name(int /*index*/) { return "<undefined>"; }
