#pragma once
// Property names and their slot numbers. Every object of the script object model uses one numbering, so a
// slot number names the same property in every object.
#include <cstdint>

class QJObjectBase;

// Variable counts of the compiled scripts' variable table.
extern int g_nGlobalVariables;
extern int g_nInstanceVariables;
extern int g_nLocalVariables;

// The slot of a property name, or -1 when the name has none; never adds.
int Code_Variable_Find_Slot_From_Name(QJObjectBase* obj, char const* name);
// The slot of a property name, giving the name the next slot number when it has none.
int Code_Variable_FindAlloc_Slot_From_Name(QJObjectBase* obj, char const* name);
// Forgets every name.
void FINALIZE_Code_Variable();
