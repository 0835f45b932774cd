/*
 * CProfiler keeps a call tree in one vector, node 0 being the root and the others linked by
 * first-child and next-sibling indices. Push and Pop walk that tree, charging each node its time
 * with the profiler's own cost removed. BeginFrame and EndFrame bracket each frame and add to the
 * totals. EndFrame also appends per-frame samples to the stream when streaming, and writes a text
 * dump on an interval when dumping to a file. WriteProfileData serialises the totals, the tree and
 * the stream, then clears them. Init must come first: Push and AddNodeDirect do nothing while the
 * node vector is empty.
 */
#include "net/profiler.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "code/code.h"
#include "code/function_table.h"
#include "core/console.h"
#include "core/timing.h"
#include "data/buffer.h"
#include "data/load_save.h"
#include "platform/platform_state.h"
#include "runner/load/game_flags.h"

// BeginFrame sets this to the overhead measured during the previous frame.
int64_t g_ProfileCodeTime = 0;
int64_t (*g_pProfilerClock)() = Timing_Time;
CProfiler g_Profiler;

// Indexed by the engine section number; NodeName shows each entry in brackets.
const char* const pszEngineTagNames[PROFILE_SECTION_COUNT] = {
    "HandleCollision",    "Collision_Instance", "Compute_BoundingBox", "PreciseCollision",
    "HandleStep",         "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists",
    "HandleAlarm",        "HandleMouse",        "HandleOther",         "ParticleSystem_UpdateAll",
    "DrawRoom",           "DrawTheRoom",        "GraphicsFlush",       "SpriteDraw",
    "SpriteDrawSimple",   "SoundTick",          "ProcessMessages",     "Mainloop_Process",
    "RoomSpeedSync",      "DoAStep",            "RoundTrip",           "ProfileCode",
    "TickDebugger",       "Start_Frame",        "End_Frame"};

namespace {

// The node vector starts with room for 128 nodes and doubles. The stack grows by 10 entries at a
// time, and the stream starts at 32768 words and doubles.
constexpr int kFirstNodeCapacity = 128;
constexpr int kStackStep = 10;
constexpr int kFirstStreamCapacity = 32768;
// A dump line holds at most this many characters before its newline.
constexpr int kDumpLineLength = 1021;
constexpr int kSavePathLength = 1024;

// Indexed by platform number; an index outside the list is named "?".
const char* const kPlatformNames[] = {"Win32", "MacOSX", "PSP", "iOS", "Android", "Symbian", "Linux",
                                      "WindowsPhone", "Tizen", "Windows8Native", "WiiU", "3DS", "PSVita",
                                      "BB10", "PS4", "XboxOne", "PS3", "Xbox360", "Windows UWP"};

// The kind goes in the top 4 bits and the index in the low 28. Kind 2 with index 5 gives
// 0x20000005, which RecordId turns into 200005.
uint32_t NodeId(int kind, int index) {
  return (static_cast<uint32_t>(kind) << 28) | (static_cast<uint32_t>(index) & 0x0FFFFFFFu);
}
int KindOf(uint32_t id) { return static_cast<int>(id >> 28); }
int IndexOf(uint32_t id) { return static_cast<int>(id & 0x0FFFFFFFu); }
// The id as the debugger's record and the sample stream give it: index + kind x 100000.
uint32_t RecordId(uint32_t id) { return static_cast<uint32_t>(IndexOf(id)) + static_cast<uint32_t>(KindOf(id)) * 100000u; }

// The root has id 0, zero counts and -1 for both links.
CProfiler::Node RootNode() { return CProfiler::Node{0, 0, 0, -1, -1, 0}; }

// The value travels as a real RValue; the buffer's Write converts it to the requested type.
void WriteNumber(IBuffer* buffer, eBuffer_Type type, double value) {
  RValue v{};
  v.kind = VALUE_REAL;
  v.val = value;
  buffer->Write(type, &v);
}

// Writes one dump line, cut to the line length, and its newline.
void DumpLine(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// vsnprintf cuts the text to 1021 characters plus the terminating NUL, so a long name never
// overruns the line.
void DumpLine(FILE* file, const char* format, ...) {
  char line[kDumpLineLength + 1];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  fputs(line, file);
  fputc('\n', file);
}

// A name holding either kind of slash is used as a path as it stands; any other name goes into the
// save area.
bool HasFolderPart(const char* name) { return strchr(name, '/') != nullptr || strchr(name, '\\') != nullptr; }

}  // namespace

const char* Profiler_PlatformName(int platform) {
  constexpr int count = static_cast<int>(sizeof kPlatformNames / sizeof kPlatformNames[0]);
  return platform >= 0 && platform < count ? kPlatformNames[platform] : "?";
}

void CProfiler::Init(const char* dumpFile, int interval) {
  m_initialised = true;
  m_enabled = m_paused = m_inFrame = false;
  const bool named = dumpFile != nullptr && dumpFile[0] != '\0';
  m_dumpToFile = named;
  // Streaming happens only when no dump file is named and g_isVorn is false, so both modes can be
  // off.
  m_streaming = !named && !g_isVorn;
  m_stack.assign(kStackStep, Entry{});
  m_stackCount = 0;
  m_nodes.assign(kFirstNodeCapacity, Node{});
  m_nodes[0] = RootNode();
  m_nodeCount = 1;
  m_currentNode = 0;
  m_overhead = 0;
  m_frames = 0;
  m_frameTotal = m_stepTotal = m_betweenFramesTotal = 0;
  m_frameStart = m_stepStart = m_stepTime = 0;
  m_lastDump = 0;
  m_lastDumpSet = false;
  m_codeNamesBuilt = false;
  m_codeNames.clear();
  // g_bProfile stays false until an enabled, unpaused BeginFrame.
  g_bProfile = false;
  m_stream.clear();
  m_streamCount = 0;
  if (m_streaming) m_stream.assign(kFirstStreamCapacity, 0);
  m_dumpFileName.clear();
  m_dumpInterval = interval;
  if (named) {
    m_enabled = true;
    if (HasFolderPart(dumpFile)) {
      m_dumpFileName = dumpFile;
    } else {
      // A name the save area cannot hold in its 1024 characters leaves the name empty: the dump then
      // reports that it cannot open the file.
      char path[kSavePathLength];
      if (LoadSave::_GetSaveFileName(path, sizeof path, dumpFile)) m_dumpFileName = path;
    }
  }
}

void CProfiler::Clean() {
  // Swapping with empty containers gives back their memory. Afterwards Push and AddNodeDirect
  // return at once until Init runs again.
  std::vector<Entry>().swap(m_stack);
  std::vector<Node>().swap(m_nodes);
  std::vector<int32_t>().swap(m_stream);
  std::unordered_map<int, std::string>().swap(m_codeNames);
  std::string().swap(m_dumpFileName);
  m_stackCount = m_nodeCount = m_streamCount = 0;
  m_currentNode = 0;
  m_codeNamesBuilt = false;
  m_initialised = m_enabled = m_inFrame = m_streaming = m_dumpToFile = false;
  g_bProfile = false;
}

// Only the current node's children are searched, so the same id under two parents becomes two
// nodes. DumpProfileData merges them again by id.
int CProfiler::FindOrCreateNode(int kind, int index) {
  const uint32_t id = NodeId(kind, index);
  int last = -1;
  for (int n = m_nodes[static_cast<size_t>(m_currentNode)].firstChild; n != -1; n = m_nodes[static_cast<size_t>(n)].nextSibling) {
    if (m_nodes[static_cast<size_t>(n)].id == id) return n;
    last = n;
  }
  // The vector doubles once the count reaches size minus one. With 128 slots, creating node 127
  // grows it to 256.
  if (m_nodeCount >= static_cast<int>(m_nodes.size()) - 1) m_nodes.resize(m_nodes.size() * 2);
  const int created = m_nodeCount++;
  m_nodes[static_cast<size_t>(created)] = Node{id, 0, 0, -1, -1, 0};
  // A new child goes at the end of the sibling list, which keeps children in order of first
  // appearance.
  if (last == -1)
    m_nodes[static_cast<size_t>(m_currentNode)].firstChild = created;
  else
    m_nodes[static_cast<size_t>(last)].nextSibling = created;
  return created;
}

void CProfiler::Push(int kind, int index) {
  if (m_nodes.empty()) return;  // not initialised
  // Push's own time is added to m_overhead, and the start is stored net of it. With t0 1000, t1
  // 1003 and an earlier overhead of 10, the overhead becomes 13 and the start 990. A close at 1100
  // then charges 1100 - 13 - 990 = 87.
  const int64_t t0 = Now();
  const int node = FindOrCreateNode(kind, index);
  m_currentNode = node;
  if (m_stackCount == static_cast<int>(m_stack.size())) m_stack.resize(m_stack.size() + kStackStep);
  Entry& entry = m_stack[static_cast<size_t>(m_stackCount++)];
  entry.kind = kind;
  entry.index = index;
  entry.node = node;
  const int64_t t1 = Now();
  m_overhead += t1 - t0;
  entry.start = t1 - m_overhead;
}

void CProfiler::CloseTop(int64_t now) {
  const Entry& entry = m_stack[static_cast<size_t>(--m_stackCount)];
  const int64_t elapsed = now - m_overhead - entry.start;
  Node& node = m_nodes[static_cast<size_t>(entry.node)];
  node.calls += 1;
  node.time += static_cast<uint64_t>(elapsed);
  node.frameTime += static_cast<uint32_t>(elapsed);
  // Control returns to the parent entry's node, or to the root when the stack is empty.
  m_currentNode = m_stackCount > 0 ? m_stack[static_cast<size_t>(m_stackCount - 1)].node : 0;
}

void CProfiler::Pop() {
  // A Pop without a matching Push is ignored.
  if (m_stackCount == 0) return;
  CloseTop(Now());
}

void CProfiler::BeginStep() {
  // Step time is measured net of overhead, like node time.
  m_stepStart = Now() - m_overhead;
  m_stepTime = 0;
  Push(PROFILE_ENGINE, PROFILE_DO_A_STEP);
}

void CProfiler::EndStep() {
  Pop();
  m_stepTime = Now() - m_overhead - m_stepStart;
  m_stepTotal += m_stepTime;
}

void CProfiler::BeginFrame() {
  if (m_enabled) {
    g_bProfile = !m_paused;
    if (!m_paused) {
      m_inFrame = true;
      // The previous frame's overhead is published and then restarted. The stack is emptied, so
      // pushes left open at the end of the last frame are dropped.
      g_ProfileCodeTime = m_overhead;
      m_overhead = 0;
      m_stackCount = 0;
      m_currentNode = 0;
      const int64_t now = Now();
      // This adds the start-to-start interval. It is skipped when m_frameStart is 0, which is the
      // case on the first profiled frame and after a paused or disabled one.
      if (m_frameStart != 0) m_betweenFramesTotal += now - m_frameStart;
      m_frameStart = now;
      return;
    }
  }
  g_bProfile = false;
  // Clearing the start keeps a paused stretch out of the between-frames total.
  m_frameStart = 0;
}

void CProfiler::AppendFrameSamples(int64_t frameTime) {
  // Three header words plus three words per node are needed, so 10 nodes need 33 words.
  const int64_t needed = 3 * static_cast<int64_t>(m_nodeCount) + 3;
  while (static_cast<int64_t>(m_stream.size()) - m_streamCount < needed)
    m_stream.resize(std::max<size_t>(m_stream.size() * 2, kFirstStreamCapacity));
  auto put = [this](int64_t word) { m_stream[static_cast<size_t>(m_streamCount++)] = static_cast<int32_t>(word); };
  put(frameTime);
  put(m_stepTime);
  put(m_nodeCount);
  // With only the root, just the header is written.
  if (m_nodeCount <= 1) return;
  for (int i = 0; i < m_nodeCount; ++i) {
    Node& node = m_nodes[static_cast<size_t>(i)];
    put(RecordId(node.id));
    put(node.frameTime);
    // frameTime is zeroed here, so each sample holds that frame's time alone.
    node.frameTime = 0;
    // The next sibling goes in the high part and the first child's low 16 bits in the low part. A
    // next sibling of 3 with first child 5 gives 196613, and a first child of -1 gives 0xFFFF.
    put(static_cast<int64_t>(node.nextSibling) * 65536 + (node.firstChild & 0xFFFF));
  }
}

void CProfiler::EndFrame() {
  m_inFrame = false;
  // A frame begun while disabled or paused is neither counted nor timed.
  if (!g_bProfile) return;
  ++m_frames;
  const int64_t now = Now();
  const int64_t frameTime = now - m_frameStart - m_overhead;
  m_frameTotal += frameTime;
  if (m_streaming) AppendFrameSamples(frameTime);
  if (m_dumpToFile && m_dumpInterval > 0) {
    // The first profiled frame only marks the time; a dump needs a later frame past the interval,
    // which is multiplied by 1000000 in the clock's units.
    if (!m_lastDumpSet) {
      m_lastDump = now;
      m_lastDumpSet = true;
    } else if (now - m_lastDump > static_cast<int64_t>(m_dumpInterval) * 1000000) {
      DumpProfileData();
      m_lastDump = now;
    }
  }
}

void CProfiler::Pause(bool on) {
  m_paused = on;
  // Pausing or disabling stops profiling at once. Turning either back on takes effect only at the
  // next BeginFrame.
  if (on) g_bProfile = false;
}

void CProfiler::Enable(bool on) {
  m_enabled = on;
  if (!on) g_bProfile = false;
}

// Charges time measured elsewhere to a child of the current node, without pushing or popping.
void CProfiler::AddNodeDirect(int kind, int index, int64_t time) {
  if (!g_bProfile || m_nodes.empty()) return;
  Node& node = m_nodes[static_cast<size_t>(FindOrCreateNode(kind, index))];
  node.calls += 1;
  node.time += static_cast<uint64_t>(time);
  node.frameTime += static_cast<uint32_t>(time);
}

// Only the tree and the totals are cleared; the node vector keeps its size, and the stream is left
// alone.
void CProfiler::ResetData() {
  m_frames = 0;
  m_frameTotal = m_stepTotal = m_betweenFramesTotal = 0;
  m_stackCount = 0;
  m_currentNode = 0;
  if (m_nodes.empty()) m_nodes.assign(kFirstNodeCapacity, Node{});
  m_nodes[0] = RootNode();
  m_nodeCount = 1;
}

void CProfiler::ProfileDump() {
  if (m_initialised && m_dumpToFile) DumpProfileData();
}

// Builtins are named from the function table, code entries from the names gathered at the first
// dump, and engine sections from the tag list. Anything else, or an index out of range, is "<?>".
std::string CProfiler::NodeName(uint32_t id) const {
  const int index = IndexOf(id);
  switch (KindOf(id)) {
    case PROFILE_BUILTIN:
      if (index < the_numb && the_functions != nullptr) return the_functions[index].name;
      break;
    case PROFILE_CODE: {
      auto found = m_codeNames.find(index);
      if (found != m_codeNames.end()) return found->second;
      break;
    }
    case PROFILE_ENGINE:
      if (index < PROFILE_SECTION_COUNT) return std::string("[") + pszEngineTagNames[index] + "]";
      break;
    default:
      break;
  }
  return "<?>";
}

void CProfiler::DumpProfileData() {
  dbg_csol->Output("Dumping profile data to %s\n", m_dumpFileName.c_str());
  FILE* file = m_dumpFileName.empty() ? nullptr : fopen(m_dumpFileName.c_str(), "w");
  if (file == nullptr) {
    dbg_csol->Output("...FAILED to open file\n");
    return;
  }
  // Code names are gathered once, on the first dump; code added later shows as "<?>".
  if (!m_codeNamesBuilt) {
    for (const CCode* code = g_pFirstCode; code != nullptr; code = code->m_pNext)
      if (code->m_index >= 0) m_codeNames.emplace(code->m_index, code->m_pName != nullptr ? code->m_pName : "");
    m_codeNamesBuilt = true;
  }
  // Totals are multiplied by 0.001 and reported as milliseconds.
  const float frameMs = static_cast<float>(static_cast<double>(m_frameTotal) * 0.001);
  const float stepMs = static_cast<float>(static_cast<double>(m_stepTotal) * 0.001);
  // With no profiled frame every per-frame figure is 0 rather than a division by zero.
  const float k = m_frames > 0 ? 1.0f / static_cast<float>(m_frames) : 0.0f;

  // One row per id, in order of first appearance, then sorted by time (ties keep that order).
  struct Row {
    uint32_t id;
    uint64_t calls;
    uint64_t time;
  };
  std::vector<Row> rows;
  std::unordered_map<uint32_t, size_t> rowOf;
  // Node 0 is skipped so the root never shows as a row.
  for (int i = 1; i < m_nodeCount; ++i) {
    const Node& node = m_nodes[static_cast<size_t>(i)];
    // A repeated id adds its calls and time to the row made by its first appearance.
    auto [at, fresh] = rowOf.emplace(node.id, rows.size());
    if (fresh) {
      rows.push_back(Row{node.id, node.calls, node.time});
    } else {
      rows[at->second].calls += node.calls;
      rows[at->second].time += node.time;
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.time > b.time; });

  const char* gameName = g_pGameDisplayName != nullptr ? g_pGameDisplayName : "";
  // The platform written is always the one numbered WEXO_PLATFORM_LINUX.
  DumpLine(file, "%s (%s)", gameName, Profiler_PlatformName(WEXO_PLATFORM_LINUX));
  DumpLine(file, "%-30s %d", "Frame Count:", m_frames);
  DumpLine(file, "%-30s %d", "Frame total ms:", static_cast<int>(frameMs));
  DumpLine(file, "%-30s %.2f", "Average frame time(ms):", static_cast<double>(frameMs * k));
  DumpLine(file, "%-30s %.2f", "Average step time(ms):", static_cast<double>(stepMs * k));
  DumpLine(file, "%s", "");
  DumpLine(file, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
  for (const Row& row : rows) {
    const double time = static_cast<double>(row.time);
    const float perFrame = static_cast<float>(time * 0.001 * static_cast<double>(k));
    // A row with no calls shows 0 per call.
    const float perCall = row.calls > 0 ? static_cast<float>(time / static_cast<double>(row.calls) * 0.001) : 0.0f;
    const float callsPerFrame = static_cast<float>(static_cast<double>(row.calls) * static_cast<double>(k));
    DumpLine(file, "%-50s %-12.3f %-12.3f %.3f", NodeName(row.id).c_str(), static_cast<double>(perFrame),
             static_cast<double>(perCall), static_cast<double>(callsPerFrame));
  }
  fclose(file);
}

void CProfiler::WriteProfileData(IBuffer* buffer) {
  // A lone 0 tells the reader there is nothing to read. Mid-frame or frameless data is kept for a
  // later call.
  if (m_inFrame || m_frames == 0) {
    WriteNumber(buffer, eBuffer_S32, 0);
    return;
  }
  WriteNumber(buffer, eBuffer_S32, m_frames);
  WriteNumber(buffer, eBuffer_F32, static_cast<double>(static_cast<float>(static_cast<double>(m_frameTotal) * 0.001)));
  WriteNumber(buffer, eBuffer_F32, static_cast<double>(static_cast<float>(static_cast<double>(m_stepTotal) * 0.001)));
  WriteNumber(buffer, eBuffer_F32,
              static_cast<double>(static_cast<float>(static_cast<double>(m_betweenFramesTotal) * 0.001)));
  // Each node then takes five words: record id, calls, time, first child and next sibling.
  WriteNumber(buffer, eBuffer_S32, m_nodeCount);
  if (m_nodeCount > 1) {
    for (int i = 0; i < m_nodeCount; ++i) {
      const Node& node = m_nodes[static_cast<size_t>(i)];
      WriteNumber(buffer, eBuffer_U32, RecordId(node.id));
      WriteNumber(buffer, eBuffer_U32, static_cast<uint32_t>(node.calls));
      WriteNumber(buffer, eBuffer_U32, static_cast<uint32_t>(node.time));
      WriteNumber(buffer, eBuffer_S32, node.firstChild);
      WriteNumber(buffer, eBuffer_S32, node.nextSibling);
    }
  }
  // A flag word of 1 comes before the stream's words, and 0 stands alone when not streaming.
  if (m_streaming) {
    WriteNumber(buffer, eBuffer_U32, 1);
    for (int i = 0; i < m_streamCount; ++i) WriteNumber(buffer, eBuffer_S32, m_stream[static_cast<size_t>(i)]);
    // The stream is emptied, and ResetData clears the tree and totals, so each write covers only
    // what happened since the previous one.
    m_streamCount = 0;
  } else {
    WriteNumber(buffer, eBuffer_U32, 0);
  }
  ResetData();
}
