/*
 * Drives the mixer without hardware. startPlayback launches a thread that compares the clock with
 * a start time and, for each whole block that has fallen due, mixes into a scratch block and
 * advances the sources. stopPlayback only sets the thread's quit flag under the termination mutex;
 * the destructor and StopAndWait then wait for the thread to end.
 */
#include "audio/mixer/device_null.h"

#include "audio/mixer/al.h"
#include "audio/mixer/mixer.h"
#include "core/memory_manager.h"
#include "core/timing.h"

ALCdevice_null::ALCdevice_null() { m_thread.termMutex = &m_termMutex; }

ALCdevice_null::~ALCdevice_null() {
  stopPlayback();
  m_thread.WaitForExit();
  MemoryManager::Free(m_block);
}

bool ALCdevice_null::startPlayback() {
  m_thread.Start(ThreadFunc, this, "ALCdevice_null thread", 1);
  return true;
}

void ALCdevice_null::stopPlayback() {
  MutexLock lock(&m_termMutex);
  m_thread.quit = true;
}

int NullDeviceDueBlocks(int64_t now, int64_t* t0, int frequency, int updateSize) {
  if (frequency <= 0 || updateSize <= 0) return 0;
  // Frames due since t0: 1,000,000 us at 48,000 Hz gives 48,000, or 30 blocks of 1,600. t0 then
  // moves 30 x 33,333 us, and any partial block stays due for the next call.
  int64_t due = (now - *t0) * frequency / 1000000;
  int blocks = 0;
  while (due >= updateSize) {
    ++blocks;
    due -= updateSize;
    *t0 += static_cast<int64_t>(updateSize) * 1000000 / frequency;
  }
  return blocks;
}

void ALCdevice_null::StopAndWait() {
  stopPlayback();
  m_thread.WaitForExit();
}

void ALCdevice_null::MixBlocks(int blocks) {
  // The block is allocated on first use from the format and update size at that time, and reused
  // afterwards.
  if (m_block == nullptr) {
    const size_t bytes = static_cast<size_t>(bytesFromFormat(format)) *
                         static_cast<size_t>(channelsFromFormat(format)) * static_cast<size_t>(updateSize);
    m_block = MemoryManager::Alloc(bytes, MX_TAG, true);
  }
  for (int i = 0; i < blocks; ++i) {
    aluMixData(this, m_block, updateSize);
    aluAdvanceSource(this, updateSize);
  }
}

int ALCdevice_null::ThreadFunc(CThread* thread) {
  auto* device = static_cast<ALCdevice_null*>(thread->argument);
  int64_t t0 = Timing_Time();
  while (!thread->quit) {
    // Frequency and update size are reread on every pass, so the rate follows the device's current
    // values.
    const int blocks = NullDeviceDueBlocks(Timing_Time(), &t0, device->frequency, device->updateSize);
    if (blocks == 0) {
      CThread::Sleep(1);
      continue;
    }
    device->MixBlocks(blocks);
  }
  return 0;
}
