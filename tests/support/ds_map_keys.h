#pragma once
// The string keys of a ds_map in the map's own walking order, for tests of maps filled in a fixed key order
// (a map filled with the same keys in the same order walks the same way).
#include <string>
#include <vector>

#include "data/ds_map.h"

inline std::vector<std::string> MapKeysInWalkOrder(const CDS_Map& map) {
  std::vector<std::string> keys;
  const Hash<MapStore>& t = map.Table();
  for (MapNode* n = t.First(); n != nullptr; n = t.Next(n))
    keys.push_back(n->m_pObj->m_key.pRefString->get());
  return keys;
}
