// A saved game state loaded into a small game: the whole state is read, and applied only when it is whole
// and sound; a state that loads is saved again.
#include "code/error.h"
#include "fuzz_target.h"
#include "support/saved_game_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  g_fSuppressErrors = true;
  {
    SavedGameWorld world;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (SavedGameWorld::Load(bytes)) SavedGameWorld::Save();
  }
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
