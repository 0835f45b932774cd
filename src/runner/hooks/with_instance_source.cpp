/*
 * Start-up entry that registers the runner's scope resolver answers.
 */
#include "runner/hooks/with_instance_source.h"

#include "runner/hooks/variable_scope_provision.h"

void INITIALIZE_WithInstanceSource() { Runner_RegisterVariableScope(); }
