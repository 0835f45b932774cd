#pragma once
// Property reads of the script object model that the object storage and the collector rely on.
#include "core/rvalue.h"

class QJObjectBase;

// Default own lookup: out is unset unless the object's slot map holds the name (a borrowed view of the cell).
void JS_DefaultGetOwnProperty(QJObjectBase* obj, RValue* out, char const* name);
// Inherited lookup: the object, then each prototype in turn, asked through the nearest get-own-property hook
// from that object upwards; the first answer that is not unset. A borrowed view (do not release it).
void JS_GetProperty(QJObjectBase* obj, RValue* out, char const* name);
