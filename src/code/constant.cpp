/*
 * Keeps the named-constant table as two parallel arrays that grow by one slot per registration,
 * and resolves names against it. Code_Constant_Add turns a name and value text from outside the
 * runtime into a constant. It trims and validates the name, then reads the value text as a number,
 * a quoted string or plain text. Code_Constant_Find checks resource names before the table, and
 * searches the table backwards so the latest registration of a name shadows earlier ones.
 * FINALIZE_Code_Constant releases every name and value and resets the table to empty, ready to be
 * filled again by INITIALIZE_Code_Constant.
 */
#include "code/constant.h"

#include <strings.h>

#include <charconv>
#include <cstdio>
#include <cstring>

#include "code/constant_builtin.h"
#include "code/resource_counts.h"
#include "code/script.h"
#include "code/text_functions.h"
#include "core/context_stack.h"
#include "core/memory_manager.h"
#include "os/message.h"
#include "platform/platform_constants.h"
#include "resource/option_constants.h"

char** const_names = nullptr;
RValue* const_values = nullptr;
int32_t const_numb = 0;

void AddConstant(char const* name, RValue* value) {
  // Both arrays are resized to the new count before slot const_numb is written. The count is only
  // raised once the slot is complete.
  size_t n = static_cast<size_t>(const_numb) + 1;
  MemoryManager_SetLength(&const_names, n * sizeof(char*), MX_TAG);
  MemoryManager_SetLength(&const_values, n * sizeof(RValue), MX_TAG);
  const_names[const_numb] = QJStrDup(name);
  RValue* cell = &const_values[const_numb];
  // The slot is given a defined real value before COPY_RValue writes over it.
  cell->kind = VALUE_REAL;
  cell->val = 0.0;
  PushContextStack(nullptr);
  COPY_RValue(cell, value);
  PopContextStack();
  ++const_numb;
}

void AddRealConstant(char const* name, double value) {
  RValue v;
  v.val = value;
  v.flags = 0;
  v.kind = VALUE_REAL;
  AddConstant(name, &v);
}

void AddStringConstant(char const* name, char const* text) {
  RValue v;
  // The temporary is released after AddConstant has taken its copy, so the table keeps its own
  // value.
  v.kind = VALUE_UNDEFINED;
  v.flags = 0;
  v.v64 = 0;
  QJCreateString(&v, text);
  AddConstant(name, &v);
  FREE_RValue(&v);
}

namespace {
bool IsIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentifierPart(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }
bool IsAsciiBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole decimal number: optional sign, digits with an optional fraction (at least one digit), optional
// exponent.
bool IsDecimalNumber(char const* begin, char const* end) {
  char const* p = begin;
  // For example, "1.5e3", ".5" and "5." pass, while ".", "1e" and "+" fail: a mantissa digit is
  // required, and an exponent needs a digit too.
  if (p < end && (*p == '+' || *p == '-')) ++p;
  int digits = 0;
  while (p < end && IsDigit(*p)) ++p, ++digits;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && IsDigit(*p)) ++p, ++digits;
  }
  if (digits == 0) return false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    if (p == end || !IsDigit(*p)) return false;
    while (p < end && IsDigit(*p)) ++p;
  }
  return p == end;
}

// The constant value of an outside constant's value text.
void ValueFromText(char const* text, RValue* out) {
  out->flags = 0;
  out->v64 = 0;
  out->kind = VALUE_UNDEFINED;
  if (text == nullptr) text = "";
  char const* begin = text;
  char const* end = text + std::strlen(text);
  while (begin < end && IsAsciiBlank(*begin)) ++begin;
  while (end > begin && IsAsciiBlank(end[-1])) --end;
  if (IsDecimalNumber(begin, end)) {
    // A leading '+' is skipped because std::from_chars does not accept it.
    char const* digits = *begin == '+' ? begin + 1 : begin;
    double value = 0.0;
    std::from_chars(digits, end, value);  // locale-independent
    out->kind = VALUE_REAL;
    out->val = value;
    return;
  }
  size_t n = static_cast<size_t>(end - begin);
  // The quotes must be the same character at both ends. "'abc'" gives abc, while "'abc\"" stays as
  // plain text. The n - 1 byte block holds the n - 2 inner characters plus the terminator.
  if (n >= 2 && (*begin == '"' || *begin == '\'') && end[-1] == *begin) {
    char* inner = static_cast<char*>(MemoryManager::Alloc(n - 1, MX_TAG, false));
    std::memcpy(inner, begin + 1, n - 2);
    inner[n - 2] = '\0';
    QJCreateString(out, inner);
    MemoryManager::Free(inner);
    return;
  }
  QJCreateString(out, text);
}

void SetReal(RValue* out, double value) {
  out->kind = VALUE_REAL;
  out->flags = 0;
  out->val = value;
}
}  // namespace

bool CheckConstName(char const* name) {
  if (name == nullptr || !IsIdentifierStart(name[0])) return false;
  for (char const* p = name + 1; *p != '\0'; ++p) {
    if (!IsIdentifierPart(*p)) return false;
  }
  return true;
}

bool Code_Constant_Add(char const* name, char const* valueText) {
  char const* trimmed = nullptr;
  // Trim gives back a new block, which is freed on both the failure path and the success path.
  Trim(trimmed, name);
  if (!CheckConstName(trimmed)) {
    char message[1024];
    std::snprintf(message, sizeof message, "Constant name %s  is not valid.", trimmed != nullptr ? trimmed : "");
    ShowMessage(message);
    if (trimmed != nullptr) MemoryManager::Free(const_cast<char*>(trimmed));
    return false;
  }
  RValue value;
  ValueFromText(valueText, &value);
  AddConstant(trimmed, &value);
  FREE_RValue(&value);
  MemoryManager::Free(const_cast<char*>(trimmed));
  return true;
}

bool Code_Constant_Prepare() {
  for (int i = 0; i < option_const_numb; ++i) {
    // Without a value array, each value text is null, which ValueFromText turns into an empty
    // string constant.
    if (!Code_Constant_Add(option_const_name[i], option_const_val != nullptr ? option_const_val[i] : nullptr))
      return false;
  }
  return true;
}

bool Code_Constant_Find(char const* name, RValue* out) {
  // out is set to real -1 first, so every failing path returns with that value.
  SetReal(out, -1.0);
  if (name == nullptr) return false;
  // Resource names come first, in the order the runner registered their tables.
  const int index = FindResourceByName(name);
  if (index >= 0) {
    SetReal(out, index);
    return true;
  }
  // Searching backwards makes the most recent registration of a repeated name win.
  for (int i = const_numb - 1; i >= 0; --i) {
    if (std::strcmp(const_names[i], name) == 0) {
      PushContextStack(nullptr);
      COPY_RValue(out, &const_values[i]);
      PopContextStack();
      return true;
    }
  }
  return false;
}

RValue* Code_Constant_Find_IgnoreCase(char const* name) {
  if (name == nullptr) return nullptr;
  for (int i = const_numb - 1; i >= 0; --i) {
    // Gives the stored value itself, not a copy, so the caller must not release it.
    if (strcasecmp(const_names[i], name) == 0) return &const_values[i];
  }
  return nullptr;
}

void INITIALIZE_Code_Constant() {
  RegisterBuiltinConstants();
  InitWexoFunctionConstants();
}

void FINALIZE_Code_Constant() {
  for (int i = 0; i < const_numb; ++i) {
    QJStrFree(const_names[i]);
    FREE_RValue(&const_values[i]);
  }
  MemoryManager::Free(const_names);
  MemoryManager::Free(const_values);
  // The pointers are cleared with the count, so the next AddConstant starts a fresh table.
  const_names = nullptr;
  const_values = nullptr;
  const_numb = 0;
}
