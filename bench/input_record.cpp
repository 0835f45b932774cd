// Writing one step's input record to the unbuffered record stream: the 3,034 bytes assembled in memory and
// written with one call and one flush (as IO_Record does), against the peer that writes each field with its own
// call. After the runs the program prints the field-by-field time divided by the assembled one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "input/io_feed.h"
#include "input/io_record.h"
#include "input/io_state.h"
#include "ratio_reporter.h"

namespace {

// An unbuffered stream on a temporary file, rewound when it grows past a megabyte.
struct RecordStream {
  FILE* file = std::tmpfile();
  long written = 0;
  RecordStream() {
    if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
  }
  ~RecordStream() {
    if (file != nullptr) std::fclose(file);
  }
  void Wrap() {
    written += static_cast<long>(IO_RECORD_SIZE);
    if (written < (1 << 20)) return;
    std::rewind(file);
    written = 0;
  }
};

void FillState() {
  for (int k = 0; k < IO_KEY_CODES; k += 7) _IO_KeyDown[k] = 1;
  for (int i = 0; i < 600; ++i) _IO_InputString[i] = static_cast<uint16_t>('a' + i % 26);
  g_MouseX = 640;
  g_MouseY = 360;
}

template <typename T>
void Put(FILE* f, const T* data, size_t count) {
  std::fwrite(data, sizeof(T), count, f);
}

void BM_RecordFieldByField(benchmark::State& state) {
  FillState();
  RecordStream out;
  const int32_t spare[2] = {0, 0};
  for (auto _ : state) {
    FILE* f = out.file;
    Put(f, &_IO_LastChar, 1);
    Put(f, _IO_InputString, IO_INPUT_STRING_UNITS);
    Put(f, &_IO_LastKey, 1);
    Put(f, &_IO_CurrentKey, 1);
    Put(f, _IO_KeyDown, IO_KEY_CODES);
    Put(f, _IO_KeyReleased, IO_KEY_CODES);
    Put(f, _IO_KeyPressed, IO_KEY_CODES);
    Put(f, _IO_LastButton, IO_MOUSE_DEVICES);
    Put(f, _IO_CurrentButton, IO_MOUSE_DEVICES);
    Put(f, _IO_ButtonDown, IO_BUTTON_SLOTS);
    Put(f, _IO_ButtonReleased, IO_BUTTON_SLOTS);
    Put(f, _IO_ButtonPressed, IO_BUTTON_SLOTS);
    Put(f, _IO_WheelUp, IO_MOUSE_DEVICES);
    Put(f, _IO_WheelDown, IO_MOUSE_DEVICES);
    Put(f, spare, 2);
    Put(f, &g_MouseX, 1);
    Put(f, &g_MouseY, 1);
    std::fflush(f);
    out.Wrap();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(IO_RECORD_SIZE));
}

void BM_RecordAssembled(benchmark::State& state) {
  FillState();
  RecordStream out;
  uint8_t record[IO_RECORD_SIZE];
  for (auto _ : state) {
    IO_Record_Assemble(record);
    std::fwrite(record, 1, sizeof record, out.file);
    std::fflush(out.file);
    out.Wrap();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(IO_RECORD_SIZE));
}

BENCHMARK(BM_RecordFieldByField);
BENCHMARK(BM_RecordAssembled);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ratio = reporter.Ratio("BM_RecordFieldByField", "BM_RecordAssembled");
  if (ratio > 0) std::printf("field by field / assembled = %.2f\n", ratio);
  benchmark::Shutdown();
  return 0;
}
