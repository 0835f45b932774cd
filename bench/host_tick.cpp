// The host's running-state tick (the state machine's bookkeeping, the feed's update and the frame bracket)
// around a fake engine frame, against the headless driver's bare frame loop calling the same frame. Prints
// the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "host/engine_host.h"
#include "ratio_reporter.h"
#include "runner/run/run_state.h"

namespace {

// A small fixed amount of work standing for one engine frame.
int FakeFrame() {
  static volatile unsigned sink = 0;
  for (unsigned i = 0; i < 200; ++i) sink = sink + i;
  return 60;
}

class NullSurface final : public EngineSurface {
 public:
  bool contextCreated() const override { return true; }
  void beginRender(bool) override { benchmark::ClobberMemory(); }
  void endRender(bool, int, int) override { benchmark::ClobberMemory(); }
  void clearToBlack() override {}
  void contentSize(int* w, int* h) const override { *w = 800, *h = 600; }
  void showView() override {}
  bool miniaturised() const override { return false; }
  void updateEvents() override { benchmark::ClobberMemory(); }
  void enterFullScreen() override {}
};

void BM_HostTick(benchmark::State& state) {
  NullSurface surface;
  EngineHost host({[] {}, [] {}, FakeFrame, [] {}}, surface, [] { return 0.0; });
  host.enterState(kStateRunning);
  Run_Running = true;
  for (auto _ : state) host.timerFunc();
  Run_Running = false;
}
BENCHMARK(BM_HostTick);

// The headless driver's loop: one frame per pass while the game runs.
void BM_BareFrameLoop(benchmark::State& state) {
  Run_Running = true;
  for (auto _ : state) {
    if (Run_Running) FakeFrame();
    benchmark::ClobberMemory();
  }
  Run_Running = false;
}
BENCHMARK(BM_BareFrameLoop);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  std::printf("host tick / bare frame loop: %.2f\n", reporter.Ratio("BM_HostTick", "BM_BareFrameLoop"));
  return 0;
}
