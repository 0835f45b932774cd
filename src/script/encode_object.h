#pragma once
// JSON encoding of a script object value for json_encode. The script object model fills this in; until it
// does, a script object encodes as null.
#include "core/rvalue.h"

struct JsonValue;

// A new JSON tree for the object value (null encodes as null).
JsonValue* EncodeObject(RValue* object);
