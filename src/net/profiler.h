#pragma once
// The profiler's switch and its timed nodes. Profiling is never switched on in this build.

// Whether profiling is on.
extern bool g_bProfile;

class CProfiler {
 public:
  // Opens (kind 1: a code index; kind 0: a function index) and closes a timed node.
  void Push(int kind, int id);
  void Pop();

  // The frame and step brackets, the dump and the start and end of a profile. Profiling never runs here.
  void BeginFrame() {}
  void EndFrame() {}
  void BeginStep() {}
  void EndStep() {}
  void ProfileDump() {}
  void Init(const char* /*dumpFile*/, int /*interval*/) {}
  void Clean() {}
  // Holds profiling while the debugger has the program stopped; pausing switches profiling off.
  void Pause(bool on);
  bool Paused() const { return m_paused; }

 private:
  bool m_paused = false;
};

extern CProfiler g_Profiler;
