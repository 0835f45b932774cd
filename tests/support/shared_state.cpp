/*
 * Forwards the shared-state reset to the module table's ResetAll.
 */
#include "support/shared_state.h"

#include "runner/module_table.h"

void ResetSharedState() { ResetAll(); }
