#pragma once
// The background table. No backgrounds are loaded yet: every slot is empty and every lookup misses.
#include <cstdint>

class CBackground {
 public:
  uint32_t GetWidth() const { return m_width; }
  uint32_t GetHeight() const { return m_height; }

  uint32_t m_width = 0;
  uint32_t m_height = 0;
  // Tile-set data (all 0 for a background without it).
  int32_t m_framesPerTile = 0;
  int64_t m_frameTime = 0;  // microseconds per animation frame
};

int Background_Number();
bool Background_Exists(int index);
// The slot's background, or null.
CBackground* Background_Data(int index);
// Index of the background with this exact name, or a negative value.
int Background_Find(char const* name);
