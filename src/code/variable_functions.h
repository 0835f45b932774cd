#pragma once
// The variable built-ins: test, read, write and list variables by name at run time (registered by the
// miscellaneous family with the flag 0).
#include "core/builtin_routine.h"

class QJObjectBase;

MX_BUILTIN(F_VariableGlobalExists);      // variable_global_exists(name)
MX_BUILTIN(F_VariableGlobalGet);         // variable_global_get(name)
MX_BUILTIN(F_VariableGlobalSet);         // variable_global_set(name, value)
MX_BUILTIN(F_VariableInstanceExists);    // variable_instance_exists(target, name)
MX_BUILTIN(F_VariableInstanceGet);       // variable_instance_get(id, name)
MX_BUILTIN(F_VariableInstanceSet);       // variable_instance_set(id, name, value)
MX_BUILTIN(F_VariableInstanceGetNames);  // variable_instance_get_names(id or -5)

// Whether the instance has the variable set (one instance of variable_instance_exists).
bool DoVariableInstanceExists(QJObjectBase* inst, const char* name);
