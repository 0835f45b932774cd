#pragma once
// The profiler: a call tree of timed nodes (engine sections, code blocks, built-in functions) with calls and
// microseconds per node, the profiler's own cost kept out; per-frame totals; a text dump every few seconds
// and at game end ("-profiledump"); and the debugger's binary record with an optional per-frame sample
// stream. One instance, g_Profiler, used on the main thread only. Every caller of Push and Pop tests
// g_bProfile first.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/profile_flag.h"

class IBuffer;

// The overhead the profiler spent in the previous profiled frame (microseconds); the frame loop takes it off
// the elapsed time it paces by.
extern int64_t g_ProfileCodeTime;
// The clock the profiler reads, in microseconds (Timing_Time unless a test sets its own).
extern int64_t (*g_pProfilerClock)();

// Node kinds: the top 4 bits of a node id.
constexpr int PROFILE_BUILTIN = 0;
constexpr int PROFILE_CODE = 1;
constexpr int PROFILE_ENGINE = 6;
// Engine sections (kind 6); the numbers are part of the debugger's record.
enum EProfileSection : int {
  PROFILE_HANDLE_COLLISION = 0,
  PROFILE_COLLISION_INSTANCE = 1,
  PROFILE_COMPUTE_BOUNDING_BOX = 2,
  PROFILE_PRECISE_COLLISION = 3,
  PROFILE_HANDLE_STEP = 4,
  PROFILE_HANDLE_INSTANCE_MOVEMENT = 5,
  PROFILE_PHYSICS_WORLD_UPDATE = 6,
  PROFILE_UPDATE_ACTIVE_LISTS = 7,
  PROFILE_HANDLE_ALARM = 8,
  PROFILE_HANDLE_MOUSE = 9,
  PROFILE_HANDLE_OTHER = 10,
  PROFILE_PARTICLE_SYSTEM_UPDATE_ALL = 11,
  PROFILE_DRAW_ROOM = 12,
  PROFILE_DRAW_THE_ROOM = 13,
  PROFILE_GRAPHICS_FLUSH = 14,
  PROFILE_SPRITE_DRAW = 15,
  PROFILE_SPRITE_DRAW_SIMPLE = 16,
  PROFILE_SOUND_TICK = 17,
  PROFILE_PROCESS_MESSAGES = 18,
  PROFILE_MAINLOOP_PROCESS = 19,
  PROFILE_ROOM_SPEED_SYNC = 20,
  PROFILE_DO_A_STEP = 21,
  PROFILE_ROUND_TRIP = 22,
  PROFILE_PROFILE_CODE = 23,
  PROFILE_TICK_DEBUGGER = 24,
  PROFILE_START_FRAME = 25,
  PROFILE_END_FRAME = 26,
  PROFILE_SECTION_COUNT = 27,
};
// The sections' names, by number.
extern const char* const pszEngineTagNames[PROFILE_SECTION_COUNT];
// The platform's name in the dump for a platform id ("?" for an unknown id).
const char* Profiler_PlatformName(int platform);

class CProfiler {
 public:
  // One node of the call tree: identified by its id and its parent.
  struct Node {
    uint32_t id;           // kind << 28 | index
    uint64_t calls;        // completed calls since the last reset
    uint64_t time;         // microseconds of those calls, overhead excluded
    int32_t firstChild;    // node index, -1 none
    int32_t nextSibling;   // node index, -1 none
    uint32_t frameTime;    // microseconds in the current frame; read and cleared by the sample stream
  };
  // One open node.
  struct Entry {
    int kind;
    int index;
    int node;
    int64_t start;  // overhead-corrected
  };

  // Starts a profile: with a dump file name profiling is on and the dump goes to that file (a name without a
  // folder part is placed in the save area) every `interval` seconds (0: only at game end); without one it
  // waits for the debugger's Enable and keeps a sample stream for it (older data files only).
  void Init(const char* dumpFile, int interval);
  // Frees everything Init made.
  void Clean();

  // Opens a node (kind, index) under the current node, measuring its own cost as overhead.
  void Push(int kind, int index);
  // Closes the innermost open node; nothing when none is open.
  void Pop();
  // The frame bracket: BeginFrame decides whether this frame is profiled (g_bProfile) and publishes the last
  // frame's overhead in g_ProfileCodeTime; EndFrame adds the frame to the totals, the sample stream and, when
  // it is time, writes the dump.
  void BeginFrame();
  void EndFrame();
  // The step bracket inside a profiled frame: a "DoAStep" node and the step total.
  void BeginStep();
  void EndStep();

  // Holds profiling (the debugger has stopped the game); pausing switches profiling off.
  void Pause(bool on);
  // Profiling wanted or not (the debugger's switch); disabling switches profiling off.
  void Enable(bool on);
  // Adds one call of `time` microseconds to the node (kind, index) under the current node, while profiling.
  void AddNodeDirect(int kind, int index, int64_t time);
  // Back to no frames, zero totals, no open node and the root alone.
  void ResetData();

  // At game end: writes the dump when a dump file was given.
  void ProfileDump();
  // Writes the text summary to the dump file (reported on the debug console when it cannot be opened).
  void DumpProfileData();
  // Writes the debugger's record into the buffer, then resets the data (a single 0 inside a frame or before
  // any profiled frame).
  void WriteProfileData(IBuffer* buffer);

  bool Initialised() const { return m_initialised; }
  bool Enabled() const { return m_enabled; }
  bool Paused() const { return m_paused; }
  bool InFrame() const { return m_inFrame; }
  bool Streaming() const { return m_streaming; }
  const std::string& DumpFileName() const { return m_dumpFileName; }
  int Frames() const { return m_frames; }
  int64_t FrameTotal() const { return m_frameTotal; }
  int64_t StepTotal() const { return m_stepTotal; }
  int64_t BetweenFramesTotal() const { return m_betweenFramesTotal; }
  int64_t Overhead() const { return m_overhead; }
  int NodeCount() const { return m_nodeCount; }
  int NodeCapacity() const { return static_cast<int>(m_nodes.size()); }
  const Node& NodeAt(int i) const { return m_nodes[static_cast<size_t>(i)]; }
  int CurrentNode() const { return m_currentNode; }
  int StackDepth() const { return m_stackCount; }
  int StackCapacity() const { return static_cast<int>(m_stack.size()); }
  int StreamWords() const { return m_streamCount; }

 private:
  int FindOrCreateNode(int kind, int index);
  int64_t Now() const { return g_pProfilerClock(); }
  void CloseTop(int64_t now);
  void AppendFrameSamples(int64_t frameTime);
  std::string NodeName(uint32_t id) const;

  bool m_initialised = false;
  bool m_enabled = false;
  bool m_paused = false;
  bool m_inFrame = false;
  bool m_streaming = false;
  bool m_dumpToFile = false;
  bool m_lastDumpSet = false;
  int64_t m_overhead = 0;
  int m_currentNode = 0;
  int m_frames = 0;
  int64_t m_frameTotal = 0;
  int64_t m_stepTotal = 0;
  int64_t m_betweenFramesTotal = 0;
  int64_t m_frameStart = 0;
  int64_t m_stepStart = 0;
  int64_t m_stepTime = 0;
  std::string m_dumpFileName;
  int m_dumpInterval = 0;
  int64_t m_lastDump = 0;
  std::vector<Node> m_nodes;  // the table, its size the capacity
  int m_nodeCount = 0;
  std::vector<Entry> m_stack;  // its size the capacity
  int m_stackCount = 0;
  bool m_codeNamesBuilt = false;
  std::unordered_map<int, std::string> m_codeNames;
  std::vector<int32_t> m_stream;  // its size the capacity
  int m_streamCount = 0;
};

extern CProfiler g_Profiler;
