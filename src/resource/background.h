#pragma once
// The background table: backgrounds by index, an empty slot holding null. No reader fills it yet (the
// backgrounds chunk comes with the resource readers), so after a load every lookup misses.
#include <cstdint>

struct QJTPageEntry;

class CBackground {
 public:
  uint32_t GetWidth() const { return m_width; }
  uint32_t GetHeight() const { return m_height; }

  uint32_t m_width = 0;
  uint32_t m_height = 0;
  char const* m_pName = nullptr;  // not owned
  // The image's texture; without texture pages read, every image is a texture of its own.
  int32_t m_texture = -1;
  // The image's region on a texture page; null while the image is a texture of its own (m_texture, of the
  // image's size). Not owned.
  const QJTPageEntry* m_pTPE = nullptr;
  // Tile-set data (all 0 for a background without it): tile size and the border around every tile in the
  // image, tile columns of the image, frames per tile, tile count, microseconds per animation frame, and
  // the id table (tile count x frames per tile image tile numbers; entry index x frames per tile + frame;
  // 0 draws nothing).
  int32_t m_tileWidth = 0;
  int32_t m_tileHeight = 0;
  int32_t m_borderX = 0;
  int32_t m_borderY = 0;
  int32_t m_tileColumns = 0;
  int32_t m_framesPerTile = 0;
  int32_t m_tileCount = 0;
  int64_t m_frameTime = 0;
  int32_t* m_pTileIds = nullptr;  // not owned
};

struct BackgroundTable {
  int32_t count = 0;
  CBackground** items = nullptr;
};
extern BackgroundTable g_Backgrounds;

// Deletes every background and empties the table.
void Background_Init();
int Background_Number();
bool Background_Exists(int index);
// The slot's background, or null.
CBackground* Background_Data(int index);
// The slot's name, or "<undefined>".
char const* Background_Name(int index);
// Index of the background with this exact name, or a negative value.
int Background_Find(char const* name);
