#include "net/profiler.h"

bool g_bProfile = false;
CProfiler g_Profiler;

// Nodes are recorded only while profiling is on, which this build never does.
void CProfiler::Push(int /*kind*/, int /*id*/) {}
void CProfiler::Pop() {}
