#include "input/io_clear.h"

// No keyboard or mouse state is latched yet.
void IO_Clear() {}
