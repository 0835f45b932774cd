#pragma once
// The JSON object of the script object model: JSON.parse turns JSON text into script objects, Arrays and
// values; JSON.stringify prints a value through the shared encoder (script objects by EncodeObject).
#include "core/rvalue.h"

class CInstance;
struct json_object;

// JSON.parse(text) and JSON.stringify(value): only the first argument is read (undefined when absent).
void JS_JSON_parse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_JSON_stringify(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// A parsed JSON value as a script value: objects become plain objects (members flags 7, in the parser's member
// order), arrays Arrays (elements flags 6), null undefined, booleans the reals 1 and 0, numbers reals.
void json_parse(json_object* value, RValue* out);
// A JSON object as a new plain object.
void json_parse_to_object(json_object* object, RValue* out);

// Hands the two routines to the standard objects' set-up (before it runs).
void InitScriptJSON();
