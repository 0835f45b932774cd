/*
 * Parses JSON text into a tree of Json nodes linked by child and next pointers, by recursive
 * descent from ParseValue. ParseValue dispatches on the first character to the keyword, number,
 * string and container parsers. Parsing stops at the first error and stores the failing position
 * in a file-wide pointer that Json_getError returns, and Json_create then frees the partial tree.
 * Lookups walk an object's children comparing keys ignoring ASCII case. Every node, name and
 * string is allocated through the runtime hooks and freed by Json_dispose.
 */
#include "skeleton/json.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/float_to_int.h"
#include "skeleton/extension.h"

namespace {

// Cleared by each Json_create, so it reports only the latest parse.
const char* g_error = nullptr;

Json* NewItem() { return SP_NEW(Json); }

const char* Skip(const char* in) {
  while (*in && static_cast<unsigned char>(*in) <= 32) ++in;
  return in;
}

// Rounds to single precision without the undefined conversion of values beyond the float range.
float ToFloat(double d) {
  if (d > FLT_MAX) return INFINITY;
  if (d < -FLT_MAX) return -INFINITY;
  return static_cast<float>(d);
}

// Digits accumulate in a double, and the fraction is added as an integer over 10^digits. Example:
// for "-1.5e2", 1 plus 5/10 gives 1.5, the sign makes -1.5, and times 10^2 gives -150.
const char* ParseNumber(Json* item, const char* num) {
  const char* ptr = num;
  bool negative = false;
  if (*ptr == '-') {
    negative = true;
    ++ptr;
  }
  double result = 0;
  while (*ptr >= '0' && *ptr <= '9') result = result * 10 + (*ptr++ - '0');
  if (*ptr == '.') {
    double fraction = 0;
    int digits = 0;
    ++ptr;
    while (*ptr >= '0' && *ptr <= '9') {
      fraction = fraction * 10 + (*ptr++ - '0');
      ++digits;
    }
    result += fraction / pow(10.0, digits);
  }
  if (negative) result = -result;
  if (*ptr == 'e' || *ptr == 'E') {
    bool negativeExponent = false;
    ++ptr;
    if (*ptr == '-') {
      negativeExponent = true;
      ++ptr;
    } else if (*ptr == '+') {
      ++ptr;
    }
    double exponent = 0;
    while (*ptr >= '0' && *ptr <= '9') exponent = exponent * 10 + (*ptr++ - '0');
    double power = pow(10.0, exponent);
    result = negativeExponent ? result / power : result * power;
  }
  // It is an error only when nothing at all was consumed.
  if (ptr == num) {
    g_error = num;
    return nullptr;
  }
  item->type = Json_Number;
  // Both forms are kept so that the float and int getters can each read the number without parsing
  // it again.
  item->valueFloat = ToFloat(result);
  item->valueInt = DoubleToInt32(result);
  return ptr;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits at p (none of them past the terminator); -1 when they are not all hex.
int ReadHex4(const char* p) {
  int value = 0;
  for (int i = 0; i < 4; ++i) {
    int digit = HexDigit(p[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

char* EncodeUtf8(char* out, unsigned code) {
  if (code < 0x80) {
    *out++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code >> 18));
    *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

const char* ParseString(Json* item, const char* str) {
  const char* ptr = str + 1;
  // The raw span up to the closing quote bounds the decoded length (escapes never grow).
  while (*ptr && *ptr != '"') {
    // A backslash skips the next character in this scan, so an escaped quote does not end the
    // span.
    if (*ptr == '\\' && ptr[1]) ++ptr;
    ++ptr;
  }
  // ptr - str includes the opening quote, which leaves one byte spare for the terminator.
  char* out = SP_MALLOC(char, static_cast<size_t>(ptr - str) + 1);
  char* o = out;
  ptr = str + 1;
  while (*ptr && *ptr != '"') {
    if (*ptr != '\\') {
      *o++ = *ptr++;
      continue;
    }
    ++ptr;
    switch (*ptr) {
      case 'b': *o++ = '\b'; break;
      case 'f': *o++ = '\f'; break;
      case 'n': *o++ = '\n'; break;
      case 'r': *o++ = '\r'; break;
      case 't': *o++ = '\t'; break;
      case 'u': {
        int code = ReadHex4(ptr + 1);
        if (code < 0) {
          *o++ = 'u';  // not an escape of four hex digits: the character stands for itself
          break;
        }
        ptr += 4;
        if (code >= 0xDC00 && code <= 0xDFFF) break;  // lone low surrogate: nothing
        if (code >= 0xD800 && code <= 0xDBFF) {
          // The low half must follow immediately as another backslash-u escape after the four
          // digits.
          int low = (ptr[1] == '\\' && ptr[2] == 'u') ? ReadHex4(ptr + 3) : -1;
          if (low < 0xDC00 || low > 0xDFFF) break;  // high surrogate without a low one: nothing
          ptr += 6;
          // Example: high 0xD83D and low 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
          // which is written as four bytes.
          unsigned combined = 0x10000 + ((static_cast<unsigned>(code) & 0x3FF) << 10) + (static_cast<unsigned>(low) & 0x3FF);
          o = EncodeUtf8(o, combined);
          break;
        }
        // An escaped zero code writes nothing, so no terminator ends up inside the decoded string.
        if (code != 0) o = EncodeUtf8(o, static_cast<unsigned>(code));
        break;
      }
      case '\0':
        --ptr;  // a backslash at the very end: the terminator is not stepped over
        break;
      default:
        *o++ = *ptr;
        break;
    }
    ++ptr;
  }
  *o = '\0';
  // Without a closing quote, the string simply runs to the end of the text.
  if (*ptr == '"') ++ptr;
  item->valueString = out;
  item->type = Json_String;
  return ptr;
}

const char* ParseValue(Json* item, const char* value, int depth);

// Parses the members of an array ("[") or object ("{") with their separators.
const char* ParseContainer(Json* item, const char* value, int depth, bool object) {
  const char close = object ? '}' : ']';
  item->type = object ? Json_Object : Json_Array;
  value = Skip(value + 1);
  if (*value == close) return value + 1;
  Json* last = nullptr;
  while (true) {
    // Each member is linked into the tree and counted before it is parsed. On an error the partial
    // tree is still reachable from the root, so Json_create can dispose it.
    Json* child = NewItem();
    if (last) last->next = child; else item->child = child;
    last = child;
    ++item->size;
    if (object) {
      if (*value != '"') {
        g_error = value;
        return nullptr;
      }
      // The key is parsed as a string and then moved into name, which leaves valueString free for
      // the member's value.
      value = Skip(ParseString(child, value));
      child->name = child->valueString;
      child->valueString = nullptr;
      if (*value != ':') {
        g_error = value;
        return nullptr;
      }
      value = Skip(value + 1);
    }
    value = ParseValue(child, value, depth + 1);
    if (!value) return nullptr;
    value = Skip(value);
    if (*value == ',') {
      value = Skip(value + 1);
      continue;
    }
    // A trailing comma before the closing bracket fails, because the loop then expects another
    // member.
    if (*value == close) return value + 1;
    g_error = value;
    return nullptr;
  }
}

const char* ParseValue(Json* item, const char* value, int depth) {
  // Depth is 0 at the root and rises by one for each level of container nesting.
  if (depth > JSON_MAX_DEPTH) {
    g_error = value;
    return nullptr;
  }
  // Keywords match by prefix only. Any letters that follow are left for the caller's separator
  // check.
  if (!strncmp(value, "null", 4)) {
    item->type = Json_NULL;
    return value + 4;
  }
  if (!strncmp(value, "false", 5)) {
    item->type = Json_False;
    return value + 5;
  }
  if (!strncmp(value, "true", 4)) {
    item->type = Json_True;
    item->valueInt = 1;
    return value + 4;
  }
  if (*value == '"') return ParseString(item, value);
  if (*value == '-' || (*value >= '0' && *value <= '9')) return ParseNumber(item, value);
  if (*value == '[') return ParseContainer(item, value, depth, false);
  if (*value == '{') return ParseContainer(item, value, depth, true);
  g_error = value;
  return nullptr;
}

// Returns true only when both strings end at the same point after matching letters.
bool SameIgnoringAsciiCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char ca = *a, cb = *b;
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

}  // namespace

Json* Json_create(const char* value) {
  g_error = nullptr;
  if (!value) return nullptr;
  Json* root = NewItem();
  // Text after the root value is not examined.
  if (!ParseValue(root, Skip(value), 0)) {
    Json_dispose(root);
    return nullptr;
  }
  return root;
}

const char* Json_getError() { return g_error; }

// Frees a node, its descendants and the siblings after it. Siblings are walked in a loop; children
// recurse at most the parser's depth limit.
void Json_dispose(Json* json) {
  while (json) {
    Json* next = json->next;
    if (json->child) Json_dispose(json->child);
    SP_FREE(json->valueString);
    SP_FREE(json->name);
    SP_FREE(json);
    json = next;
  }
}

Json* Json_getItem(Json* object, const char* key) {
  for (Json* child = object ? object->child : nullptr; child; child = child->next)
    if (child->name && SameIgnoringAsciiCase(child->name, key)) return child;
  return nullptr;
}

const char* Json_getString(Json* object, const char* key, const char* defaultValue) {
  Json* item = Json_getItem(object, key);
  if (!item) return defaultValue;
  // A member that is present but not a string yields null, not the default.
  return item->type == Json_String ? item->valueString : nullptr;
}

float Json_getFloat(Json* object, const char* key, float defaultValue) {
  Json* item = Json_getItem(object, key);
  if (!item) return defaultValue;
  // A member that is present but not a number yields 0, not the default.
  return item->type == Json_Number ? item->valueFloat : 0;
}

int Json_getInt(Json* object, const char* key, int defaultValue) {
  Json* item = Json_getItem(object, key);
  if (!item) return defaultValue;
  // true gives 1, and every other non-number type gives 0.
  if (item->type == Json_Number || item->type == Json_True) return item->valueInt;
  return 0;
}
