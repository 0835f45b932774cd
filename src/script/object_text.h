#pragma once
// The text form of a script object inside STRING_RValue: appended at *cursor with STRING_RValue's growth rule.
class QJObjectBase;

void JS_Object_AppendText(char** cursor, char** buffer, int* capacity, QJObjectBase* object);
