#pragma once
// The profiler's switch and its timed nodes. Profiling is never switched on in this build.

// Whether profiling is on.
extern bool g_bProfile;

class CProfiler {
 public:
  // Opens (kind 1: a code index; kind 0: a function index) and closes a timed node.
  void Push(int kind, int id);
  void Pop();
};

extern CProfiler g_Profiler;
