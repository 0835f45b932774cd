// Input playback: the bytes are a record file played back for 16 steps, reading the typed text and the
// flags after each step.
#include <string>

#include "fuzz_target.h"
#include "input/input_lifecycle.h"
#include "input/io_state.h"
#include "runner/run/startup_flags.h"
#include "scratch_area.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  // The record file lies in the scratch save area, which is emptied for each input and removed at the end.
  const std::string path =
      ScratchArea::Fresh().WriteSave("input.rec", std::string(reinterpret_cast<const char*>(data), size));
  StartupFlags_Reset();
  IO_Reset();
  g_IO_Playback = true;
  g_pIO_RecordFileName = path;
  IO_Init();
  size_t seen = 0;
  for (int step = 0; step < 16; ++step) {
    IO_Start_Step();
    seen += std::string(IO_String_Get()).size();
    for (int k = 0; k < IO_KEY_CODES; ++k) seen += IO_Key_Down(k) + IO_Key_Pressed(k) + IO_Key_Released(k);
    seen += IO_Button_Down(1, 9) + IO_Wheel_Up(9);
  }
  IO_Quit();
  IO_Reset();
  StartupFlags_Reset();
  g_pIO_RecordFileName.clear();
  return seen == static_cast<size_t>(-1);  // keeps the reads; never true
}
