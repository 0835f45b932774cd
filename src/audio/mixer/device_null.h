#pragma once
// The output without hardware: a thread mixes whole blocks of the update size in real time into a block
// that is then discarded, so sources advance and stop as they would with sound. Its pause and resume do
// nothing (it keeps mixing while paused).
#include "audio/mixer/alc_device.h"
#include "core/mutex.h"
#include "core/thread.h"

class ALCdevice_null : public ALCdevice_struct {
 public:
  ALCdevice_null();
  // Stops the thread if it still runs, waits for it, frees the block.
  ~ALCdevice_null() override;
  bool startPlayback() override;
  void stopPlayback() override;

  // Stepping by hand (tests): stops the mixing thread and waits for it to end, after which MixBlocks mixes
  // whole blocks of the update size on the caller's thread, as the thread does when they fall due.
  void StopAndWait();
  void MixBlocks(int blocks);

 private:
  static int ThreadFunc(CThread* thread);

  Mutex m_termMutex{"TermMutex"};
  CThread m_thread;
  void* m_block = nullptr;
};

// Whole blocks due at `now` since *t0 at this rate (integer arithmetic); *t0 advances by the exact length of
// each block counted (update size x 1,000,000 / frequency microseconds, truncated).
int NullDeviceDueBlocks(int64_t now, int64_t* t0, int frequency, int updateSize);
