// Version of the runtime, reported by the console banner.
#include "core/version.h"

const char* RunnerVersion() { return "0.1.0"; }
