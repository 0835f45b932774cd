#pragma once
// The string keys of a ds_map in the map's own walking order, for tests of maps filled in a fixed key order
// (a map filled with the same keys in the same order walks the same way).
#include <cstdio>
#include <string>
#include <vector>

#include "core/argument_getters.h"
#include "data/ds_map.h"
#include "data/ds_native.h"
#include "support/value_cells.h"

inline std::vector<std::string> MapKeysInWalkOrder(const CDS_Map& map) {
  std::vector<std::string> keys;
  const Hash<MapStore>& t = map.Table();
  for (MapNode* n = t.First(); n != nullptr; n = t.Next(n))
    keys.push_back(n->m_pObj->m_key.pRefString->get());
  return keys;
}

// The value under a key of the ds_map with this handle: its text, or its number as text ("<absent>" for none).
inline std::string MapValueText(int map, const char* key) {
  Cell k(Str(key));
  const MapStore* entry = GetDsMap(map)->Find(&k.v);
  if (entry == nullptr) return "<absent>";
  if (KindOf(&entry->m_value) == VALUE_STRING) return QJGetString(&entry->m_value, 0);
  char text[32];
  std::snprintf(text, sizeof text, "%g", entry->m_value.val);
  return text;
}
