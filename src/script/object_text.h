#pragma once
// The text form of a script object inside STRING_RValue: appended at *cursor with STRING_RValue's growth rule.
class QJObjectBase;

// The deepest nesting of object prints (a toString that prints another object) that is followed; deeper
// objects print nothing and the outermost print reports it. The same depth as json_encode takes.
constexpr int kMaxObjectTextDepth = 1000;

void JS_Object_AppendText(char** cursor, char** buffer, int* capacity, QJObjectBase* object);
