#pragma once
// The display's vertical blanks as a soft counter: a thread of its own counts one blank per refresh period of
// the window's display, and frame presentation waits on the count (WaitForVBlank) so that the buffer swap
// lines up with the display. The counter's rate comes from the display mode (60 Hz when the display does not
// report one); only the main thread changes it, so g_DisplayRefresh (runner/run/main_loop.h) is written there
// alone.
#include <atomic>
#include <cstdint>

// Incremented once per refresh period by the counting thread; read anywhere.
extern std::atomic<int32_t> g_CurrVSync;
// The count at the end of the last WaitForVBlank (main thread only).
extern int32_t g_LastVSync;

// The clock WaitForVBlank reads and sleeps with (microseconds); Timing_Time and Timing_Sleep unless
// replaced (null restores them).
struct VBlankClock {
  int64_t (*now)();
  void (*sleep)(int64_t micros);
};
void VBlank_SetClock(const VBlankClock* clock);

// Starts the counting thread at `hz` (a rate of 0 or less counts at 60 Hz) and sets g_DisplayRefresh; a
// running counter only takes the new rate.
void VBlank_Start(double hz);
// Stops and joins the counting thread (detaches it when called on that thread); the count stays.
void VBlank_Stop();
bool VBlank_Running();
// A presentation that waited for the real blank has just returned: the next soft blank falls one period from
// now, and the blank the swap waited for counts as consumed (g_LastVSync = g_CurrVSync).
void VBlank_Reanchor();

// Waits until `n` blanks have passed since the end of the previous wait: all but the last are slept, the
// last is caught by spinning. A counter that does not advance ends the wait at the spin cap: (n + 1)
// periods, at most 100 ms (16 ms when the rate is not positive). n of 0 or less returns at once.
void WaitForVBlank(int n);
// The spin cap of a wait for `n` blanks at a period of `periodMicros`.
int64_t VBlank_SpinCap(int n, int64_t periodMicros);
