#pragma once
// The generational collector of script objects.
#include <cstdint>

#include "core/rvalue.h"

class QJObjectBase;
class CGCGeneration;

// Write barrier: a reference to `value` is being stored into `holder`.
void DeterminePotentialRoot(QJObjectBase* holder, QJObjectBase* value);

// Values that refer to objects: mark the object and its descendants / mark only that object / append it to a
// generation's dynamic roots. The ds containers call these for every value they hold.
void RVALUE_GC(RValue* value, uint32_t* bitmap, int size);
void RVALUE_GC_THISONLY(RValue* value, uint32_t* bitmap, int size);
void RVALUE_GC_ADDROOT(RValue* value, CGCGeneration* gen);
