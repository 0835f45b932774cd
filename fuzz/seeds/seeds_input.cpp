// Seeds of the input playback target: three recorded steps of keys, text, buttons and the wheel, and the same
// file with its last record cut short.
#include <cstdio>
#include <string>

#include "input/input_lifecycle.h"
#include "input/io_feed.h"
#include "input/io_record.h"
#include "runner/run/startup_flags.h"
#include "seeds.h"

void InputRecordSeeds(SeedSink& out) {
  std::vector<uint8_t> file;
  IO_Reset();
  StartupFlags_Reset();
  for (int step = 0; step < 3; ++step) {
    if (step == 0) IO_Feed_KeyPress('A'), appendToIOString('h'), appendToIOString(0xE9);
    if (step == 1) g_DoMouseButton = IO_MOUSE_BIT_LEFT, g_MouseWheelUp = true, g_MouseX = 640, g_MouseY = 360;
    if (step == 2) IO_Feed_KeyRelease('A', true), g_DoMouseButton = 0;
    IO_Start_Step();
    std::vector<uint8_t> record(IO_RECORD_SIZE);
    IO_Record_Assemble(record.data());
    file.insert(file.end(), record.begin(), record.end());
  }
  IO_Reset();
  out.Add(file);
  file.resize(2 * IO_RECORD_SIZE + 100);
  out.Add(file);
}
