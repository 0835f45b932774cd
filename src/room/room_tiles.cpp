// The legacy tiles of a room: adding with a new id, finding by id (with a one-entry cache) and by depth and
// point, deleting, sorting by depth and changing every tile at a depth.
#include <algorithm>
#include <cstring>

#include "core/memory_manager.h"
#include "room/room.h"
#include "room/room_load.h"

namespace {
bool AtDepth(const RTile& t, float depth) { return t.depth == depth; }

// Whether the tile's box holds the point: min <= p < max on both axes, the box taken in whichever order
// makes it non-empty (a negative scale mirrors it).
bool Holds(const RTile& t, float x, float y) {
  const float x2 = t.x + static_cast<float>(t.w) * t.xscale;
  const float y2 = t.y + static_cast<float>(t.h) * t.yscale;
  return std::min(t.x, x2) <= x && x < std::max(t.x, x2) && std::min(t.y, y2) <= y && y < std::max(t.y, y2);
}
}  // namespace

void CRoom::ClearTiles() {
  MemoryManager::Free(m_Tiles.items);
  m_Tiles = RoomTiles{};
  m_LastTile = -1;
}

int CRoom::AddTile(const RTile* tile) {
  if (m_Tiles.count == m_Tiles.capacity) {
    const int32_t capacity = m_Tiles.capacity + ROOM_TILE_GROWTH;
    // A refused block (reported by the manager) keeps the tiles and capacity; the tile is not added.
    void* grown =
        MemoryManager::ReAlloc(m_Tiles.items, sizeof(RTile) * static_cast<size_t>(capacity), MX_TAG, true);
    if (grown == nullptr) return -1;
    m_Tiles.items = static_cast<RTile*>(grown);
    m_Tiles.capacity = capacity;
  }
  RTile& added = m_Tiles.items[m_Tiles.count];
  added = *tile;
  added.id = ++room_maxtileid;
  m_LastTile = m_Tiles.count++;
  return m_LastTile;
}

int CRoom::FindTile(int id) {
  if (m_LastTile >= 0 && m_LastTile < m_Tiles.count && m_Tiles.items[m_LastTile].id == id) return m_LastTile;
  for (int i = 0; i < m_Tiles.count; ++i) {
    if (m_Tiles.items[i].id == id) {
      m_LastTile = i;
      return i;
    }
  }
  return -1;
}

void CRoom::DeleteTile(int index) {
  if (index < 0 || index >= m_Tiles.count) return;
  std::memmove(&m_Tiles.items[index], &m_Tiles.items[index + 1],
               sizeof(RTile) * static_cast<size_t>(m_Tiles.count - index - 1));
  if (--m_Tiles.count == 0) ClearTiles();
}

void CRoom::SortTiles() {
  RTile* t = m_Tiles.items;
  const int n = m_Tiles.count;
  bool ordered = true;
  for (int i = 1; i < n && ordered; ++i) ordered = t[i].depth <= t[i - 1].depth;
  if (ordered) return;
  // Insertion sort: each tile moves towards the front past every tile of smaller depth, so equal depths keep
  // their order.
  for (int i = 1; i < n; ++i) {
    const RTile moving = t[i];
    int j = i;
    while (j > 0 && t[j - 1].depth < moving.depth) {
      t[j] = t[j - 1];
      --j;
    }
    t[j] = moving;
  }
}

void CRoom::HideTilesDepth(float depth) {
  for (int i = 0; i < m_Tiles.count; ++i)
    if (AtDepth(m_Tiles.items[i], depth)) m_Tiles.items[i].visible = false;
}

void CRoom::ShowTilesDepth(float depth) {
  for (int i = 0; i < m_Tiles.count; ++i)
    if (AtDepth(m_Tiles.items[i], depth)) m_Tiles.items[i].visible = true;
}

void CRoom::DeleteTilesDepth(float depth) {
  for (int i = m_Tiles.count - 1; i >= 0; --i)
    if (AtDepth(m_Tiles.items[i], depth)) DeleteTile(i);
}

void CRoom::ShiftTilesDepth(float depth, float dx, float dy) {
  for (int i = 0; i < m_Tiles.count; ++i) {
    RTile& t = m_Tiles.items[i];
    if (!AtDepth(t, depth)) continue;
    t.x += dx;
    t.y += dy;
  }
}

void CRoom::ChangeTilesDepth(float depth, float newDepth) {
  for (int i = 0; i < m_Tiles.count; ++i)
    if (AtDepth(m_Tiles.items[i], depth)) m_Tiles.items[i].depth = newDepth;
}

int CRoom::FindTileAtDepth(float depth, float x, float y) {
  int best = -1;
  float bestDistance = 0.0f;
  for (int i = 0; i < m_Tiles.count; ++i) {
    const RTile& t = m_Tiles.items[i];
    if (!AtDepth(t, depth) || !Holds(t, x, y)) continue;
    const float cx = t.x + static_cast<float>(t.w) * t.xscale * 0.5f - x;
    const float cy = t.y + static_cast<float>(t.h) * t.yscale * 0.5f - y;
    const float distance = cx * cx + cy * cy;
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void CRoom::DeleteTilesAtDepth(float depth, float x, float y) {
  for (int i = m_Tiles.count - 1; i >= 0; --i) {
    const RTile& t = m_Tiles.items[i];
    if (AtDepth(t, depth) && Holds(t, x, y)) DeleteTile(i);
  }
}
