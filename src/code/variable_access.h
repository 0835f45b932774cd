#pragma once
// Reading and writing variables by id: on one object, through a target code, and the compiled scripts'
// entry points by slot. Built-in ids (0..9999) go to the registry's getter and setter; user ids
// (100000 + slot) to the object's cell of the slot.
#include "core/rvalue.h"

class QJObjectBase;

// Set when a read by target code found no instance.
extern bool g_fInstanceNotFound;

// The cell of a slot of an object: its slot array's element, else its slot-map cell (made when absent);
// null for a null object or a negative slot.
RValue* Variable_SlotCell(QJObjectBase* obj, int slot);
// Assigns a value (whole, or one element) to a cell; a cell that was unset gets the flags 7, any other
// keeps its flags.
void Variable_AssignCell(RValue* cell, RValue* value, int arrayIndex);

bool Variable_GetValue_Direct(QJObjectBase* obj, int id, int arrayIndex, RValue* out);
bool Variable_SetValue_Direct(QJObjectBase* obj, int id, int arrayIndex, RValue* value);

// Through a target code: -3 all (first active room instance), 0..99999 an object index, 100000+ an
// instance id. A read that finds no instance sets g_fInstanceNotFound and leaves out untouched.
bool Variable_GetValue(int target, int id, int arrayIndex, RValue* out);
bool Variable_GetValue_OBJTYPE(int objectIndex, int id, int arrayIndex, RValue* out);
// Writes every chosen instance; a target that reaches none raises an error (see the .cpp).
bool Variable_SetValue(int target, int id, int arrayIndex, RValue* value);
// The object name of a target for messages, or "<unknown_object>".
const char* Variable_GetObjectName(int target, int unused);
// The name of an object index ("<undefined>" when there is none).
const char* Variable_ObjectIndexName(int objectIndex);
// The object index of an instance, -1 for any other script object (or null).
int Variable_ObjectIndexOf(QJObjectBase* obj);

// The compiled scripts' user-variable access by slot: no errors, own object index only, no slot-count test.
bool QJZSL_Variable_GetValue(int target, int slot, int arrayIndex, RValue* out);
bool QJZSL_Variable_GetValue_OBJTYPE(int objectIndex, int slot, int arrayIndex, RValue* out);
bool QJZSL_Variable_SetValue(int target, int slot, int arrayIndex, RValue* value);

// Reads a global; an unset global whose name is a function's reads as a script reference to it.
bool Variable_Global_GetVar(int id, int arrayIndex, RValue* out);
// Writes a global with the global object on the context stack.
bool Variable_Global_SetVar(int id, int arrayIndex, RValue* value);

// The scope chain: the first scope that holds the variable (reads, writes, deletes).
bool Variable_Scope_GetVar(int id, int arrayIndex, RValue* out);
bool Variable_Scope_SetVar(int id, int arrayIndex, RValue* value);
bool Variable_Scope_DeleteVar(int id, int arrayIndex);
