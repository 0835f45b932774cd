#include "script/encode_object.h"

// Returns null for every object value, whatever the value holds.
JsonValue* EncodeObject(RValue* /*object*/) { return nullptr; }
