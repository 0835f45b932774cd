/*
 * Keeps a vertical-blank count paced by time. A background thread adds one to g_CurrVSync every
 * refresh period, and WaitForVBlank sleeps, then spins, until the count is n past g_LastVSync or a
 * time cap runs out. VBlank_Start, VBlank_Reanchor and VBlank_Stop steer the thread through the
 * mutex-guarded schedule.
 */
#include "host/vertical_blank.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/timing.h"
#include "runner/run/main_loop.h"

std::atomic<int32_t> g_CurrVSync{0};
// The count where the last wait or re-anchor finished; the next wait's target is measured from it.
int32_t g_LastVSync = 0;

namespace {
constexpr int64_t kMaxSpinMicros = 100000;
constexpr int64_t kUnknownRateSpinMicros = 16000;

int64_t RealNow() { return Timing_Time(); }
void RealSleep(int64_t micros) { Timing_Sleep(static_cast<long>(micros)); }
// Used only by WaitForVBlank and replaceable by VBlank_SetClock; the counting thread keeps to
// steady_clock.
VBlankClock s_clock{RealNow, RealSleep};

// The counting thread's schedule, shared with the main thread under the mutex.
struct Counter {
  std::mutex mutex;
  std::condition_variable wake;
  std::thread thread;
  bool stop = false;
  bool reanchor = false;
  std::chrono::nanoseconds period{16666667};
  std::chrono::steady_clock::time_point anchor;
};
Counter s_counter;

// 60 Hz gives 16666666 ns; a rate of zero or below counts at 60 Hz.
std::chrono::nanoseconds PeriodOf(double hz) {
  return std::chrono::nanoseconds(static_cast<int64_t>(1e9 / (hz > 0 ? hz : 60.0)));
}

void Count() {
  std::unique_lock<std::mutex> lock(s_counter.mutex);
  auto next = std::chrono::steady_clock::now() + s_counter.period;
  while (!s_counter.stop) {
    // True on a stop or re-anchor request; a re-anchor puts the next count one period after the
    // anchor.
    if (s_counter.wake.wait_until(lock, next, [] { return s_counter.stop || s_counter.reanchor; })) {
      if (s_counter.stop) break;
      s_counter.reanchor = false;
      next = s_counter.anchor + s_counter.period;
      continue;
    }
    g_CurrVSync.fetch_add(1, std::memory_order_relaxed);
    next += s_counter.period;
    // After a stall (a sleeping machine) the count does not race to catch up.
    const auto now = std::chrono::steady_clock::now();
    if (next < now) next = now + s_counter.period;
  }
}
}  // namespace

void VBlank_SetClock(const VBlankClock* clock) {
  s_clock = clock != nullptr ? *clock : VBlankClock{RealNow, RealSleep};
}

void VBlank_Start(double hz) {
  g_DisplayRefresh = hz > 0 ? hz : 60.0;
  {
    std::lock_guard<std::mutex> lock(s_counter.mutex);
    s_counter.period = PeriodOf(hz);
    // A second start changes the running thread's rate instead of starting another.
    if (s_counter.thread.joinable()) {
      // The running counter counts at the new rate from now on.
      s_counter.anchor = std::chrono::steady_clock::now();
      s_counter.reanchor = true;
    } else {
      s_counter.stop = false;
      s_counter.reanchor = false;
    }
  }
  if (s_counter.thread.joinable()) {
    s_counter.wake.notify_all();
    return;
  }
  s_counter.thread = std::thread(Count);
}

void VBlank_Stop() {
  {
    std::lock_guard<std::mutex> lock(s_counter.mutex);
    // Set under the mutex so the thread's wait predicate sees it and the join can return.
    s_counter.stop = true;
  }
  s_counter.wake.notify_all();
  if (!s_counter.thread.joinable()) return;
  // The process may end from the counter's own thread (exit() runs the shutdown there): it cannot join
  // itself, and it stops at its next wake-up.
  if (s_counter.thread.get_id() == std::this_thread::get_id())
    s_counter.thread.detach();
  else
    s_counter.thread.join();
}

bool VBlank_Running() { return s_counter.thread.joinable(); }

void VBlank_Reanchor() {
  {
    std::lock_guard<std::mutex> lock(s_counter.mutex);
    s_counter.anchor = std::chrono::steady_clock::now();
    s_counter.reanchor = true;
  }
  s_counter.wake.notify_all();
  // The next wait then counts its n from the count as of now.
  g_LastVSync = g_CurrVSync.load(std::memory_order_relaxed);
}

int64_t VBlank_SpinCap(int n, int64_t periodMicros) {
  if (periodMicros <= 0) return kUnknownRateSpinMicros;
  // With a 16666 µs period, n=1 caps at 33332 µs and n=10 at 100000.
  return std::min<int64_t>(static_cast<int64_t>(n + 1) * periodMicros, kMaxSpinMicros);
}

void WaitForVBlank(int n) {
  if (n <= 0) return;
  const int32_t target = g_LastVSync + n;
  const int64_t start = s_clock.now();
  const double rate = g_DisplayRefresh;
  const int64_t period = rate > 0 ? static_cast<int64_t>(1000000.0 / rate) : 0;
  const int64_t cap = VBlank_SpinCap(n, period);
  const int32_t ahead = target - g_CurrVSync.load(std::memory_order_relaxed);
  // With g_LastVSync 100, n 2 and the count at 100 at 60 Hz, the target is 102 and ahead is 2. It
  // sleeps 16666-2000=14666 µs, then spins until the count reaches 102 or 50000 µs pass.
  if (ahead >= 2) {
    const int64_t sleep = std::min<int64_t>((ahead - 1) * period - 2000, cap);
    if (sleep > 0) s_clock.sleep(sleep);
  }
  while (g_CurrVSync.load(std::memory_order_relaxed) < target && s_clock.now() - start < cap) {
  }
  // The count reached, not the target, so after a capped wait the next one counts from the real
  // count.
  g_LastVSync = g_CurrVSync.load(std::memory_order_relaxed);
}
