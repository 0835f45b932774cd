#pragma once
// Registers the instances', objects' and running room's answers with the variable system's scope resolver
// (core/variable_scope_resolver.h). object_type.cpp does it with the definition of the object table, so every
// program and test that can make an object or an instance has them before its first variable access.
void Runner_RegisterVariableScope();
