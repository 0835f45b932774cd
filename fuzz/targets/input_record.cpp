// Input playback: the bytes are a record file played back for 16 steps, reading the typed text and the
// flags after each step.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_target.h"
#include "input/input_lifecycle.h"
#include "input/io_state.h"
#include "runner/run/startup_flags.h"

namespace {
// One file per process, rewritten for every input.
const std::string& RecordPath() {
  static const std::string path = [] {
    char name[] = "/tmp/mx_fuzz_input_record_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return std::string(name);
  }();
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = RecordPath();
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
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
