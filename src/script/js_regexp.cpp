#include "script/js_regexp.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/memory_manager.h"
#include "core/qj_str_builder.h"
#include "core/utf8.h"
#include "core/variable_global.h"
#include "script/js_array.h"
#include "script/js_call.h"
#include "script/js_callable.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_property.h"
#include "script/js_standard_objects.h"
#include "script/js_string.h"
#include "script/js_value.h"
#include "script/object_base.h"
#include "script/utf16_string.h"

namespace {

// The options every pattern is compiled with, close to the script language's own pattern rules.
constexpr uint32_t kCompatOptions = PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF;
// Backtracking steps one match may take before it gives up (reported as an execution error).
constexpr uint32_t kMatchLimit = 10000000;
// A global replace records at most this many matches; later ones are found and left as they are.
constexpr int kMaxRecordedMatches = 100;

pcre2_match_context* MatchContext() {
  static pcre2_match_context* context = [] {
    pcre2_match_context* c = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(c, kMatchLimit);
    return c;
  }();
  return context;
}

bool IsRegExp(QJObjectBase* obj) {
  return obj != nullptr && obj->m_pClassName != nullptr && strcmp(obj->m_pClassName, "RegExp") == 0;
}

QJObjectBase* RegExpOf(RValue const* value) {
  QJObjectBase* obj = JS_ObjectOf(value);
  return IsRegExp(obj) ? obj : nullptr;
}

RValue const* Arg(int argc, RValue* args, int i) { return i < argc ? &args[i] : &g_undefined; }

// A new string value of `length` bytes of text (a terminated copy, so a piece cut from a longer text ends
// where it should).
RValue TextValue(char const* text, size_t length) {
  RValue v;
  v.v64 = 0;
  v.pRefString = RefString::Create(text, length);
  v.flags = 0;
  v.kind = VALUE_STRING;
  return v;
}
void SetText(RValue& result, char const* text, size_t length) {
  RValue v = TextValue(text, length);
  FREE_RValue(&result);
  result = v;
}
void SetText(RValue& result, char const* text) { SetText(result, text, strlen(text)); }

void SetNumber(RValue& result, double x) {
  FREE_RValue(&result);
  JS_SetReal(&result, x);
}

// A value released when it goes out of scope.
struct Held {
  RValue value = g_undefined;
  Held() = default;
  Held(Held const&) = delete;
  Held& operator=(Held const&) = delete;
  ~Held() { FREE_RValue(&value); }
  char const* c_str() const { return JS_TextOf(&value); }
};

bool GetBool(QJObjectBase* obj, char const* name) {
  Held v;
  F_JS_Object_Get(obj, &v.value, name);
  return JS_ToBoolean(v.value);
}

// "lastIndex" as an integer: numbers and bools by truncation, anything else through ToInteger (NaN and
// undefined give 0). False when an exception is pending.
bool GetLastIndex(QJObjectBase* obj, double* out) {
  Held v;
  F_JS_Object_Get(obj, &v.value, "lastIndex");
  uint32_t kind = KindOf(&v.value);
  if (JS_IsNumberKind(kind) || kind == VALUE_BOOL) {
    double d = kind == VALUE_BOOL ? v.value.val : JS_NumberOf(&v.value);
    *out = std::isfinite(d) ? static_cast<double>(static_cast<int32_t>(static_cast<int64_t>(std::trunc(d)))) : 0;
    if (std::isfinite(d) && std::fabs(d) >= 9.2e18) *out = 0;
    return true;
  }
  if (kind == VALUE_UNSET) {
    *out = 0;
    return true;
  }
  *out = F_JS_ToInteger(&v.value);
  return !g_fDoExceptionUnwind;
}

void PutLastIndex(QJObjectBase* obj, double value, bool strict) {
  RValue v;
  JS_SetReal(&v, value);
  JS_Object_Put(obj, &v, "lastIndex", strict);
}

// Prints the console line of an execution error (a result below the no-match result).
void ReportMatchError(int rc, char const* otherText) {
  char const* text = otherText;
  switch (rc) {
    case PCRE2_ERROR_NULL:
      text = "PCRE_ERROR_NULL error\n";
      break;
    case PCRE2_ERROR_BADOPTION:
      text = "PCRE_ERROR_BADOPTION error\n";
      break;
    case PCRE2_ERROR_BADMAGIC:
      text = "PCRE_ERROR_BADMAGIC error\n";
      break;
    case PCRE2_ERROR_INTERNAL:
      text = "PCRE_ERROR_UNKNOWN_NODE error\n";
      break;
    case PCRE2_ERROR_NOMEMORY:
      text = "PCRE_ERROR_NOMEMORY error\n";
      break;
    default:
      break;
  }
  if (dbg_csol != nullptr) dbg_csol->Output("%s", text);
}

constexpr char kExecErrorText[] = "unkown error\n";
constexpr char kSearchErrorText[] = "unknown error\n";

// Match data of the given number of pairs, kept per thread for reuse.
pcre2_match_data* MatchData(int pairs) {
  thread_local pcre2_match_data* record = nullptr;
  thread_local pcre2_match_data* small = nullptr;
  pcre2_match_data*& md = pairs == kRegExpTestPairs ? small : record;
  if (md == nullptr) md = pcre2_match_data_create(static_cast<uint32_t>(pairs), nullptr);
  return md;
}

// One pcre2 search: the number of substrings set (a full record counts as all its pairs), -1 for no match,
// or an execution error below -1 (already printed). The offsets are in MatchData(pairs).
int Match(QJObjectBase* rx, char const* text, size_t length, size_t start, int pairs, char const* errorText) {
  auto* code = static_cast<pcre2_code*>(rx->m_pRegex);
  int rc = code == nullptr ? PCRE2_ERROR_NULL
                           : pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text), length, start, 0, MatchData(pairs),
                                         MatchContext());
  if (rc == 0) rc = pairs;
  if (rc < -1) {
    ReportMatchError(rc, errorText);
    rc = -1;
  }
  return rc < 0 ? -1 : rc;
}

// One recorded substring: its offsets and whether it took part.
struct Entry {
  size_t start = 0;
  size_t end = 0;
  bool set = false;
};

std::vector<Entry> Entries(int count, int pairs) {
  PCRE2_SIZE* ov = pcre2_get_ovector_pointer(MatchData(pairs));
  std::vector<Entry> entries(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    if (ov[2 * k] != PCRE2_UNSET) entries[k] = {ov[2 * k], ov[2 * k + 1], true};
  }
  return entries;
}

int CaptureCount(QJObjectBase* rx) {
  uint32_t n = 0;
  if (rx->m_pRegex != nullptr) pcre2_pattern_info(static_cast<pcre2_code*>(rx->m_pRegex), PCRE2_INFO_CAPTURECOUNT, &n);
  return static_cast<int>(n);
}

// Appends a value at the array's end; false when the array could not take it.
bool Append(QJObjectBase* array, RValue* value) {
  QJObjectBase* storage = JS_ArrayStorage(array);
  return storage != nullptr && SetArrayEntry(storage, storage->m_slots != nullptr ? storage->m_numSlots : 0, value) == 1;
}

bool AppendText(QJObjectBase* array, char const* text, size_t length) {
  Held v;
  SetText(v.value, text, length);
  return Append(array, &v.value);
}

uint32_t ArrayLength(QJObjectBase* array) {
  QJObjectBase* storage = JS_ArrayStorage(array);
  return storage != nullptr && storage->m_slots != nullptr ? storage->m_numSlots : 0;
}

// The pieces of a split, appended to a new array's element storage. The storage object is found once: it
// stays the same object while its cells grow.
class Pieces {
 public:
  explicit Pieces(QJObjectBase* array) : m_storage(JS_ArrayStorage(array)) {}
  uint32_t Count() const { return m_storage != nullptr && m_storage->m_slots != nullptr ? m_storage->m_numSlots : 0; }
  bool Add(char const* text, size_t length) {
    if (m_storage == nullptr) return false;
    RValue v = TextValue(text, length);
    if (MoveArrayEntry(m_storage, Count(), v) == 1) return true;
    FREE_RValue(&v);
    return false;
  }
  // Adds a piece; false when the split must end (the array refused it, or the limit is reached).
  bool AddUnder(char const* text, size_t length, uint32_t limit) { return Add(text, length) && Count() < limit; }

 private:
  QJObjectBase* m_storage;
};

void ResultObject(RValue& result, QJObjectBase* obj) {
  FREE_RValue(&result);
  JS_SetObject(&result, obj);
}

// The RegExp a search or match works with: the argument itself, or a new one made from it. Null (and an
// exception may be pending) when construction gave none; *made holds the new object's value.
QJObjectBase* PatternArgument(int argc, RValue* args, Held* made) {
  if (QJObjectBase* rx = RegExpOf(Arg(argc, args, 0))) return rx;
  RValue pattern = *Arg(argc, args, 0);
  JS_RegExp(made->value, nullptr, nullptr, 1, &pattern);
  if (g_fDoExceptionUnwind) return nullptr;
  return RegExpOf(&made->value);
}

// The text of a RegExp's "source" ("" when it holds no string).
std::string SourceOf(QJObjectBase* rx) {
  Held s;
  F_JS_Object_Get(rx, &s.value, "source");
  return KindOf(&s.value) == VALUE_STRING ? s.c_str() : "";
}

// "g", "i" and "m", in that order, for those of a RegExp's flags that are set.
std::string FlagLetters(QJObjectBase* rx) {
  std::string letters;
  if (GetBool(rx, "global")) letters += 'g';
  if (GetBool(rx, "ignoreCase")) letters += 'i';
  if (GetBool(rx, "multiline")) letters += 'm';
  return letters;
}

// ToString of a construction argument; TypeError with the message when it cannot be converted. False when
// construction must end.
bool ConstructionText(RValue const* value, char const* message, std::string* out) {
  Held text;
  int code = F_JS_ToString(text.value, value);
  if (code == 1) JSThrowTypeError(message);
  if (code != 0) return false;
  *out = text.c_str();
  return true;
}

}  // namespace

void JS_RegExp(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue const* pattern = Arg(argc, args, 0);
  RValue const* flags = Arg(argc, args, 1);
  std::string source, flagText;
  if (KindOf(pattern) == VALUE_UNDEFINED) {
    // The empty pattern.
  } else if (QJObjectBase* from = RegExpOf(pattern)) {
    if (KindOf(flags) != VALUE_UNDEFINED) {
      JSThrowTypeError("flags is not undefined at RegExp construction");
      return;
    }
    source = SourceOf(from);
    flagText = FlagLetters(from);
  } else if (!ConstructionText(pattern, "Could not convert pattern argument to a string in new RegExp", &source)) {
    return;
  }
  if (RegExpOf(pattern) == nullptr && KindOf(flags) != VALUE_UNDEFINED &&
      !ConstructionText(flags, "Could not convert flags argument to a string in new RegExp", &flagText))
    return;
  bool global = false, ignoreCase = false, multiline = false;
  for (char c : flagText) {
    bool* seen = c == 'g' ? &global : c == 'i' ? &ignoreCase : c == 'm' ? &multiline : nullptr;
    if (seen == nullptr || *seen) {
      JSThrowSyntaxError("malformed flags in RegExp");
      return;
    }
    *seen = true;
  }
  uint32_t options = kCompatOptions | (ignoreCase ? PCRE2_CASELESS : 0) | (multiline ? PCRE2_MULTILINE : 0);
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.c_str()), source.size(), options, &error,
                                   &errorOffset, nullptr);
  if (code == nullptr) {
    PCRE2_UCHAR message[256];
    if (pcre2_get_error_message(error, message, sizeof message) < 0) strcpy(reinterpret_cast<char*>(message), "bad pattern");
    JSThrowSyntaxError(reinterpret_cast<char const*>(message));
    return;
  }
  QJObjectBase* obj = JS_NewOrdinaryObject(JS_Standard_Builtin_RegExp_Prototype, "RegExp");
  obj->m_pRegex = code;
  obj->m_pRegexExtra = pcre2_match_data_create_from_pattern(code, nullptr);
  obj->Add("source", source.c_str(), 0);
  obj->Add("global", global, 0);
  obj->Add("ignoreCase", ignoreCase, 0);
  obj->Add("multiline", multiline, 0);
  obj->Add("lastIndex", 0.0, static_cast<int>(JS_ATTR_WRITABLE));
  ResultObject(result, obj);
}

void F_JSRegExpCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  JS_RegExp(result, self, other, argc, args);
}

void JS_RegExp_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  auto* rx = reinterpret_cast<QJObjectBase*>(self);
  if (!IsRegExp(rx)) {
    JSThrowTypeError("NoMessage");
    return;
  }
  std::string text = "/";
  text += SourceOf(rx);
  text += '/';
  text += FlagLetters(rx);
  SetText(result, text.c_str());
}

namespace {

// exec and test, steps shared: the subject text and the start; false when the method must end.
bool ExecStart(CInstance* self, int argc, RValue* args, QJObjectBase** rx, Held* subject, double* start) {
  *rx = reinterpret_cast<QJObjectBase*>(self);
  if (!IsRegExp(*rx)) {
    JSThrowTypeError("NoMessage");
    return false;
  }
  int code = F_JS_ToString(subject->value, Arg(argc, args, 0));
  if (code == 1) JSThrowTypeError("Could not convert pattern argument to a string in new RegExp");
  if (code != 0) return false;
  *start = 0;
  return !GetBool(*rx, "global") || GetLastIndex(*rx, start);
}

}  // namespace

void JS_RegExp_prototype_exec(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QJObjectBase* rx;
  Held subject;
  double start;
  if (!ExecStart(self, argc, args, &rx, &subject, &start)) return;
  char const* text = subject.c_str();
  size_t length = strlen(text);
  int count = start < 0 || start > static_cast<double>(length)
                  ? -1
                  : Match(rx, text, length, static_cast<size_t>(start), kRegExpRecordPairs, kExecErrorText);
  FREE_RValue(&result);
  if (count < 0) {
    PutLastIndex(rx, 0, false);
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_NULL;
    return;
  }
  std::vector<Entry> entries = Entries(count, kRegExpRecordPairs);
  PutLastIndex(rx, static_cast<double>(entries[0].end), false);
  if (g_fDoExceptionUnwind) return;
  int groups = CaptureCount(rx);
  QJObjectBase* array = F_JSNewArray_NoArguments(groups + 1);
  for (int k = 0; k <= groups; ++k) {
    Held v;
    // A group that took no part is empty when a later group took part, else undefined; groups beyond the
    // record are undefined too.
    if (k < count) SetText(v.value, text + entries[k].start, entries[k].set ? entries[k].end - entries[k].start : 0);
    Append(array, &v.value);
  }
  array->Add("index", static_cast<double>(entries[0].start), static_cast<int>(JS_ATTR_ALL));
  array->Add("input", text, static_cast<int>(JS_ATTR_ALL));
  JS_SetObject(&result, array);
}

void JS_RegExp_prototype_test(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QJObjectBase* rx;
  Held subject;
  double start;
  if (!ExecStart(self, argc, args, &rx, &subject, &start)) return;
  char const* text = subject.c_str();
  size_t length = strlen(text);
  bool found = start >= 0 && start <= static_cast<double>(length) &&
               Match(rx, text, length, static_cast<size_t>(start), kRegExpTestPairs, kExecErrorText) >= 0;
  FREE_RValue(&result);
  JS_SetBool(&result, found);
}

int DoRegExpExec(QJObjectBase* rx, char const* text, int length, size_t* ovector, int pairs, int* count, int start) {
  if (start < 0 || start > length) {
    PutLastIndex(rx, 0, false);
    return -1;
  }
  int usedPairs = pairs == kRegExpTestPairs ? kRegExpTestPairs : kRegExpRecordPairs;
  int n = Match(rx, text, static_cast<size_t>(length), static_cast<size_t>(start), usedPairs, kExecErrorText);
  if (n < 0) {
    PutLastIndex(rx, 0, false);
    return -1;
  }
  PCRE2_SIZE* ov = pcre2_get_ovector_pointer(MatchData(usedPairs));
  int copied = n < pairs ? n : pairs;
  for (int k = 0; k < 2 * copied; ++k) ovector[k] = ov[k];
  *count = copied;
  int end = static_cast<int>(ov[1]);
  PutLastIndex(rx, end, true);
  return end;
}

namespace {

// The separator loop of split over a text separator (length(S) > 0). Every append checks the limit.
void SplitText(QJObjectBase* array, char const* s, size_t length, std::string const& r, uint32_t limit) {
  Pieces pieces(array);
  size_t p = 0, q = 0;
  while (q < length) {
    bool match = r.empty() ? q != p : q + r.size() <= length && memcmp(s + q, r.data(), r.size()) == 0;
    if (match) {
      if (!pieces.AddUnder(s + p, q - p, limit)) return;
      p = q + r.size();
      q = p;
    } else if (r.empty()) {
      // An empty separator steps by whole characters, so no piece holds part of one.
      int step = 0;
      JS_DecodeUTF8(s + q, &step);
      q += step > 0 ? static_cast<size_t>(step) : 1;
    } else {
      ++q;
    }
  }
  pieces.Add(s + p, length - p);
}

// The separator loop of split over a pattern (length(S) > 0): pieces between matches and the groups of each.
void SplitPattern(QJObjectBase* array, QJObjectBase* rx, char const* s, size_t length, uint32_t limit) {
  Pieces pieces(array);
  size_t p = 0, q = 0;
  while (q < length) {
    int count = Match(rx, s, length, q, kRegExpRecordPairs, kExecErrorText);
    if (count < 0) break;  // nothing matches from q on, nor from any later start
    // Appending runs no script, so the record stays as the search left it.
    PCRE2_SIZE const* ov = pcre2_get_ovector_pointer(MatchData(kRegExpRecordPairs));
    size_t e = ov[1];
    if (e == p) {
      ++q;
      continue;
    }
    if (!pieces.AddUnder(s + p, ov[0] - p, limit)) return;
    for (int k = 1; k < count; ++k) {
      bool set = ov[2 * k] != PCRE2_UNSET;
      if (!pieces.AddUnder(set ? s + ov[2 * k] : "", set ? ov[2 * k + 1] - ov[2 * k] : 0, limit)) return;
    }
    p = q = e;
    if (e == length) {
      pieces.Add("", 0);
      return;
    }
  }
  pieces.Add(s + p, length - p);
}

// The replacement of a function value: called with this as the global scope object. False when the
// method must end.
bool CallReplacer(QJObjectBase* function, std::vector<RValue>& args, RValue* out) {
  QJObjectBase* scope = g_pScopeHead != nullptr ? g_pScopeHead : g_pGlobal;
  int code = Call_ScriptRef(scope, out, function, static_cast<int>(args.size()), args.data());
  for (RValue& a : args) FREE_RValue(&a);
  return code == 0 && !g_fDoExceptionUnwind;
}

// The function of a replace value (a callable object), else null. Values of any other kind are templates.
QJObjectBase* ReplacerFunction(RValue const* value) {
  QJObjectBase* obj = JS_ObjectOf(value);
  return obj != nullptr && JS_IsCallable_Object(obj) ? obj : nullptr;
}

struct RecordedMatch {
  std::vector<Entry> entries;
};

// Expands a replacement template for one match into out. "$" and a digit names an entry only for a pattern
// match (`groups`); after a text search it is copied like any other pair.
void ExpandTemplate(QJStrBuilder& out, char const* t, char const* s, size_t length, RecordedMatch const& m,
                    bool groups) {
  size_t n = m.entries.size();
  Entry const& whole = m.entries[0];
  for (; *t != '\0'; ++t) {
    if (*t != '$') {
      out.append(t, 1);
      continue;
    }
    char c = t[1];
    if (c == '\0') {
      out.append("$", 1);
      return;
    }
    ++t;
    if (c == '$') {
      out.append("$", 1);
    } else if (c == '&') {
      out.append(s + whole.start, static_cast<int>(whole.end - whole.start));
    } else if (c == '\'') {
      out.append(s + whole.end, static_cast<int>(length - whole.end));
    } else if (c == '`') {
      out.append(s, static_cast<int>(whole.start));
    } else if (groups && c >= '0' && c <= '9') {
      size_t d = static_cast<size_t>(c - '0');
      if (n >= 10 && t[1] >= '0' && t[1] <= '9') {
        d = d * 10 + static_cast<size_t>(t[1] - '0');
        ++t;
      }
      if (d < n && m.entries[d].set)
        out.append(s + m.entries[d].start, static_cast<int>(m.entries[d].end - m.entries[d].start));
    } else {
      out.append(t - 1, 2);
    }
  }
}

// The builder's text becomes the result without another copy. A builder that refused a piece (reported by
// the memory manager) gives no result but a RangeError.
void TakeBuilder(RValue& result, QJStrBuilder& out) {
  if (out.refused()) {
    JSThrowRangeError("Invalid string length");
    return;
  }
  RefString* holder = RefString::Assign(out.buffer, static_cast<size_t>(out.length));
  out.buffer = nullptr;
  FREE_RValue(&result);
  result.v64 = 0;
  result.pRefString = holder;
  result.flags = 0;
  result.kind = VALUE_STRING;
}

// The template text of a replace value that is not a function; false when the method must end.
bool TemplateText(RValue const* value, Held* out) { return JS_StringArgText(value, &out->value); }

void ReplaceText(RValue& result, char const* s, RValue const* searchValue, RValue const* replaceValue) {
  Held search;
  if (!JS_StringArgText(searchValue, &search.value)) return;
  char const* hit = utf8_strstr(s, search.c_str());
  if (hit == nullptr) {
    SetText(result, s);
    return;
  }
  size_t at = static_cast<size_t>(hit - s), found = strlen(search.c_str());
  QJStrBuilder out;
  out.ensureSpace(1);
  out.append(s, static_cast<int>(at));
  if (QJObjectBase* function = ReplacerFunction(replaceValue)) {
    std::vector<RValue> args{TextValue(search.c_str(), found), g_undefined, TextValue(s, strlen(s))};
    JS_SetReal(&args[1], static_cast<double>(at));
    Held value, text;
    if (!CallReplacer(function, args, &value.value) || !JS_StringArgText(&value.value, &text.value)) {
      QJFree(out.buffer);
      return;
    }
    out << text.c_str();
  } else {
    Held t;
    if (!TemplateText(replaceValue, &t)) {
      QJFree(out.buffer);
      return;
    }
    RecordedMatch m;
    m.entries.push_back({at, at + found, true});
    ExpandTemplate(out, t.c_str(), s, strlen(s), m, false);
  }
  out << (s + at + found);
  TakeBuilder(result, out);
}

// One search of a global replace after its first match: as DoRegExpExec without storing lastIndex.
int SearchFrom(QJObjectBase* rx, char const* s, int length, size_t* ovector, int* count, int start) {
  if (start > length) return -1;
  int n = Match(rx, s, static_cast<size_t>(length), static_cast<size_t>(start), kRegExpRecordPairs, kExecErrorText);
  if (n < 0) return -1;
  PCRE2_SIZE* ov = pcre2_get_ovector_pointer(MatchData(kRegExpRecordPairs));
  for (int k = 0; k < 2 * n; ++k) ovector[k] = ov[k];
  *count = n;
  return static_cast<int>(ov[1]);
}

void ReplacePattern(RValue& result, char const* s, QJObjectBase* rx, RValue const* replaceValue) {
  bool global = GetBool(rx, "global");
  QJObjectBase* function = ReplacerFunction(replaceValue);
  Held t;
  if (function == nullptr && !TemplateText(replaceValue, &t)) return;
  int length = static_cast<int>(strlen(s));
  std::vector<RecordedMatch> matches;
  size_t ovector[2 * kRegExpRecordPairs];
  auto record = [&](int count) {
    RecordedMatch m;
    m.entries.resize(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
      if (ovector[2 * k] != PCRE2_UNSET) m.entries[k] = {ovector[2 * k], ovector[2 * k + 1], true};
    }
    matches.push_back(std::move(m));
  };
  int count = 0;
  if (!global) {
    if (DoRegExpExec(rx, s, length, ovector, kRegExpRecordPairs, &count, 0) >= 0) record(count);
  } else {
    PutLastIndex(rx, 0, false);
    // Each search stores its match end in lastIndex and the last one stores 0. No script runs in between, so
    // only the first store (which may be refused) and the last can be seen; the stores between are skipped.
    int start = 0;
    for (;;) {
      int end = matches.empty() ? DoRegExpExec(rx, s, length, ovector, kRegExpRecordPairs, &count, start)
                                : SearchFrom(rx, s, length, ovector, &count, start);
      if (end < 0 || g_fDoExceptionUnwind) break;
      if (static_cast<int>(matches.size()) < kMaxRecordedMatches) record(count);
      start = end == start ? end + 1 : end;
    }
    if (!g_fDoExceptionUnwind && !matches.empty()) PutLastIndex(rx, 0, false);
  }
  if (g_fDoExceptionUnwind) return;
  if (matches.empty()) {
    SetText(result, s);
    return;
  }
  QJStrBuilder out;
  // The text outside the matches alone is most of the result: room for the whole text spares the growth.
  out.ensureSpace(length + 1);
  size_t at = 0;
  for (RecordedMatch const& m : matches) {
    Entry const& whole = m.entries[0];
    out.append(s + at, static_cast<int>(whole.start - at));
    if (function != nullptr) {
      std::vector<RValue> args;
      for (Entry const& e : m.entries) args.push_back(TextValue(s + e.start, e.set ? e.end - e.start : 0));
      RValue position;
      JS_SetReal(&position, static_cast<double>(whole.start));
      args.push_back(position);
      args.push_back(TextValue(s, static_cast<size_t>(length)));
      Held value;
      if (!CallReplacer(function, args, &value.value)) {
        QJFree(out.buffer);
        return;
      }
      out << value.value;
    } else {
      ExpandTemplate(out, t.c_str(), s, static_cast<size_t>(length), m, true);
    }
    at = whole.end;
  }
  out.append(s + at, static_cast<int>(static_cast<size_t>(length) - at));
  TakeBuilder(result, out);
}

}  // namespace

void JS_String_prototype_split(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Held subject;
  if (!JS_StringThisText(self, &subject.value)) return;
  char const* s = subject.c_str();
  size_t length = strlen(s);
  uint32_t limit = 0xFFFFFFFFu;
  if (argc >= 2 && KindOf(&args[1]) != VALUE_UNDEFINED) {
    Held n;
    if (F_JS_ToUint32(n.value, &args[1]) != 0) {
      if (!g_fDoExceptionUnwind) JSThrowTypeError("NoMessage");
      return;
    }
    limit = static_cast<uint32_t>(JS_NumberOf(&n.value));
  }
  QJObjectBase* array = F_JSNewArray_NoArguments(0);
  Held arrayValue;
  JS_SetObject(&arrayValue.value, array);
  RValue const* separator = Arg(argc, args, 0);
  if (KindOf(separator) == VALUE_UNDEFINED) {
    AppendText(array, s, length);
  } else if (QJObjectBase* rx = RegExpOf(separator)) {
    if (limit == 0) {
    } else if (length == 0) {
      if (Match(rx, "", 0, 0, kRegExpRecordPairs, kExecErrorText) < 0) AppendText(array, "", 0);
    } else {
      SplitPattern(array, rx, s, length, limit);
    }
  } else {
    Held r;
    if (!JS_StringArgText(separator, &r.value)) return;
    std::string text = r.c_str();
    if (limit == 0) {
    } else if (length == 0) {
      if (!text.empty()) AppendText(array, "", 0);
    } else {
      SplitText(array, s, length, text, limit);
    }
  }
  if (g_fDoExceptionUnwind) return;
  COPY_RValue(&result, &arrayValue.value);
}

void JS_String_prototype_replace(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Held subject;
  if (!JS_StringThisText(self, &subject.value)) return;
  if (QJObjectBase* rx = RegExpOf(Arg(argc, args, 0)))
    ReplacePattern(result, subject.c_str(), rx, Arg(argc, args, 1));
  else
    ReplaceText(result, subject.c_str(), Arg(argc, args, 0), Arg(argc, args, 1));
}

void JS_String_prototype_search(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Held subject, made;
  if (!JS_StringThisText(self, &subject.value)) return;
  QJObjectBase* rx = PatternArgument(argc, args, &made);
  if (g_fDoExceptionUnwind) return;
  double found = -1;
  if (rx != nullptr) {
    char const* s = subject.c_str();
    if (Match(rx, s, strlen(s), 0, kRegExpTestPairs, kSearchErrorText) >= 0)
      found = static_cast<double>(pcre2_get_ovector_pointer(MatchData(kRegExpTestPairs))[0]);
  }
  SetNumber(result, found);
}

void JS_String_prototype_match(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  Held subject, made;
  if (!JS_StringThisText(self, &subject.value)) return;
  QJObjectBase* rx = PatternArgument(argc, args, &made);
  if (rx == nullptr) return;
  auto* rxSelf = reinterpret_cast<CInstance*>(rx);
  if (!GetBool(rx, "global")) {
    JS_RegExp_prototype_exec(result, rxSelf, other, 1, &subject.value);
    return;
  }
  PutLastIndex(rx, 0, false);
  QJObjectBase* array = F_JSNewArray_NoArguments(0);
  Held arrayValue;
  JS_SetObject(&arrayValue.value, array);
  double previous = 0;
  for (;;) {
    Held r;
    JS_RegExp_prototype_exec(r.value, rxSelf, other, 1, &subject.value);
    if (g_fDoExceptionUnwind) return;
    if (KindOf(&r.value) != VALUE_OBJECT) break;
    double now;
    if (!GetLastIndex(rx, &now)) return;
    if (now == previous) {
      now = previous + 1;
      PutLastIndex(rx, now, false);
    }
    previous = now;
    RValue key;
    JS_SetReal(&key, 0);
    Held first;
    JSArrayGet(&r.value, &key, &first.value);
    Append(array, &first.value);
  }
  FREE_RValue(&result);
  if (ArrayLength(array) == 0) {
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_NULL;
    return;
  }
  COPY_RValue(&result, &arrayValue.value);
}
