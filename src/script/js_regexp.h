#pragma once
// RegExp objects on PCRE2 and the String methods that take a pattern (split, replace, search, match).
// Patterns are compiled without UTF mode and match byte by byte, so every position these report (lastIndex,
// a match's index, search's result) is a byte offset in the UTF-8 text. A match that runs into the match
// limits ends as no match, so a pathological pattern cannot hang the game.
#include <cstddef>
#include <cstdint>

#include "core/rvalue.h"

class CInstance;
class QJObjectBase;

// Substring pairs in a match record: the whole match and 32 groups for exec, split and replace; fewer for
// test and search, which need only the match itself.
inline constexpr int kRegExpRecordPairs = 33;
inline constexpr int kRegExpTestPairs = 10;

// Construction; RegExp called as a function does the same.
void JS_RegExp(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSRegExpCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_RegExp_prototype_exec(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_RegExp_prototype_test(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_RegExp_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// One search of rx in text (length bytes) from start with a match record of `pairs` pairs (offsets written to
// ovector, 2 x pairs entries). The end offset of the match and *count the substrings set, or -1 with
// "lastIndex" set to 0 (a plain put when start is out of range); a match stores its end in "lastIndex" by a
// strict put.
int DoRegExpExec(QJObjectBase* rx, char const* text, int length, size_t* ovector, int pairs, int* count, int start);

void JS_String_prototype_split(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_replace(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_search(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_match(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
