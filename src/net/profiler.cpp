#include "net/profiler.h"

bool g_bProfile = false;
CProfiler g_Profiler;

// Nodes are recorded only while profiling is on, which this build never does.
void CProfiler::Push(int /*kind*/, int /*id*/) {}
void CProfiler::Pop() {}

void CProfiler::Pause(bool on) {
  m_paused = on;
  if (on) g_bProfile = false;
}
