#pragma once
// The instances with-blocks choose from: the variable system's one scope resolver
// (core/variable_scope_resolver.h), which the runner registers (runner/hooks/variable_scope_provision.cpp), under
// the name the with-blocks use. Unregistered, the gatherings visit nothing and no object exists.
#include "core/variable_scope_resolver.h"

using VMInstanceSource = VariableScopeResolver;
inline VariableScopeResolver& g_VMInstanceSource = g_VariableScope;

// Append the chosen instances of an object to the handled-instance list: its instance list, the instances
// whose object changes to it, the instances of it being activated or deactivated.
void AddActiveInstances(int objectIndex);
void AddChangingInstances(int objectIndex);
void AddDeactivatingInstances(int objectIndex);
