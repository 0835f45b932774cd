/*
 * Resizes a tilemap element's grid of 32-bit cells by building a new block and copying the
 * top-left part that both the old and the new sizes hold; the element then owns the new block.
 */
#include <algorithm>
#include <cstring>

#include "core/memory_manager.h"
#include "room/layer_elements.h"

void CLayerTilemapElement::Resize(int width, int height) {
  if (width == m_mapWidth && height == m_mapHeight) return;
  width = std::max(width, 1);
  height = std::max(height, 1);
  const int64_t cells = int64_t{width} * height;
  if (cells > INT32_MAX) return;
  auto* grid = static_cast<uint32_t*>(MemoryManager::Alloc(static_cast<size_t>(cells) * 4, MX_TAG, true));
  if (grid == nullptr) return;  // refused (reported): the map keeps its size and cells
  if (m_pTiles != nullptr) {
    const int rows = std::min(m_mapHeight, height);
    const int columns = std::min(m_mapWidth, width);
    // Each grid is stepped by its own width: growing 3x2 to 5x4 copies 3 cells from each of 2
    // rows, reading from row*3 and writing to row*5.
    for (int row = 0; row < rows; ++row)
      std::memcpy(grid + int64_t{row} * width, m_pTiles + int64_t{row} * m_mapWidth,
                  4 * static_cast<size_t>(columns));
    if (m_tilesOwned) MemoryManager::Free(m_pTiles);
  }
  m_pTiles = grid;
  m_tilesOwned = true;
  m_mapWidth = width;
  m_mapHeight = height;
}
