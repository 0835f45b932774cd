#include "input/io_setup.h"

void IO_Setup(IniFile*) {}
