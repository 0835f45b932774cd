// Game packages: the input, as the downloaded package of the save area, is expanded into the game folder as
// download mode does, and nothing may land outside that folder: the save area is walked afterwards and any
// file other than the package and the game folder's content aborts.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "code/error.h"
#include "data/load_save.h"
#include "fuzz_target.h"
#include "scratch_area.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  g_fSuppressErrors = true;
  ScratchArea& area = ScratchArea::Fresh();
  const std::string package =
      area.WriteSave("game/GameAssetsMac.zip", std::string(reinterpret_cast<const char*>(data), size));
  const std::string game = area.save() + "game";
  LoadSave::_ExpandCompressedFile(game.c_str(), package.c_str(), nullptr, 0, 0);
  namespace fs = std::filesystem;
  const std::string inside = game + "/";
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(area.save())) {
    const std::string path = entry.path().lexically_normal().string();
    if (path == game || path.compare(0, inside.size(), inside) == 0) continue;
    std::abort();  // an entry escaped the game folder
  }
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
