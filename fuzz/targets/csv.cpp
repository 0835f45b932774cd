// CSV loading from text in memory: the grid it makes is read cell by cell and destroyed.
#include "code/error.h"
#include "data/csv_loader.h"
#include "data/ds_handles.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"

// Reads the input as CSV text, then walks the grid through the ds_grid built-ins (width, height,
// each cell) with errors suppressed, and frees every data structure and resets the error flags so
// the next input starts clean.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartBuiltins();
  g_fSuppressErrors = true;
  // A block of exactly the input's size, so a read past the text's end is seen.
  ExactBytes exact(data, size);
  const int grid = LoadCSV_FromText(reinterpret_cast<const char*>(exact.data()), static_cast<int>(size));
  if (grid >= 0) {
    const double width = FuzzCallNumber("ds_grid_width", {MakeReal(grid)});
    const double height = FuzzCallNumber("ds_grid_height", {MakeReal(grid)});
    // At most 64 by 64 cells, so even a huge grid costs no more than 4096 reads.
    for (int y = 0; y < height && y < 64; ++y)
      for (int x = 0; x < width && x < 64; ++x) {
        RValue cell = FuzzCall("ds_grid_get", {MakeReal(grid), MakeReal(x), MakeReal(y)});
        FREE_RValue(&cell);
      }
  }
  FreeAllDataStructures();
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
