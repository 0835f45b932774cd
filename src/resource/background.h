#pragma once
// The background table: backgrounds by index, an empty slot holding null. No reader fills it yet (the
// backgrounds chunk comes with the resource readers), so after a load every lookup misses.
#include <cstdint>

class CBackground {
 public:
  uint32_t GetWidth() const { return m_width; }
  uint32_t GetHeight() const { return m_height; }

  uint32_t m_width = 0;
  uint32_t m_height = 0;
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
// Index of the background with this exact name, or a negative value.
int Background_Find(char const* name);
