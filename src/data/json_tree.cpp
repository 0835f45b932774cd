/*
 * Builds, prints and frees the encoder's JSON trees. Every node and entry is a memory-manager
 * block, and each container holds a singly linked list of entries with first and last pointers, so
 * appending takes constant time. Json_ObjectPut scans the list for an equal name before it
 * appends, Json_Print walks the tree recursively into one string builder, and Json_Free releases a
 * node's entries and their subtrees before the node itself. A refused copy of a string or name is
 * noticed at print time, where it refuses the whole text, so no partial JSON is handed out.
 */
#include "data/json_tree.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/memory_manager.h"
#include "core/qj_str_builder.h"

namespace {

char* CopyText(const char* text) {
  const size_t n = text != nullptr ? std::strlen(text) : 0;
  auto* copy = static_cast<char*>(MemoryManager::Alloc(n + 1, MX_TAG, true));
  // Only n bytes are copied and no terminator is written here, so the last byte of the n + 1 block
  // is left as Alloc gives it.
  if (copy != nullptr && n > 0) std::memcpy(copy, text, n);  // null: refused (reported)
  return copy;
}

// Only kind is set. Append, Print and Json_Free later read first, last and text, so they rely on
// the rest of the block as Alloc returns it.
JsonValue* NewNode(JsonKind kind) {
  auto* node = static_cast<JsonValue*>(MemoryManager::Alloc(sizeof(JsonValue), MX_TAG, true));
  node->kind = kind;
  return node;
}

void Append(JsonValue* container, const char* name, JsonValue* value) {
  auto* entry = static_cast<JsonEntry*>(MemoryManager::Alloc(sizeof(JsonEntry), MX_TAG, true));
  entry->name = name != nullptr ? CopyText(name) : nullptr;
  entry->value = value;
  // An empty container has no last entry, so the first entry becomes both first and last.
  if (container->last != nullptr) container->last->next = entry; else container->first = entry;
  container->last = entry;
}

void FreeEntry(JsonEntry* entry) {
  Json_Free(entry->value);
  MemoryManager::Free(entry->name);
  MemoryManager::Free(entry);
}

void PrintString(QJStrBuilder& out, const char* text) {
  // A refused copy is never printed as an empty string, which would hide the loss.
  if (text == nullptr) {  // its copy was refused (reported): so is the whole text
    out.refuse();
    return;
  }
  out << "\"";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    const unsigned char c = *p;
    switch (c) {
      case '\b': out << "\\b"; break;
      case '\t': out << "\\t"; break;
      case '\n': out << "\\n"; break;
      case '\r': out << "\\r"; break;
      case '"': out << "\\\""; break;
      case '\\': out << "\\\\"; break;
      case '/': out << "\\/"; break;
      default:
        if (c < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", c);
          out << esc;
        } else {
          // Bytes from 0x80 up are passed through unchanged, so multi-byte UTF-8 text goes out as
          // it came in.
          out.append(reinterpret_cast<const char*>(p), 1);
        }
    }
  }
  out << "\"";
}

void Print(QJStrBuilder& out, const JsonValue* value) {
  // The buffer is shared by the three number cases.
  char number[512];  // "%lf" of the largest double needs 317 characters
  if (value == nullptr) {
    out << "null";
    return;
  }
  switch (value->kind) {
    case JsonKind::Null: out << "null"; break;
    case JsonKind::Bool: out << (value->boolean ? "true" : "false"); break;
    case JsonKind::Double:
      // "%lf" always writes six decimals, so 1.5 prints as 1.500000.
      std::snprintf(number, sizeof number, "%lf", value->number);
      out << number;
      break;
    case JsonKind::Int32:
      std::snprintf(number, sizeof number, "%d", value->int32);
      out << number;
      break;
    case JsonKind::Int64:
      std::snprintf(number, sizeof number, "%" PRId64, value->int64);
      out << number;
      break;
    case JsonKind::String: PrintString(out, value->text); break;
    case JsonKind::Object:
      out << "{";
      for (const JsonEntry* e = value->first; e != nullptr; e = e->next) {
        // The first entry is preceded by a blank and later ones by ", ". An object with members a
        // = 1 and b = 2 prints as { "a": 1, "b": 2 }.
        out << (e == value->first ? " " : ", ");
        PrintString(out, e->name);
        out << ": ";
        // A null value prints null, and recursion follows the tree's nesting.
        Print(out, e->value);
      }
      out << " }";
      break;
    case JsonKind::Array:
      out << "[";
      for (const JsonEntry* e = value->first; e != nullptr; e = e->next) {
        out << (e == value->first ? " " : ", ");
        Print(out, e->value);
      }
      out << " ]";
      break;
  }
}

}  // namespace

JsonValue* Json_NewNull() { return NewNode(JsonKind::Null); }

JsonValue* Json_NewBool(bool value) {
  JsonValue* node = NewNode(JsonKind::Bool);
  node->boolean = value;
  return node;
}

JsonValue* Json_NewDouble(double value) {
  JsonValue* node = NewNode(JsonKind::Double);
  node->number = value;
  return node;
}

JsonValue* Json_NewInt32(int32_t value) {
  JsonValue* node = NewNode(JsonKind::Int32);
  node->int32 = value;
  return node;
}

JsonValue* Json_NewInt64(int64_t value) {
  JsonValue* node = NewNode(JsonKind::Int64);
  node->int64 = value;
  return node;
}

JsonValue* Json_NewString(const char* text) {
  JsonValue* node = NewNode(JsonKind::String);
  node->text = CopyText(text);
  return node;
}

JsonValue* Json_NewObject() { return NewNode(JsonKind::Object); }
JsonValue* Json_NewArray() { return NewNode(JsonKind::Array); }

void Json_ObjectPut(JsonValue* object, const char* name, JsonValue* value) {
  JsonEntry* previous = nullptr;
  // This is a linear scan, and name must not be null for strcmp. Putting "a", then "b", then "a"
  // again leaves the order b, a.
  for (JsonEntry* e = object->first; e != nullptr; previous = e, e = e->next) {
    if (std::strcmp(e->name, name) != 0) continue;
    (previous != nullptr ? previous->next : object->first) = e->next;
    if (object->last == e) object->last = previous;
    // The replaced entry's value subtree is freed along with it.
    FreeEntry(e);
    break;
  }
  Append(object, name, value);
}

void Json_ArrayAdd(JsonValue* array, JsonValue* value) { Append(array, nullptr, value); }

void Json_Free(JsonValue* value) {
  if (value == nullptr) return;
  for (JsonEntry* e = value->first; e != nullptr;) {
    JsonEntry* next = e->next;
    FreeEntry(e);
    e = next;
  }
  MemoryManager::Free(value->text);
  MemoryManager::Free(value);
}

char* Json_Print(const JsonValue* value) {
  QJStrBuilder out;
  Print(out, value);
  if (out.refused()) return nullptr;  // reported by the memory manager; no text with a piece missing
  // When nothing was ever appended, a one-byte block is returned so that the caller always has a
  // text to free.
  if (out.buffer == nullptr) return static_cast<char*>(MemoryManager::Alloc(1, MX_TAG, true));
  return out.buffer;
}
