/*
 * Passes on the host's save-area prefix from sysGetSavePrePend unchanged.
 */
#include "runner/save/save_prepend.h"

#include "core/file_roots.h"

char const* GetSavePrePend() { return sysGetSavePrePend(); }
