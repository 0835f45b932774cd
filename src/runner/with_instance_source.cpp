/*
 * Sets up the with-instance source by registering the runner's variable scope.
 */
#include "runner/with_instance_source.h"

#include "runner/variable_scope_provision.h"

void INITIALIZE_WithInstanceSource() { Runner_RegisterVariableScope(); }
