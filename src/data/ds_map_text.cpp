// Text form of maps: the current hex form (version, entry count, key and value pairs in iteration order) and
// the reading of the old entry form ("<flag>:<key>:<value>,...").
#include <cstring>

#include "core/memory_manager.h"
#include "core/stream.h"
#include "data/ds_map.h"
#include "data/ds_text.h"

namespace {

bool EndsField(char c) { return c == '\0' || c == ',' || c == ':'; }

// A string field: hex digit pairs giving the bytes of the text, up to a field end; a lone last digit is
// dropped. Leaves `p` on the character that ended the field.
void ReadTextField(const char*& p, RValue& out) {
  const char* start = p;
  while (!EndsField(*p)) ++p;
  size_t pairs = static_cast<size_t>(p - start) / 2;
  char* text = static_cast<char*>(MemoryManager::Alloc(pairs + 1, MX_TAG, true));
  // A refused block (reported by the memory manager) leaves a string without text.
  for (size_t i = 0; text != nullptr && i < pairs; ++i) {
    text[i] = static_cast<char>(Hex2Int(start[2 * i]) << 4 | Hex2Int(start[2 * i + 1]));
  }
  out.kind = VALUE_STRING;
  out.pRefString = _RefThing<char const*>::Assign(text);
}

// A number field: hex digit pairs giving the bytes of a double, most significant first. Bytes not given are
// 0; digits past the 16th are ignored.
void ReadNumberField(const char*& p, RValue& out) {
  uint64_t bits = 0;
  int pairs = 0;
  for (; !EndsField(p[0]) && !EndsField(p[1]); p += 2) {
    if (pairs < 8) bits |= static_cast<uint64_t>(Hex2Int(p[0]) << 4 | Hex2Int(p[1])) << (8 * (7 - pairs));
    ++pairs;
  }
  if (!EndsField(*p)) ++p;
  out.kind = VALUE_REAL;
  std::memcpy(&out.val, &bits, sizeof bits);
}

void ReadField(const char*& p, bool text, RValue& out) {
  out = RValue{};
  if (text) {
    ReadTextField(p, out);
  } else {
    ReadNumberField(p, out);
  }
}

}  // namespace

void CDS_Map::WriteToString(const char*& out) {
  CStream stream(0);
  stream.WriteInteger(DS_TEXT_MAP);
  stream.WriteInteger(m_table.Count());
  for (MapNode* n = m_table.First(); n != nullptr; n = m_table.Next(n)) {
    WriteValue(stream, n->m_pObj->m_key);
    WriteValue(stream, n->m_pObj->m_value);
  }
  out = DS_StreamText(stream);
}

bool CDS_Map::ReadFromString(const char* text, bool) {
  Clear();
  if (text == nullptr || text[0] == '\0' || text[1] == '\0') return false;
  if (text[1] == ':') {
    // Old entry form: each entry goes straight into its bucket, a repeated key included.
    const char* p = text;
    while (*p != '\0') {
      int flag = *p++;
      if (*p != '\0') ++p;
      RValue key;
      RValue value;
      ReadField(p, (flag & 1) != 0, key);
      if (*p != '\0') ++p;
      ReadField(p, (flag & 2) != 0, value);
      if (*p != '\0') ++p;
      Append(DsMap_KeyHash(&key), &key, &value);
      FREE_RValue(&key);
      FREE_RValue(&value);
    }
    return true;
  }
  CStream stream(0);
  if (DS_OpenText(stream, text, false, DS_TEXT_MAP, DS_TEXT_MAP_OLD) < 0) return false;
  int count = stream.ReadInteger();
  if (!DS_CountFits(stream, 2 * static_cast<int64_t>(count))) return false;
  RValue* cells = nullptr;
  if (!DS_ReadValues(stream, 2 * count, DS_READ_CURRENT, &cells)) return false;
  // A repeated key keeps its first value.
  for (int i = 0; i < count; ++i) Add(&cells[2 * i], &cells[2 * i + 1]);
  DS_FreeValues(cells, 2 * count);
  return true;
}
