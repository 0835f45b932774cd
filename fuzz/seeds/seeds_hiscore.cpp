// Seeds of the high-score file: a file the table writes, one with a name length of 300 at place 4, and one
// whose fourth record is cut short.
#include <string>

#include "gameplay/gameplay_lifecycle.h"
#include "gameplay/high_score.h"
#include "seeds.h"
#include "support/file_areas.h"

namespace {
std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
}  // namespace

void HiscoreSeeds(SeedSink& out) {
  std::string written;
  {
    FileAreas areas;
    HighScore_Reset();
    INITIALIZE_Score();
    HighScore_Add("abcde", 500);
    HighScore_Add("wxyz", 400);
    HighScore_Add(nullptr, 300);
    HighScore_Write();
    written = areas.ReadSave("hiscore.dat");
    HighScore_Reset();
  }
  out.Add(written);
  std::string records;
  for (const char* name : {"a", "b", "c"}) records += U32(1) + name + "\xF0\xF0\xF0" + U32(7);
  std::string longName = records + U32(300) + std::string(300, 'n') + U32(9);
  out.Add("HISC" + U32(static_cast<uint32_t>(8 + longName.size())) + longName);
  const std::string cut = records + U32(8) + "abc";
  out.Add("HISC" + U32(static_cast<uint32_t>(8 + cut.size())) + cut);
}
