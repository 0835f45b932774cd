#pragma once
// Stable ids for the arrays and script objects the debugger sends: the value record carries an id (from 1)
// in place of an address, and a later request hands the id back. An id is looked up in the table of what was
// sent over this connection; an array freed or an object that left the collector's table since is forgotten
// at that moment, so a dead or forged id finds nothing.
#include <cstdint>

struct RValue;
struct RefDynamicArrayOfRValue;
class QJObjectBase;

// The id of the array or object a value holds (given the first time it is sent); 0 for a null one.
uint64_t Debug_ReferenceId(const RValue* value);
// The live array or object of an id, or null.
RefDynamicArrayOfRValue* Debug_FindArray(uint64_t id);
QJObjectBase* Debug_FindObject(uint64_t id);
// Forgets every id (the connection ended); ids are not reused afterwards.
void Debug_ForgetReferences();
