// The text form of a script object: "null" for a null reference. Objects have no "toString" to call yet,
// so any other object prints nothing.
#include "script/object_text.h"

#include "core/rvalue_conversions.h"

void JS_Object_AppendText(char** cursor, char** buffer, int* capacity, QJObjectBase* object) {
  STRING_RValue_Append(cursor, buffer, capacity, object ? "" : "null");
}
