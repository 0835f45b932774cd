// Text form of grids: version, width, height, then the cells column by column.
#include "core/memory_manager.h"
#include "data/ds_grid.h"
#include "data/ds_text.h"
#include "data/ds_value.h"

void CDS_Grid::WriteToString(const char*& out) {
  CStream stream(0);
  stream.WriteInteger(DS_TEXT_GRID);
  stream.WriteInteger(m_Width);
  stream.WriteInteger(m_Height);
  Walk(RegionArea(0, 0, m_Width - 1, m_Height - 1), [&](int, int, RValue* cell) {
    WriteValue(stream, *cell);
    return false;
  });
  out = DS_StreamText(stream);
}

bool CDS_Grid::ReadFromString(const char* text, bool legacy) {
  CStream stream(0);
  int mode = DS_OpenText(stream, text, legacy, DS_TEXT_GRID, DS_TEXT_GRID_OLD);
  if (mode < 0) return false;
  int width = stream.ReadInteger();
  int height = stream.ReadInteger();
  // The product is taken in 64 bits, so width times height is checked against the stream before
  // count is formed as an int.
  if (width < 0 || height < 0 || !DS_CountFits(stream, static_cast<int64_t>(width) * height)) return false;
  int count = width * height;
  RValue* read = nullptr;
  RValue* cells = nullptr;
  // Values are read before the cells are made, so a failed read leaves nothing to free.
  if (!DS_ReadValues(stream, count, mode, &read)) return false;
  if (!DsGrid_NewCells(width, height, &cells)) {
    DS_FreeValues(read, count);
    return false;
  }
  // The text runs column by column; the array row by row.
  for (int i = 0; i < count; ++i) DsValue_Move(&cells[i / height + width * (i % height)], &read[i]);
  // The values have moved out, so only the block is freed; Adopt takes over the new cells.
  MemoryManager::Free(read);
  Adopt(width, height, cells);
  return true;
}
