// The high-score file: any bytes as hiscore.dat in the save area, read into the table, then adds and the
// table written back and read again.
#include "fuzz_target.h"
#include "gameplay/gameplay_lifecycle.h"
#include "gameplay/high_score.h"
#include "scratch_area.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScratchArea& area = ScratchArea::Fresh();
  area.WriteSave("hiscore.dat", std::string(reinterpret_cast<const char*>(data), size));
  HighScore_Reset();
  INITIALIZE_Score();
  HighScore_InitLoad();
  HighScore_Add("fuzz", 100);
  HighScore_Add(nullptr, 50);
  FINALIZE_Score();
  HighScore_InitLoad();
  for (int place = 0; place <= 11; ++place) {
    const char* name = nullptr;
    HighScore_Name(&name, place);
    if (name != nullptr && name[0] == '\x01' && HighScore_Value(place) == 1) return 0;
  }
  HighScore_Reset();
  return 0;
}
