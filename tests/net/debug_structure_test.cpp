// The game-structure record (command 2) of a small loaded game, parsed back by a reader written for the test:
// every tag in order, the platform, each code block's bytecode padded to whole words, the patched counts,
// the names section of both generations and code references that the breakpoint command accepts.
#include <arpa/inet.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bytecode/assembler.h"
#include "code/code.h"
#include "code/function_table.h"
#include "code/script.h"
#include "code/vm_format.h"
#include "core/code_variable.h"
#include "core/variable_builtin.h"
#include "core/variable_global.h"
#include "datafile/chunks.h"
#include "gameplay/timeline.h"
#include "net/debug_records.h"
#include "net/debug_state.h"
#include "net/debugger_client.h"
#include "net/socket_table.h"
#include "platform/platform_state.h"
#include "runner/hooks/debug_game_source.h"
#include "runner/load/game_file.h"
#include "runner/load/game_flags.h"
#include "runner/load/game_load.h"
#include "script/object_base.h"
#include "support/debug_packets.h"
#include "support/file_areas.h"
#include "support/loader_world.h"
#include "support/recording_console.h"
#include "support/trace_game.h"

namespace {

using debugger_client::ReplyReader;

// GameFile appends scr_helper and then scr_inner right after the trace game's own blocks, so they
// get the next two code indices in that order.
constexpr int kHelper = kTraceCodeCount;  // a script's code, and one starting inside it
constexpr int kInner = kTraceCodeCount + 1;

// Bytecode words: a value pushed and dropped (three words) `count` times, then the exit.
std::vector<uint32_t> Words(int count) {
  mxbc::Assembler a;
  for (int i = 0; i < count; ++i) {
    a.push_i32(i);
    a.pop_null(eVMT_Int32);
  }
  a.exit();
  const std::vector<uint8_t> bytes = a.Bytes();
  // Dividing the size by 4 truncates, so any bytes past the last whole word would be left out of
  // the result.
  std::vector<uint32_t> words(bytes.size() / 4);
  std::memcpy(words.data(), bytes.data(), words.size() * 4);
  return words;
}

// The trace game with real bytecode and two scripts (the second's code starting at the first's second
// instruction pair).
std::vector<uint8_t> GameFile() {
  const TraceGameOptions options;
  datafile::Writer w;
  datafile::HeaderDesc header;
  header.maxInstanceId = 100005;
  header.roomOrder = {0, 1};
  datafile::WriteHeader(w, header);
  // The code count is two above the trace game's, one each for scr_helper and scr_inner.
  w.SetCodeCount(kTraceCodeCount + 2);
  std::vector<datafile::CodeDesc> codes = TraceCodes(options);
  // Every trace block gets one push-and-drop pair, so A_Step's bytecode can be compared with
  // Words(1).
  for (datafile::CodeDesc& c : codes) c.words = Words(1);
  codes.push_back({"scr_helper", Words(2)});
  datafile::CodeDesc inner{"scr_inner", Words(2)};  // the length of the bytecode it shares
  inner.sharesWith = kHelper;
  // Twelve bytes is the first pair's three words of four bytes each, so scr_inner's entry lands on
  // the second pair. The test expects its entry reference to be its start plus 12.
  inner.entryOffset = 12;
  codes.push_back(inner);
  datafile::WriteCode(w, codes, true);
  datafile::WriteObjects(w, TraceObjects(options), header.version);
  datafile::WriteRooms(w, TraceRooms(options), header.version);
  const datafile::Handle scripts = w.Chunk("SCPT");
  std::vector<datafile::Handle> records;
  // Each script record holds an offset to the script's name text, then the code index the script
  // runs.
  for (const auto& [name, code] : std::vector<std::pair<std::string, int>>{{"scr_helper", kHelper}, {"scr_inner", kInner}}) {
    records.push_back(w.Piece(scripts));
    w.At(records.back()).Offset(w.Text(scripts, name)).S32(code);
    w.UseCodeIndex(code);
  }
  // The chunk's pointer list is written only once every record exists, so it covers both of them.
  w.At(scripts).Pointers(records);
  return w.Finish();
}

// The record as the debugger reads it.
struct CodeBlock {
  uint32_t index;
  std::string name;
  std::vector<uint8_t> bytecode;
};
struct Event {
  uint32_t number, code;
  uint64_t reference;
  std::string name;
};
struct Object {
  uint32_t index, flags, sprite, mask, depth, parent;
  std::string name;
  // One list per event type, fifteen in all, read one after another for each object.
  std::vector<Event> events[15];
};
struct Script {
  int32_t code;
  // Start and entry stay 0 when the code index is negative, because Parse reads them only for an
  // index of zero or more.
  uint64_t start = 0, entry = 0;
  std::string name{};
};
struct Placed {
  uint32_t code;
  uint64_t reference;
  std::string name;
  uint32_t id;
};
struct Room {
  std::string name;
  uint32_t code;
  // The reference stays 0 for a room whose code is 0xFFFFFFFF, since no reference follows such a
  // code.
  uint64_t reference = 0;
  std::vector<Placed> placed{};
};
struct Moment {
  uint32_t step, code;
  uint64_t reference;
};
struct Timeline {
  std::string name;
  std::vector<Moment> moments;
};
struct Structure {
  uint32_t command = 0, version = 0, platform = 0;
  std::vector<uint32_t> tags;
  std::vector<CodeBlock> code;
  std::vector<Object> objects;
  std::vector<Script> scripts;
  std::vector<std::string> functions, builtinVariables;
  std::map<int32_t, std::string> globals, instanceVariables;
  std::map<std::string, std::vector<std::pair<int32_t, std::string>>> locals;
  uint64_t stringTable = 0;
  std::vector<std::string> strings;
  std::vector<Room> rooms;
  std::vector<Timeline> timelines;
  // Bytes left unread after the last section. The test expects 0, meaning each count matched what
  // followed it.
  size_t left = 0;
};

// Reads the reply in the writer's order: the command, a tag, the version, the platform, then each
// section behind its own tag. Every loop also stops once the reader has nothing left, so an
// overstated count ends the parse instead of reading past the data; what remains shows in left.
// The newer generation reads no built-in variables and no string table.
Structure Parse(ReplyReader& r, bool newer) {
  Structure s;
  s.command = r.U32();
  s.tags.push_back(r.U32());
  s.version = r.U32();
  s.platform = r.U32();
  s.tags.push_back(r.U32());
  for (uint32_t n = r.U32(); n > 0 && r.Left() > 0; --n) {
    // Braced initialisation evaluates its elements left to right, so these reads follow the order
    // of the fields in the reply. The same holds for the objects, events, placed instances and
    // moments below.
    CodeBlock b{r.U32(), r.Text(), {}};
    const uint32_t length = r.U32();
    // The length is rounded up to whole words; for example, a 13-byte block reads 16 bytes.
    for (uint32_t i = 0; i < (length + 3) / 4 * 4; ++i) b.bytecode.push_back(r.U8());
    s.code.push_back(b);
  }
  s.tags.push_back(r.U32());
  for (uint32_t n = r.U32(); n > 0 && r.Left() > 0; --n) {
    Object o{r.U32(), r.U32(), r.U32(), r.U32(), r.U32(), r.U32(), r.Text(), {}};
    for (auto& events : o.events)
      for (uint32_t k = r.U32(); k > 0 && r.Left() > 0; --k) events.push_back({r.U32(), r.U32(), r.U64(), r.Text()});
    s.objects.push_back(o);
  }
  s.tags.push_back(r.U32());
  for (uint32_t n = r.U32(); n > 0 && r.Left() > 0; --n) {
    // The code index is signed, and a negative one is followed by no start or entry reference.
    Script script{r.S32()};
    if (script.code >= 0) {
      script.start = r.U64();
      script.entry = r.U64();
    }
    script.name = r.Text();
    s.scripts.push_back(script);
  }
  s.tags.push_back(r.U32());
  for (uint32_t n = r.U32(); n > 0 && r.Left() > 0; --n) s.functions.push_back(r.Text());
  if (!newer)
    for (uint32_t n = r.U32(); n > 0 && r.Left() > 0; --n) s.builtinVariables.push_back(r.Text());
  // The global and instance-variable counts are read as signed, so a zero or negative count reads
  // no entries.
  for (int32_t n = r.S32(); n > 0 && r.Left() > 0; --n) {
    const int32_t id = r.S32();
    s.globals[id] = r.Text();
  }
  for (int32_t n = r.S32(); n > 0 && r.Left() > 0; --n) {
    const int32_t id = r.S32();
    s.instanceVariables[id] = r.Text();
  }
  for (uint32_t n = r.U32(); n > 0 && r.Left() > 0; --n) {
    // Each local list is keyed by the text that comes before its own count of id and name pairs.
    auto& list = s.locals[r.Text()];
    for (uint32_t k = r.U32(); k > 0 && r.Left() > 0; --k) {
      const int32_t id = r.S32();
      list.emplace_back(id, r.Text());
    }
  }
  if (!newer) {
    s.stringTable = r.U64();
    for (uint32_t n = r.U32(); n > 0 && r.Left() > 0; --n) s.strings.push_back(r.Text());
  }
  s.tags.push_back(r.U32());
  for (uint32_t n = r.U32(); n > 0 && r.Left() > 0; --n) {
    Room room{r.Text(), r.U32()};
    // A room whose code is 0xFFFFFFFF carries no reference, so none is read.
    if (room.code != 0xFFFFFFFFu) room.reference = r.U64();
    for (uint32_t k = r.U32(); k > 0 && r.Left() > 0; --k) room.placed.push_back({r.U32(), r.U64(), r.Text(), r.U32()});
    s.rooms.push_back(room);
  }
  s.tags.push_back(r.U32());
  for (uint32_t n = r.U32(); n > 0 && r.Left() > 0; --n) {
    Timeline t{r.Text(), {}};
    for (uint32_t k = r.U32(); k > 0 && r.Left() > 0; --k) t.moments.push_back({r.U32(), r.U32(), r.U64()});
    s.timelines.push_back(t);
  }
  s.left = r.Left();
  return s;
}

// SetUp loads the generated game image, prepares its scripts and reads a debug file naming the
// placed instances. It then adds a time line of two moments and the global "lives", and readies
// the runner's game source. Every case asks the debugger server for the game structure through a
// loopback connection.
class GameStructureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLoaderWorld();
    Debug_ShutdownServer();
    // The server listens on loopback only while these cases run; TearDown puts the bind address
    // back to any.
    g_NetworkBindAddress = htonl(INADDR_LOOPBACK);
    const std::vector<uint8_t> bytes = GameFile();
    // The image stays allocated for the whole case because loaded names point into it. TearDown
    // frees it only after Script_Free.
    image_ = static_cast<uint8_t*>(MemoryManager::Alloc(bytes.size(), MX_TAG, false));
    std::memcpy(image_, bytes.data(), bytes.size());
    g_pGameFileBuffer = image_;
    g_GameFileLength = static_cast<int64_t>(bytes.size());
    ASSERT_TRUE(GetResolution(g_pGameFileBuffer, g_GameFileLength) && RunnerLoadWad());
    ASSERT_TRUE(Script_Prepare());
    // The debug file names instances 100000 to 100003 (100004 has no entry).
    datafile::DebugFileDesc debug;
    debug.instanceNames = {"inst_none", "inst_a1", "inst_p1", "inst_g1"};
    const std::vector<uint8_t> file = datafile::WriteDebugFile(debug);
    areas_.WriteBundle("game.qjdebug", std::string(file.begin(), file.end()));
    Runner_ReadDebugFile(areas_.bundle() + "game.ios");
    ASSERT_NE(g_ppDebugInstNames, nullptr);
    const int line = TimeLine_Add();
    // The moment at step 5 runs script 0, which the test expects to be sent as scr_helper's code
    // index. The moment at step 9 has no code, and goes out with code 0xFFFFFFFF and an all-ones
    // reference.
    TimeLine_Data(line)->AddMomentScript(5, 0);
    TimeLine_Data(line)->AddMoment(9, 0);
    g_pGlobal->Add("lives", 3.0, 0);
    INITIALIZE_Debug_GameSource();
  }
  void TearDown() override {
    // The client socket is closed before the server shuts down.
    if (fd_ >= 0) close(fd_);
    Debug_ShutdownServer();
    g_NetworkBindAddress = htonl(INADDR_ANY);
    g_DebugGameSource = {};
    g_isVorn = false;
    ResetLoaderWorld();
    // The loaded scripts' names point into the image: they go before it, or a later case in this process
    // that looks a script up by name reads freed memory.
    Script_Free();
    MemoryManager::Free(image_);
  }
  Structure Ask(bool newer) {
    g_isVorn = newer;
    // The connection is opened on the first Ask and reused by any later one in the same case.
    if (fd_ < 0) fd_ = debugger_client::Connect(debugger_client::StartServer());
    ReplyReader r = debugger_client::Ask(fd_, debug_packets::Packet(eNC_GameStructure));
    return Parse(r, newer);
  }

  FileAreas areas_;
  uint8_t* image_ = nullptr;
  int fd_ = -1;
};

TEST_F(GameStructureTest, ParsesBackWithEveryTagInOrder) {
  ConsoleRecording consoles;
  const Structure s = Ask(false);
  EXPECT_EQ(s.command, static_cast<uint32_t>(eNC_GameStructure));
  EXPECT_EQ(s.tags, (std::vector<uint32_t>{0x5645525F, 0x434F4445, 0x4F424A5F, 0x53435254, 0x46554E43, 0x43434F44,
                                           0x544D4C4E}));
  EXPECT_EQ(s.version, 9u);
  EXPECT_EQ(s.platform, static_cast<uint32_t>(WEXO_PLATFORM_LINUX));
  EXPECT_EQ(s.left, 0u) << "every count patched to what follows it";

  // Code: every listed block, each with its bytecode; the block starting inside another sends none.
  std::map<std::string, CodeBlock> code;
  for (const CodeBlock& b : s.code) code[b.name] = b;
  // One block is sent for each of the loaded code blocks, including scr_inner.
  ASSERT_EQ(s.code.size(), static_cast<size_t>(g_TotalCodeBlocks));
  EXPECT_EQ(code["scr_helper"].index, static_cast<uint32_t>(kHelper));
  const std::vector<uint32_t> helper = Words(2);
  ASSERT_EQ(code["scr_helper"].bytecode.size(), helper.size() * 4);
  EXPECT_EQ(std::memcmp(code["scr_helper"].bytecode.data(), helper.data(), helper.size() * 4), 0);
  // scr_inner shares scr_helper's bytecode, so its block is sent with a length of 0.
  EXPECT_EQ(code["scr_inner"].bytecode.size(), 0u);
  EXPECT_EQ(code["A_Step"].bytecode.size(), Words(1).size() * 4);
  EXPECT_NE(consoles.release.All().find(std::to_string(s.code.size()) + " code buffers added ("), std::string::npos);
  EXPECT_NE(consoles.release.All().find("Debug_SendGameStructure: packet size "), std::string::npos);

  // Objects with their own events, by type, in event-number order.
  ASSERT_EQ(s.objects.size(), 4u);
  const Object& a = s.objects[0];
  EXPECT_EQ(a.index, 0u);
  EXPECT_EQ(a.name, "A");
  EXPECT_EQ(a.parent, 0xFFFFFFFFu);
  // Type 3 holds three events numbered 0, 1 and 2, and the second of them runs A's begin-step
  // code.
  ASSERT_EQ(a.events[3].size(), 3u);
  for (uint32_t n = 0; n < 3; ++n) EXPECT_EQ(a.events[3][n].number, n);
  EXPECT_EQ(a.events[3][1].code, static_cast<uint32_t>(kABeginStep));
  EXPECT_EQ(a.events[3][1].name, "A_BeginStep");
  // A reference carries the code index in its upper 32 bits and the offset in its lower 32 bits,
  // here 0.
  EXPECT_EQ(a.events[3][1].reference, uint64_t{kABeginStep} << 32);
  EXPECT_EQ(a.events[7].size(), 4u);
  EXPECT_EQ(a.events[14].size(), 1u);
  EXPECT_EQ(s.objects[1].name, "P");
  EXPECT_EQ(s.objects[1].events[0].size(), 1u);

  // Scripts: the start of the code block and the start plus the entry offset.
  ASSERT_EQ(s.scripts.size(), 2u);
  EXPECT_EQ(s.scripts[0].code, kHelper);
  EXPECT_EQ(s.scripts[0].name, "scr_helper");
  EXPECT_EQ(s.scripts[1].start, uint64_t{kInner} << 32);
  EXPECT_EQ(s.scripts[1].entry, (uint64_t{kInner} << 32) + 12);

  // Names, older generation: built-in functions and variables, globals, instance variables, the strings.
  ASSERT_EQ(s.functions.size(), static_cast<size_t>(the_numb));
  EXPECT_EQ(s.functions.front(), the_functions[0].name);
  EXPECT_EQ(s.builtinVariables.size(), static_cast<size_t>(builtin_numb));
  const int lives = Code_Variable_Find_Slot_From_Name(g_pGlobal, "lives");
  EXPECT_EQ(s.globals.at(lives), "lives");
  EXPECT_FALSE(Debug_RememberGlobalName(lives)) << "a global's name sent here is known afterwards";
  // Instance-variable ids are sent 100,000 above the slot that holds their name.
  for (const auto& [id, name] : s.instanceVariables) EXPECT_EQ(g_VarNamesInstance.Get(id - 100000), name);
  EXPECT_EQ(s.strings.size(), static_cast<size_t>(g_nQJString));

  // Creation code: each room's, and the placed instances' with their debug-file names.
  ASSERT_EQ(s.rooms.size(), 2u);
  EXPECT_EQ(s.rooms[0].name, "room0");
  EXPECT_EQ(s.rooms[0].code, static_cast<uint32_t>(kRoom0Creation));
  ASSERT_EQ(s.rooms[0].placed.size(), 1u);
  EXPECT_EQ(s.rooms[0].placed[0].code, static_cast<uint32_t>(kA1Creation));
  EXPECT_EQ(s.rooms[0].placed[0].name, "inst_a1");
  EXPECT_EQ(s.rooms[0].placed[0].id, static_cast<uint32_t>(kA1));
  ASSERT_EQ(s.rooms[1].placed.size(), 2u);
  EXPECT_EQ(s.rooms[1].placed[0].name, "<null>") << "no entry for 100004";
  EXPECT_EQ(s.rooms[1].placed[1].name, "inst_p1");
  EXPECT_EQ(s.rooms[1].placed[1].code, static_cast<uint32_t>(kPlacedP1Creation));

  // Time lines: a moment running a script, one without code.
  ASSERT_EQ(s.timelines.size(), 1u);
  ASSERT_EQ(s.timelines[0].moments.size(), 2u);
  EXPECT_EQ(s.timelines[0].moments[0].step, 5u);
  EXPECT_EQ(s.timelines[0].moments[0].code, static_cast<uint32_t>(kHelper));
  EXPECT_EQ(s.timelines[0].moments[1].code, 0xFFFFFFFFu);
  // A moment without code gets a reference of all ones.
  EXPECT_EQ(s.timelines[0].moments[1].reference, ~uint64_t{0});

  // Every code reference sent is one the breakpoint command takes.
  std::vector<uint64_t> references;
  for (const Object& o : s.objects)
    for (const auto& events : o.events)
      for (const Event& e : events) references.push_back(e.reference);
  for (const Script& script : s.scripts) references.insert(references.end(), {script.start, script.entry});
  for (const Room& room : s.rooms) {
    references.push_back(room.reference);
    for (const Placed& p : room.placed) references.push_back(p.reference);
  }
  // Only the first moment goes into the list, because the second has no code to resolve.
  references.push_back(s.timelines[0].moments[0].reference);
  ASSERT_GT(references.size(), 20u);
  // Every reference collected above must resolve to an address through the breakpoint command's
  // lookup.
  for (uint64_t reference : references) EXPECT_NE(Debug_CodeAddress(reference), nullptr) << std::hex << reference;
}

// The newer generation drops the built-in variables and the string table, yet every later section
// still parses with nothing left over.
TEST_F(GameStructureTest, NewerGenerationLeavesOutBuiltInVariablesAndStrings) {
  const Structure s = Ask(true);
  EXPECT_EQ(s.left, 0u);
  EXPECT_TRUE(s.builtinVariables.empty());
  EXPECT_TRUE(s.strings.empty());
  EXPECT_EQ(s.functions.size(), static_cast<size_t>(the_numb));
  EXPECT_EQ(s.rooms.size(), 2u);
  EXPECT_EQ(s.timelines.size(), 1u);
}

// Clearing the runner's game source empties the rooms and time lines but still sends the objects,
// and the counts still match the data.
TEST_F(GameStructureTest, WithoutTheRunnersSourceRoomsAndTimeLinesAreEmpty) {
  g_DebugGameSource = {};
  const Structure s = Ask(false);
  EXPECT_EQ(s.left, 0u);
  EXPECT_TRUE(s.rooms.empty());
  EXPECT_TRUE(s.timelines.empty());
  EXPECT_EQ(s.objects.size(), 4u);
}

}  // namespace
