#include "runner/save_prepend.h"

#include "host/save_prepend.h"

char const* GetSavePrePend() { return sysGetSavePrePend(); }
