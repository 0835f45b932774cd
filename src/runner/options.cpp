/*
 * Platform_Setup has an empty body, so the options file it is handed is never read.
 */
#include "runner/options.h"

void Platform_Setup(IniFile*) {}
