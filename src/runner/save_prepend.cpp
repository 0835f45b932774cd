/*
 * Returns the host's save-area prefix exactly as sysGetSavePrePend gives it.
 */
#include "runner/save_prepend.h"

#include "host/file_roots.h"

char const* GetSavePrePend() { return sysGetSavePrePend(); }
