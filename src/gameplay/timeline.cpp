#include "gameplay/timeline.h"

// No time-line table is loaded yet: every index is empty.
const char* TimeLine_Name(int /*index*/) { return "<undefined>"; }
