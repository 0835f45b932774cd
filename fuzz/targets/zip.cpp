// Zip archives: the input, as a file of the save area, goes through zip_unzip into a folder of the save area
// and through the package expansion that also lists the entry paths into a small table. Entries go through
// the file-access layer and the safe writer; the save area is emptied before each input.
#include <cstring>
#include <string>

#include "code/error.h"
#include "data/zip_unzip.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"
#include "scratch_area.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartBuiltins();
  g_fSuppressErrors = true;
  ScratchArea& area = ScratchArea::Fresh();
  const std::string archive = area.WriteSave("input.zip", std::string(reinterpret_cast<const char*>(data), size));
  FuzzCallNumber("zip_unzip", {MakeString("input.zip"), MakeString("unzipped")});
  constexpr int kNames = 4, kNameSize = 48;
  char names[kNames * kNameSize];
  std::memset(names, 0, sizeof names);
  Command_Unzip(archive.c_str(), (area.save() + "expanded").c_str(), kNames, kNameSize, names);
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
