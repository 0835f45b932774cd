// The remote debugger's server driven by a plain socket of the test: the port walk, the handshake, the
// commands and their replies, breakpoints by code reference with conditions, single stepping, watches, the
// restart, the quit, the background loop, and debug_get_callstack.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "code/running_code.h"
#include "code/stack_trace.h"
#include "code/vm_exec.h"
#include "code/vm_fixture.h"
#include "code/vm_frame.h"
#include "code/vm_instance_source.h"
#include "core/debug_buffer.h"
#include "core/variable_builtin.h"
#include "core/variable_global.h"
#include "data/buffer_table.h"
#include "data/ds_grid.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_priority.h"
#include "data/ds_queue.h"
#include "data/ds_stack.h"
#include "net/debug_callstack.h"
#include "net/debug_condition.h"
#include "net/debug_references.h"
#include "net/debug_tags.h"
#include "net/debugger.h"
#include "net/debugger_client.h"
#include "net/loopback.h"
#include "net/net_lifecycle.h"
#include "net/profiler.h"
#include "net/server.h"
#include "net/socket_table.h"
#include "physics/builtin_physics_variables.h"
#include "runner/instance/instance.h"
#include "runner/load/game_file.h"
#include "runner/load/game_flags.h"
#include "runner/run/builtin_game.h"
#include "runner/run/main_loop.h"
#include "runner/run/run_state.h"
#include "support/debug_packets.h"
#include "support/recording_console.h"

namespace {

using namespace debug_packets;
using namespace debugger_client;

// Every test starts with no server and the server bound to loopback. TearDown resets each global
// the tests change (profiler, frame pacing, debug file, tags, output, data structures, buffers),
// so one test's state does not carry into the next.
class DebuggerTest : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    // A server left over from an earlier test would still hold its port and its connection. It is
    // shut down before anything else runs.
    Debug_ShutdownServer();
    g_NetworkBindAddress = htonl(INADDR_LOOPBACK);
    g_isVorn = true;
    // Pacing starts on, so the ping flag that turns it off and the disconnect that turns it back
    // on can both be seen.
    g_bRoomSpeedSync = true;
    Debug_ClearTags();
    Debug_ClearBufferedOutput();
  }
  void TearDown() override {
    // Sockets opened through the fixture's Connect are closed here, so they are released even when
    // a test stops at a failed assertion.
    for (int fd : peers_) close(fd);
    Debug_ShutdownServer();
    // The breakpoint test sets this hook to a lambda that sends to its own socket. Clearing it
    // keeps later code from calling into a closed descriptor.
    g_pDebuggerPumpMessages = nullptr;
    g_Profiler.Enable(false);
    g_Profiler.Pause(false);
    g_NetworkBindAddress = htonl(INADDR_ANY);
    g_isVorn = false;
    g_bRoomSpeedSync = true;
    // The debug file buffer may point into a local array of a test. Clearing it here keeps a stale
    // pointer from surviving past that test.
    g_pDBGFileBuffer = nullptr;
    g_DBGFileLength = 0;
    Debug_ClearTags();
    Debug_ClearBufferedOutput();
    // Containers and buffers created through the data structure and buffer tables are freed here,
    // not in the tests themselves.
    FINALIZE_DataStructures();
    FreeAllBuffers();
    VMTest::TearDown();
  }

  // A connected debugger client that finished the handshake, closed with the fixture.
  int Connect(int port) {
    // This is the shared helper: connect, greeting, reply word, accept, and ticking until the
    // server reports a connection.
    const int fd = debugger_client::Connect(port);
    // The descriptor is recorded for TearDown. Tests that close it themselves clear peers_ so it
    // is not closed twice.
    peers_.push_back(fd);
    return fd;
  }
  // A listed code block with the assembled bytes, a source text and a statement per line start.
  CCode* ListedCode(Assembler& a, const char* source, const std::vector<VMDebugInfo>& lines) {
    // The bytes are kept in the fixture so that vm->start stays valid after the assembler is gone.
    // Each call replaces bytes_ and lines_, so only the most recent listed code has live buffers.
    bytes_ = a.Bytes();
    auto* code = new CCode(0, false);
    auto* vm = new VMBuffer();
    vm->start = bytes_.data();
    vm->size = static_cast<int32_t>(bytes_.size());
    code->m_pVM = vm;
    code->m_pName = "scr_stepped";
    code->m_pSource = source;
    // Each entry pairs a byte offset with a source position. The info buffer's size is the count
    // times sizeof(VMDebugInfo), e.g. two entries span 2 * sizeof(VMDebugInfo) bytes.
    lines_ = lines;
    auto* info = new VMBuffer();
    info->start = reinterpret_cast<uint8_t*>(lines_.data());
    info->size = static_cast<int32_t>(lines_.size() * sizeof(VMDebugInfo));
    code->m_pVMDebugInfo = info;
    // The fixture owns the code block, so it lives until the fixture is destroyed.
    codes_.emplace_back(code);
    return code;
  }

  std::vector<int> peers_;
  std::vector<uint8_t> bytes_;
  std::vector<VMDebugInfo> lines_;
  std::vector<std::unique_ptr<CCode>> codes_;
};

// Ticking with no server must do nothing and print nothing.
TEST_F(DebuggerTest, WithoutAServerNothingRuns) {
  ConsoleRecording consoles;
  TickDebugger();
  EXPECT_FALSE(DebuggerIsConnected());
  EXPECT_EQ(g_pServer, nullptr);
  EXPECT_EQ(consoles.release.All(), "");
}

TEST_F(DebuggerTest, BusyPortsMoveTheServerOnAndFiveBusyPortsFail) {
  // Five consecutive ports held by the test (looked for from a port the system gives).
  std::vector<int> held;
  // The search asks the system for an unused port as a base, then tries to hold that port and the
  // next four. If one of them is taken, it closes what it holds and tries again with a new base,
  // up to 20 times.
  int base = 0;
  for (int attempt = 0; attempt < 20 && held.size() < 5; ++attempt) {
    for (int fd : held) close(fd);
    held.clear();
    base = loopback::ClosedPort();
    for (int i = 0; i < 5; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a = loopback::Address(base + i);
      int on = 1;
      // SO_REUSEADDR lets a port still in TIME_WAIT be bound, so recently used ports do not make
      // an attempt fail.
      setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
      // Any failed bind or listen ends this attempt. held then has fewer than five entries, and
      // the outer loop tries again.
      if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 1) != 0) {
        close(fd);
        break;
      }
      held.push_back(fd);
    }
  }
  ASSERT_EQ(held.size(), 5u);
  {
    ConsoleRecording consoles;
    g_DebuggerServerPort = static_cast<uint32_t>(base);
    DbgServer server(true);
    // With ports base to base+4 all held, Init tries each one, prints one line per port, and then
    // gives up. For a base of 5000, the lines name 5000 to 5004.
    EXPECT_FALSE(server.Init());
    std::string expected;
    for (int i = 0; i < 5; ++i) expected += "Creating Debugger server port:" + std::to_string(base + i) + "\n";
    EXPECT_EQ(consoles.release.All(), expected);
  }
  // Releasing base+4 leaves exactly one of the five ports free. Init must reach it on its fifth
  // try and write it back into g_DebuggerServerPort.
  close(held.back());
  held.pop_back();
  {
    ConsoleRecording consoles;
    g_DebuggerServerPort = static_cast<uint32_t>(base);
    DbgServer server(true);
    EXPECT_TRUE(server.Init());
    EXPECT_EQ(g_DebuggerServerPort, static_cast<uint32_t>(base + 4));
    EXPECT_NE(consoles.release.All().find("[DbgServer]" + std::to_string(base + 4) + "\n"), std::string::npos);
  }
  for (int fd : held) close(fd);
  DbgServer disabled(false);
  // A server built with false does not force start-up, so Init's result follows g_SocketInitDone.
  EXPECT_EQ(disabled.Init(), g_SocketInitDone) << "enabled only by the socket start-up or by force";
}

TEST_F(DebuggerTest, PingSendsTagsAndOutputOnceAndDisconnectResetsTheState) {
  ConsoleRecording consoles;
  // The handshake in Connect is what prints "Debugger connected".
  const int fd = Connect(StartServer());
  EXPECT_NE(consoles.release.All().find("Debugger connected\n"), std::string::npos);
  Debug_AddTag(eTagName_GameFlow, "room %d", 3);
  Debug_BufferOutput("hello debugger\n");
  // The ping's arguments are an echo value of 77 and flags of 0. The reply is the command, the run
  // state, the echo, a count of frame-rate floats, a signed word, a memory word, a 64-bit word, a
  // 16-bit tag count with each tag's type and text, and then the buffered output text.
  ReplyReader r = Ask(fd, Packet(eNC_Ping, PingArguments(77, 0)));
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Ping));
  EXPECT_EQ(r.U32(), 0u) << "running";
  EXPECT_EQ(r.U32(), 77u) << "echo";
  const uint32_t samples = r.U32();
  EXPECT_GE(samples, 1u) << "one frame-rate sample per tick while running";
  for (uint32_t i = 0; i < samples; ++i) r.F32();
  r.S32();
  r.U32();  // memory in use (the sanitizers' allocator reports none to the C library)
  EXPECT_EQ(r.U64(), 0u);
  ASSERT_EQ(r.U16(), 1);
  EXPECT_EQ(r.U16(), eTagName_GameFlow);
  EXPECT_EQ(r.Text(), "room 3");
  EXPECT_EQ(r.Text(), "hello debugger\n");
  // Sending the ping empties both stores, so the next ping does not repeat them.
  EXPECT_EQ(Debug_GetTagCount(), 0) << "tags freed once sent";
  EXPECT_EQ(Debug_GetBufferedOutputLength(), 0) << "output emptied once sent";

  // Flags: bit 0 switches profiling on, bit 1 turns frame pacing off.
  Ask(fd, Packet(eNC_Ping, PingArguments(1, 3)));
  // The flags value 3 sets both bit 0 and bit 1, so the one ping turns profiling on and frame
  // pacing off.
  EXPECT_TRUE(g_Profiler.Enabled());
  EXPECT_FALSE(g_bRoomSpeedSync);

  // A held game with a breakpoint: the disconnect deletes it, resumes and restores pacing.
  loopback::SendBytes(fd, Packet(eNC_Stop));
  // Stop has no reply. The loop ticks the server until it has read the command and holds the game.
  ASSERT_TRUE(TickUntil([] { return Debug_IsStopped(); }));
  uint32_t word = 0x12345678;
  // A breakpoint is set directly through the VM on a local word, so the disconnect's cleanup can
  // be seen removing it.
  VM::SetBreakpoint(&word, 0, nullptr);
  close(fd);
  // The socket is closed by hand here, so TearDown must not close it again.
  peers_.clear();
  // The server only notices the closed socket while it is being ticked.
  ASSERT_TRUE(TickUntil([] { return !DebuggerIsConnected(); }));
  EXPECT_NE(consoles.release.All().find("Debugger disconnected\n"), std::string::npos);
  // After the disconnect, each change made through this connection is undone: the breakpoint is
  // gone, the game runs, pacing is on, and profiling is off.
  EXPECT_EQ(VM::GetBreakpoint(&word), nullptr);
  EXPECT_FALSE(Debug_IsStopped());
  EXPECT_TRUE(g_bRoomSpeedSync);
  EXPECT_FALSE(g_Profiler.Enabled());
}

TEST_F(DebuggerTest, SeveralCommandsInOneReplyAndTheOddOnes) {
  ConsoleRecording consoles;
  const int fd = Connect(StartServer());
  Writer list;
  // The list holds a count of 2, then each command id followed by its own arguments. The first is
  // a ping with echo 9. The second is a watch request with one entry, id 5, whose code pushes 2.5
  // and converts it from a double to a variable.
  list.S32(2).S32(eNC_Ping).Bytes(PingArguments(9, 0)).S32(eNC_Watches);
  list.Bytes(WatchArguments({{5, CompiledCode("2.5", [] {
                                Assembler a;
                                a.push_f64(2.5);
                                a.raw(Assembler::Word(eVMO_Conv, eVMT_Double, eVMT_Variable, 0, false));
                                return a.Bytes();
                              }())}}));
  // A list request gets one reply: its command id, the count, and then each command's payload in
  // order, with no magic or size word of its own.
  ReplyReader r = Ask(fd, Packet(eNC_Several, list.bytes()));
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Several));
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Ping));
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 9u);
  for (uint32_t n = r.U32(); n > 0; --n) r.F32();
  r.S32();
  r.U32();
  r.U64();
  // No tags were added and no output was buffered, so the count is 0 and the text is empty.
  EXPECT_EQ(r.U16(), 0);
  EXPECT_EQ(r.Text(), "");
  // The profiler's record: a single 0 when it has nothing.
  EXPECT_EQ(r.U32(), 0u);
  // The watch payload is the command id, the watch count, and then for each watch its id, its kind
  // word and its value.
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Watches));
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U32(), 5u);
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(VALUE_REAL));
  EXPECT_EQ(r.F64(), 2.5);
  // Nothing follows the two payloads, so the reply holds neither more nor less than the two
  // commands.
  EXPECT_EQ(r.Left(), 0u);

  ReplyReader selected = Ask(fd, Packet(eNC_SelectedInstance));
  EXPECT_EQ(selected.U32(), static_cast<uint32_t>(eNC_SelectedInstance));
  // The test expects the all-ones word when no instance is selected.
  EXPECT_EQ(selected.U32(), 0xFFFFFFFFu);

  // Each unknown id gets no reply, only a console line that names the id. The connection stays
  // open.
  for (uint32_t unknown : {5u, 0u, 22u, 1000u}) {
    loopback::SendBytes(fd, Packet(unknown));
    // Silent ticks the server 50 times and peeks for any byte, so a late reply would still be
    // caught.
    EXPECT_TRUE(Silent(fd)) << unknown;
    EXPECT_NE(consoles.release.All().find("ProcessDebugPacket called with unknown command " +
                                          std::to_string(unknown) + "\n"),
              std::string::npos);
  }

  // The debug file: its bytes after the magic and size, or a single 0 without one.
  ReplyReader none = Ask(fd, Packet(eNC_DebugFile));
  // With no debug file loaded, the payload is the single word 0 and nothing more.
  EXPECT_EQ(none.U32(), 0u);
  EXPECT_EQ(none.Left(), 0u);
  uint8_t file[] = {'D', 'B', 'G', 1, 2, 3};
  g_pDBGFileBuffer = file;
  g_DBGFileLength = sizeof file;
  ReplyReader debugFile = Ask(fd, Packet(eNC_DebugFile));
  // The reply is the 8-byte head plus the 6 file bytes, 14 in all, which matches the packet size
  // printed to the console.
  EXPECT_EQ(debugFile.size(), 8 + sizeof file);
  EXPECT_NE(consoles.release.All().find("Debug_SendQJDebug: packet size 14\n"), std::string::npos);

  // A list inside a list and a count past the packet end the command without a reply.
  loopback::SendBytes(fd, Packet(eNC_Several, Writer().S32(1).S32(eNC_Several).S32(1).bytes()));
  // A list nested inside a list is refused without a reply.
  EXPECT_TRUE(Silent(fd));
  // A watch count of 1000000 with no entries after it runs past the packet's end, so the command
  // stops without a reply.
  loopback::SendBytes(fd, Packet(eNC_Watches, Writer().U32(1000000).bytes()));
  EXPECT_TRUE(Silent(fd));
  // Neither malformed request closes the connection.
  EXPECT_TRUE(DebuggerIsConnected()) << "bad requests leave the connection alone";
}

TEST_F(DebuggerTest, WatchesThatCannotRunAreUnableToEvaluate) {
  const int fd = Connect(StartServer());
  // This code reads the variable at reference 0 of self. Each watch below binds reference 0 to its
  // own variable name.
  Assembler reads;  // self.count, resolved through the variable table
  reads.push_var(kSelf, Ref(0));
  Assembler fails;  // a variable of noone
  // This reads a variable through noone, which has no instance to read from.
  fails.push_var(kNoone, Ref(UserId(5)));
  // This is the variable index under which 7 is stored on both self and the global object.
  const int32_t count = Var("count");
  RValue seven = Real(7);
  Variable_SetValue_Direct(m_self, count, ARRAY_INDEX_NO_INDEX, &seven);
  // No code runs, so watches run with the global object as self: give it the variable too.
  Variable_SetValue_Direct(g_pGlobal, count, ARRAY_INDEX_NO_INDEX, &seven);
  // Four watches. Watch 1 binds "count" as an instance variable and reads 7. Watch 2 runs the same
  // code bound to a name nothing holds. Watch 3 reads through noone. Watch 4 carries extra
  // arguments ({"t"} and {{400, 0}}) and is expected to fail too. Only watch 1 gives a value.
  ReplyReader r = Ask(fd, Packet(eNC_Watches, WatchArguments({
                                                  {1, CompiledCode("count", reads.Bytes(), {{"count", eVT_Instance, 1, 0}})},
                                                  {2, CompiledCode("nothing", reads.Bytes(), {{"no_such_name", eVT_Global, 1, 0}})},
                                                  {3, CompiledCode("noone.x", fails.Bytes())},
                                                  {4, CompiledCode("bad place", reads.Bytes(), {}, {}, {"t"}, {{400, 0}})},
                                              })));
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Watches));
  ASSERT_EQ(r.U32(), 4u);
  EXPECT_EQ(r.U32(), 1u);
  // The kind word is masked before comparing, since the test only checks the kind bits of the
  // value's kind.
  EXPECT_EQ(r.U32() & MASK_KIND_RVALUE, static_cast<uint32_t>(VALUE_REAL));
  EXPECT_EQ(r.F64(), 7.0);
  // Each watch that fails is answered with a string value, not an error or a missing entry.
  for (uint32_t id : {2u, 3u, 4u}) {
    EXPECT_EQ(r.U32(), id);
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(VALUE_STRING));
    EXPECT_EQ(r.Text(), "Unable to evaluate");
  }
  // Errors are kept quiet while watches run. The flag must be back to false afterwards, so later
  // errors still show.
  EXPECT_FALSE(g_fSuppressErrors) << "error display restored";
}

TEST_F(DebuggerTest, HoldResumeBreakpointsConditionsSingleStepRestartAndQuit) {
  ConsoleRecording consoles;
  const int fd = Connect(StartServer());
  // Holding the game also pauses the profiler, and starting it again unpauses it.
  loopback::SendBytes(fd, Packet(eNC_Stop));
  ASSERT_TRUE(TickUntil([] { return Debug_IsStopped(); }));
  EXPECT_TRUE(g_Profiler.Paused());
  loopback::SendBytes(fd, Packet(eNC_Start));
  ASSERT_TRUE(TickUntil([] { return !Debug_IsStopped(); }));
  EXPECT_FALSE(g_Profiler.Paused());

  // Two lines: x = 1; x = 2; (x a self variable)
  const int32_t x = Var("x");
  // The code is two statements, each pushing a constant and storing it into self.x. line2 is the
  // byte offset where the second statement starts.
  Assembler a;
  a.push_f64(1);
  a.pop_var(kSelf, Ref(x), eVMT_Double);
  const int32_t line2 = static_cast<int32_t>(a.Bytes().size());
  a.push_f64(2);
  a.pop_var(kSelf, Ref(x), eVMT_Double);
  static const char kSource[] = "x = 1;\nx = 2;\n";
  // The debug info places statement 1 at source position 0 and statement 2 at position 7, because
  // "x = 1;\n" is 7 characters long.
  CCode* code = ListedCode(a, kSource, {{0, 0}, {line2, 7}});
  // A code reference holds the block index in its high 32 bits and the byte offset in its low 32
  // bits, so block 0 at offset 0 is 0.
  const uint64_t first = 0;  // code index 0, offset 0

  // Forged references are ignored: an unknown block, an offset outside it, and one inside an instruction.
  for (uint64_t forged : {(uint64_t{7} << 32), uint64_t{4096}, uint64_t{4}}) {
    // Three forged references are sent. 7 << 32 names block 7, which does not exist. 4096 is an
    // offset past block 0's end. 4 is an offset inside block 0's first instruction. Each one must
    // be rejected.
    loopback::SendBytes(fd, Packet(eNC_SetBreakpoints, BreakpointArguments({{forged, true, {}}}, true)));
    // Each rejection prints a line containing "ignored". The recording is cleared so the next pass
    // waits for its own line.
    ASSERT_TRUE(TickUntil([&] { return consoles.release.All().find("ignored") != std::string::npos; }));
    consoles.release.messages.clear();
  }
  // No breakpoint slot may have been taken by any of the forged requests.
  for (const VMBreakpoint& b : VM::m_breakpoints) EXPECT_EQ(b.address, VM_FREE_BREAKPOINT);

  // A breakpoint whose condition is false never stops; with a true one it stops, and a single step into
  // holds again on the next line, where the debugger resumes.
  auto condition = [](double value) {
    Assembler c;
    c.push_f64(value);
    c.raw(Assembler::Word(eVMO_Conv, eVMT_Double, eVMT_Variable, 0, false));
    return CompiledCode("cond", c.Bytes());
  };
  // The pump hook is a plain function pointer, so the lambda below cannot capture anything. Its
  // state lives in these statics.
  static std::vector<int> stoppedAt;
  static int client = -1;
  static int stepLine = 0;
  stoppedAt.clear();
  client = fd;
  // These hooks connect the VM to the debugger: whether a debugger is connected, the loop to run
  // while held, and the evaluator for breakpoint conditions.
  g_pVMDebuggerConnected = DebuggerIsConnected;
  g_pVMDebuggerMessageLoop = DebuggerMessageLoop;
  g_pVMBreakCondition = Debug_ExecuteBreakCondition;
  // The pump is called repeatedly while the game is held. It records each stop's instruction
  // offset once and skips repeat calls at the same offset. It answers the first stop with a single
  // step and every later stop with Start.
  g_pDebuggerPumpMessages = [] {
    const int offset = g_pCurrentExec != nullptr ? g_pCurrentExec->instrOffset : -1;
    if (!stoppedAt.empty() && stoppedAt.back() == offset) return;
    stoppedAt.push_back(offset);
    stepLine = g_SingleStepCurrentLine;
    loopback::SendBytes(client, stoppedAt.size() == 1 ? Packet(eNC_SingleStep, Writer().U32(0).bytes())
                                                      : Packet(eNC_Start));
  };
  // The breakpoint at offset 0 has a condition that is always false, so running the code must pass
  // it without stopping.
  loopback::SendBytes(fd, Packet(eNC_SetBreakpoints, BreakpointArguments({{first, true, condition(0)}}, true)));
  ASSERT_TRUE(TickUntil([] { return bDebug_GotBreakpoints; }));
  // The breakpoints are written into the code only around each Exec and cleared afterwards, so the
  // code bytes are left unchanged between runs.
  VM::WriteBreakpointsToMemory();
  RValue result = Undefined();
  VM::Exec(code, m_self, m_other, &result, nullptr, 0, nullptr, 0, nullptr);
  VM::ClearBreakpointsFromMemory();
  EXPECT_TRUE(stoppedAt.empty()) << "a false condition does not stop";

  // The first request removes the breakpoint and the second sets it again with a true condition.
  // The wait lasts until the server has attached that condition.
  loopback::SendBytes(fd, Packet(eNC_SetBreakpoints, BreakpointArguments({{first, false, {}}}, true)));
  loopback::SendBytes(fd, Packet(eNC_SetBreakpoints, BreakpointArguments({{first, true, condition(1)}}, true)));
  ASSERT_TRUE(TickUntil([&] { return VM::GetBreakpoint(reinterpret_cast<uint32_t*>(code->m_pVM->start)) != nullptr &&
                                     VM::GetBreakpoint(reinterpret_cast<uint32_t*>(code->m_pVM->start))->condition != nullptr; }));
  VM::WriteBreakpointsToMemory();
  VM::Exec(code, m_self, m_other, &result, nullptr, 0, nullptr, 0, nullptr);
  VM::ClearBreakpointsFromMemory();
  // The run first stops at offset 0. The single step then runs one statement and stops again at
  // line2, where the pump resumes the game.
  EXPECT_EQ(stoppedAt, (std::vector<int>{0, line2})) << "the break, then one line further";
  EXPECT_EQ(stepLine, 1) << "the step started on line 1";
  // The step line is set while stepping and reset to -1 when the debugger resumes.
  EXPECT_EQ(g_SingleStepCurrentLine, -1) << "cleared when resumed";
  RValue value = Undefined();
  Variable_GetValue_Direct(m_self, x, ARRAY_INDEX_NO_INDEX, &value);
  EXPECT_EQ(value.val, 2.0) << "the script ran to its end";
  FREE_RValue(&value);

  // A restart takes the breakpoints out of the code and the restarted game writes them back.
  VM::WriteBreakpointsToMemory();
  // The breakpoints are in the code when the restart arrives. The restart must take them out until
  // the restarted game calls Debug_RestartedTarget.
  loopback::SendBytes(fd, Packet(eNC_Restart));
  ASSERT_TRUE(TickUntil([] { return g_DebuggerRestartingGame; }));
  uint32_t now = 0;
  std::memcpy(&now, code->m_pVM->start, 4);
  EXPECT_NE(now, VM_BREAKPOINT_WORD) << "out of the code while restarting";
  Debug_RestartedTarget();
  std::memcpy(&now, code->m_pVM->start, 4);
  // Debug_RestartedTarget puts the breakpoint word back at the start of the code.
  EXPECT_EQ(now, VM_BREAKPOINT_WORD);
  VM::ClearBreakpointsFromMemory();

  // Quit: the server goes once no debugger is connected.
  loopback::SendBytes(fd, Packet(eNC_Quit));
  // Quit only raises the kill flag. The server stays until the debugger disconnects, and then it
  // goes with three console lines in that order.
  ASSERT_TRUE(TickUntil([] { return g_bKillDebugServer; }));
  EXPECT_NE(g_pServer, nullptr) << "kept while the debugger is connected";
  close(fd);
  peers_.clear();
  ASSERT_TRUE(TickUntil([] { return g_pServer == nullptr; }));
  EXPECT_NE(consoles.release.All().find("Got Debugger quit command\nDebugger disconnected\nKilling debug server\n"),
            std::string::npos);
}

TEST_F(DebuggerTest, TheBackgroundLoopAnswersWhileTheMainThreadIsBlocked) {
  const int fd = Connect(StartServer());
  // The background thread polls the server on its own and pauses the profiler while it runs.
  DebuggerRunBackgroundMessageLoop();
  EXPECT_TRUE(g_Profiler.Paused());
  loopback::SendBytes(fd, Packet(eNC_SelectedInstance));
  // Read without ticking: only the background thread polls the server.
  std::string got;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The 16 bytes are the magic, the size, the command id and the selected instance, read without
  // calling TickDebugger.
  while (got.size() < 16 && std::chrono::steady_clock::now() < end) {
    char chunk[64];
    const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) got.append(chunk, static_cast<size_t>(n));
    else std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Stopping the thread unpauses the profiler.
  DebuggerStopBackgroundMessageLoop();
  EXPECT_FALSE(g_Profiler.Paused());
  ASSERT_EQ(got.size(), 16u);
  uint32_t last = 0;
  // The fourth word, at byte 12, is the selected instance, all ones because nothing is selected.
  std::memcpy(&last, got.data() + 12, 4);
  EXPECT_EQ(last, 0xFFFFFFFFu);
}

TEST_F(DebuggerTest, CallStackThreeScriptsDeep) {
  // The three frames are linked inner to middle to outer, with line values 9, -1 and 4.
  SQJStackTrace outer{nullptr, "scr_outer", 4};
  SQJStackTrace middle{&outer, "scr_middle", -1};
  SQJStackTrace inner{&middle, "scr_inner", 9};
  // The trace head is global, so it is saved and restored around the call.
  SQJStackTrace* saved = *QJStackTraceHead();
  *QJStackTraceHead() = &inner;
  RValue result = Undefined();
  F_VMGetCallStack(result, nullptr, nullptr, 0, nullptr);
  *QJStackTraceHead() = saved;
  // The row must hold middle and outer but not inner. Middle has no line suffix because of its -1,
  // outer's 4 shows as ":5", and a 0 value comes third.
  ASSERT_EQ(result.kind, static_cast<uint32_t>(VALUE_ARRAY));
  const DynamicArrayOfRValue& row = result.pRefArray->m_Array[0];
  ASSERT_EQ(row.length, 3);
  EXPECT_STREQ(row.arr[0].pRefString->m_thing, "scr_middle");
  EXPECT_STREQ(row.arr[1].pRefString->m_thing, "scr_outer:5");
  EXPECT_EQ(row.arr[2].val, 0.0);
  FREE_RValue(&result);
  // With the saved head back, the text form of the call stack is empty.
  EXPECT_STREQ(vmGetCallStack(), "");
}

}  // namespace

namespace {

// Puts a container into the first free slot of its table; its handle.
template <typename T>
int Stored(CDS_HandleTable<T>& table, int& used, T* container) {
  // The first free handle of the table is taken and the container is stored in that slot, while
  // used is updated through the reference.
  const int handle = DsTable_FindFree(table, used);
  table.m_pSlots[handle] = container;
  return handle;
}

// The list holds the reals 0 to entries-1, so NewList(120) ends with 119.
int NewList(int entries) {
  auto* list = DsNew<CDS_List>();
  for (int i = 0; i < entries; ++i) {
    RValue v = Real(i);
    list->Add(&v);
  }
  return Stored(thelists, listnumb, list);
}

// Cell (x, y) holds x * 100 + y, e.g. cell (3, 2) holds 302. This lets each value show where it
// came from.
int NewGrid(int width, int height) {
  auto* grid = DsNew<CDS_Grid>(width, height);
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      RValue v = Real(x * 100 + y);
      grid->Set(x, y, &v);
    }
  return Stored(Function_Data_Structures::thegrids, Function_Data_Structures::gridnumb, grid);
}

// One view request, written as two unsigned words and one signed word. A negative start asks for
// the default window.
struct StructureAsk {
  uint32_t kind;
  uint32_t index;
  int32_t start;
};
// The request is a count followed by each view request in order.
std::vector<uint8_t> StructureArguments(const std::vector<StructureAsk>& asks) {
  Writer w;
  w.U32(static_cast<uint32_t>(asks.size()));
  for (const StructureAsk& a : asks) w.U32(a.kind).U32(a.index).S32(a.start);
  return w.bytes();
}

// The f64 values of `n` real value records.
std::vector<double> Reals(ReplyReader& r, uint32_t n) {
  std::vector<double> out;
  for (uint32_t i = 0; i < n; ++i) {
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(VALUE_REAL));
    out.push_back(r.F64());
  }
  return out;
}

}  // namespace

TEST_F(DebuggerTest, DataStructureViewsSendTheirWindowOfEntries) {
  const int fd = Connect(StartServer());
  // small ends up with three entries, 0, 1 and an undefined value, which checks how a value record
  // looks without a payload.
  const int list = NewList(120);
  const int small = NewList(2);
  RValue undefined = g_undefined;
  DsList_Get(small)->Add(&undefined);
  auto* stack = DsNew<CDS_Stack>();
  auto* queue = DsNew<CDS_Queue>();
  auto* priority = DsNew<CDS_Priority>();
  auto* map = DsNew<CDS_Map>();
  // Each of 1, 2 and 3 is pushed on the stack, put on the queue, added to the priority queue with
  // priority v / 2, and stored in the map under key v * 10.
  for (double v : {1.0, 2.0, 3.0}) {
    RValue value = Real(v), key = Real(v * 10), prio = Real(v / 2);
    stack->Push(&value);
    queue->Enqueue(&value);
    priority->Add(&value, &prio);
    map->Add(&key, &value);
  }
  using namespace Function_Data_Structures;
  const int stackId = Stored(thestacks, stacknumb, stack);
  const int queueId = Stored(thequeues, queuenumb, queue);
  const int prioId = Stored(theprio, prionumb, priority);
  const int mapId = Stored(themaps, mapnumb, map);
  const int grid5 = NewGrid(5, 5);
  const int grid30 = NewGrid(30, 30);
  const auto u = [](int v) { return static_cast<uint32_t>(v); };

  // The kinds used here are 0 list, 1 map, 2 stack, 3 queue, 4 priority queue and 5 grid. 6 is
  // unknown, and handles 99 and all ones name no list.
  ReplyReader r = Ask(fd, Packet(eNC_DataStructures,
                                 StructureArguments({{0, u(list), 100},
                                                     {0, u(list), -1},
                                                     {0, u(small), -1},
                                                     {2, u(stackId), 0},
                                                     {3, u(queueId), 1},
                                                     {4, u(prioId), -1},
                                                     {1, u(mapId), 0},
                                                     {5, u(grid5), -1},
                                                     {5, u(grid5), 3},
                                                     {5, u(grid5), 5},
                                                     {5, u(grid30), -1},
                                                     {0, 99, 0},
                                                     {0, 0xFFFFFFFFu, 0},
                                                     {6, 0, 0}})));
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_DataStructures));
  EXPECT_EQ(r.U32(), 14u);
  // Each view echoes its kind, its handle and its start, with a negative start sent as 0.
  const auto head = [&](uint32_t kind, int index, uint32_t start) {
    EXPECT_EQ(r.U32(), kind);
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(index));
    EXPECT_EQ(r.U32(), start) << "a negative start is sent as 0";
  };
  // From start 100 the list reports 120 entries and sends the 20 that remain, 100 to 119.
  head(0, list, 100);
  EXPECT_EQ(r.U32(), 120u);
  EXPECT_EQ(r.U32(), 20u);
  const std::vector<double> tail = Reals(r, 20);
  EXPECT_EQ(tail.front(), 100);
  EXPECT_EQ(tail.back(), 119);
  head(0, list, 0);
  EXPECT_EQ(r.U32(), 120u);
  EXPECT_EQ(r.U32(), 0u) << "more than 50 entries from a negative start: none";
  head(0, small, 0);
  // The small list is sent whole, and its undefined third entry is a bare kind word.
  EXPECT_EQ(r.U32(), 3u);
  EXPECT_EQ(r.U32(), 3u);
  EXPECT_EQ(Reals(r, 2), (std::vector<double>{0, 1}));
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(VALUE_UNDEFINED)) << "an undefined value is its kind word alone";
  head(2, stackId, 0);
  EXPECT_EQ(r.U32(), 3u);
  EXPECT_EQ(r.U32(), 3u);
  EXPECT_EQ(Reals(r, 3), (std::vector<double>{3, 2, 1})) << "a stack is listed from its top";
  head(3, queueId, 1);
  EXPECT_EQ(r.U32(), 3u);
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(Reals(r, 2), (std::vector<double>{2, 3})) << "a queue is listed from its head";
  head(4, prioId, 0);
  EXPECT_EQ(r.U32(), 3u);
  EXPECT_EQ(r.U32(), 3u);
  // Priority entries come in insertion order here, each one followed by its priority as a double.
  for (double v : {1.0, 2.0, 3.0}) {
    EXPECT_EQ(Reals(r, 1), std::vector<double>{v});
    EXPECT_EQ(r.F64(), v / 2) << "each entry is followed by its priority";
  }
  head(1, mapId, 0);
  EXPECT_EQ(r.U32(), 3u);
  EXPECT_EQ(r.U32(), 3u);
  // Map order is not fixed, so only the key-to-value relation (key is value * 10) is checked.
  for (int i = 0; i < 3; ++i) {
    const double key = Reals(r, 1)[0], value = Reals(r, 1)[0];
    EXPECT_EQ(key, value * 10);
  }
  // The grid sends its width, its height and a column count, then the cells column by column.
  // cells[1] is cell (0,1) = 1 and cells[5] is cell (1,0) = 100.
  head(5, grid5, 0);
  EXPECT_EQ(r.U32(), 5u);
  EXPECT_EQ(r.U32(), 5u);
  EXPECT_EQ(r.U32(), 5u) << "a small grid from a negative start sends every column";
  const std::vector<double> cells = Reals(r, 25);
  EXPECT_EQ(cells[1], 1) << "a column's cells from the first row";
  EXPECT_EQ(cells[5], 100);
  // Start 3 sends one column, column 3, with cells 300 to 304.
  head(5, grid5, 3);
  EXPECT_EQ(r.U32(), 5u);
  EXPECT_EQ(r.U32(), 5u);
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(Reals(r, 5), (std::vector<double>{300, 301, 302, 303, 304}));
  head(5, grid5, 5);
  EXPECT_EQ(r.U32(), 5u);
  EXPECT_EQ(r.U32(), 5u);
  EXPECT_EQ(r.U32(), 0u) << "a start past the last column sends none";
  // A 30 by 30 grid has 900 cells. From a negative start, none of them are sent.
  head(5, grid30, 0);
  EXPECT_EQ(r.U32(), 30u);
  EXPECT_EQ(r.U32(), 30u);
  EXPECT_EQ(r.U32(), 0u) << "a 900-cell grid from a negative start sends none";
  // A handle with nothing behind it is answered as kind 0 with start 0 and then an all-ones count.
  for (uint32_t unknown : {99u, 0xFFFFFFFFu}) {
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.U32(), unknown);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.U32(), 0xFFFFFFFFu);
  }
  // An unknown kind echoes the kind, then two words the test skips, then an all-ones count.
  EXPECT_EQ(r.U32(), 6u);
  r.U32();
  r.U32();
  EXPECT_EQ(r.U32(), 0xFFFFFFFFu) << "an unknown kind";
  EXPECT_EQ(r.Left(), 0u);
}

TEST_F(DebuggerTest, ChangingADataStructureEntryByPosition) {
  const int fd = Connect(StartServer());
  const int list = NewList(3);
  const int grid = NewGrid(2, 3);
  auto* stack = DsNew<CDS_Stack>();
  auto* queue = DsNew<CDS_Queue>();
  auto* priority = DsNew<CDS_Priority>();
  auto* map = DsNew<CDS_Map>();
  for (double v : {1.0, 2.0}) {
    RValue value = Real(v);
    stack->Push(&value);
    queue->Enqueue(&value);
    priority->Add(&value, &value);
    map->Add(&value, &value);
  }
  using namespace Function_Data_Structures;
  // The ids are indexed by kind: 0 list, 1 map, 2 stack, 3 queue, 4 priority queue and 5 grid.
  const uint32_t ids[6] = {static_cast<uint32_t>(list), static_cast<uint32_t>(Stored(themaps, mapnumb, map)),
                           static_cast<uint32_t>(Stored(thestacks, stacknumb, stack)),
                           static_cast<uint32_t>(Stored(thequeues, queuenumb, queue)),
                           static_cast<uint32_t>(Stored(theprio, prionumb, priority)), static_cast<uint32_t>(grid)};
  // One change request with its expected reply word, 1 when changed and 0 when refused. The row is
  // only used by grids.
  struct Change {
    uint32_t kind, position, row;
    bool text;
    uint32_t expected;
    const RValue* changed;  // the entry that must hold the new value when changed
  };
  // The 3-entry list accepts position 1 but not 3 or all ones. The 2-entry map accepts its second
  // entry in table order but not position 2. The stack accepts its top (0) but not 2, and the
  // queue accepts its head. The priority queue accepts position 1. The 2 by 3 grid accepts (1,2)
  // but not column 2, row 3 or row all ones. Kind 6 is refused.
  const Change changes[] = {
      {0, 1, 0, false, 1, DsList_Get(list)->GetValue(1)},
      {0, 3, 0, false, 0, nullptr},
      {0, 0xFFFFFFFFu, 0, false, 0, nullptr},
      {1, 1, 0, true, 1, &map->Table().Next(map->Table().First())->m_pObj->m_value},
      {1, 2, 0, false, 0, nullptr},
      {2, 0, 0, false, 1, stack->Top()},
      {2, 2, 0, false, 0, nullptr},
      {3, 0, 0, true, 1, queue->Head()},
      {4, 1, 0, false, 1, priority->ValueAt(1)},
      {5, 1, 2, false, 1, DsTable_Get(thegrids, gridnumb, grid)->Cell(1, 2)},
      {5, 2, 0, false, 0, nullptr},
      {5, 0, 3, false, 0, nullptr},
      {5, 0, 0xFFFFFFFFu, false, 0, nullptr},
      {6, 0, 0, false, 0, nullptr},
  };
  for (const Change& c : changes) {
    Writer w;
    // For the unknown kind 6, the list's id is sent so that only the kind is wrong.
    w.U32(c.kind).U32(ids[c.kind < 6 ? c.kind : 0]).U32(c.position).U32(c.row);
    if (c.text) {
      w.U32(VALUE_STRING).Text("changed");
    } else {
      const double v = 77;
      // A real value is sent as its kind word followed by the 8 raw bytes of the double.
      w.U32(VALUE_REAL).Raw(&v, 8);
    }
    ReplyReader r = Ask(fd, Packet(eNC_ChangeDataStructure, w.bytes()));
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_ChangeDataStructure));
    EXPECT_EQ(r.U32(), c.expected) << c.kind << " at " << c.position << "," << c.row;
    // Refused changes have no entry to check. The neighbouring entries are checked after the loop.
    if (c.changed == nullptr) continue;
    if (c.text) {
      ASSERT_EQ(c.changed->kind & MASK_KIND_RVALUE, static_cast<uint32_t>(VALUE_STRING));
      EXPECT_STREQ(c.changed->pRefString->m_thing, "changed");
    } else {
      EXPECT_EQ(c.changed->val, 77) << c.kind;
    }
  }
  // Nothing out of range was touched.
  EXPECT_EQ(DsList_Get(list)->GetValue(0)->val, 0);
  // Top()[-1] is the element stored before the top, the value 1 pushed first, so changing the top
  // left it alone.
  EXPECT_EQ(DsList_Get(list)->GetValue(2)->val, 2);
  EXPECT_EQ(stack->Top()[-1].val, 1);
  EXPECT_EQ(priority->ValueAt(0)->val, 1);
}

TEST_F(DebuggerTest, BufferViewSendsOnePageClampedToTheLastOne) {
  const int fd = Connect(StartServer());
  // A 2500-byte growing buffer is created. Its third argument, 1, comes back in the reply after
  // the type.
  const int id = CreateBuffer(2500, eBuffer_Grow, 1);
  IBuffer* buffer = GetIBuffer(id);
  // Byte i holds (i * 7) mod 256, so each page's contents show where the page starts.
  for (int i = 0; i < 2500; ++i) buffer->m_pData[i] = static_cast<uint8_t>(i * 7);
  buffer->m_Position = 12;
  // Three requests: page 7 and page 0 of the buffer, then page 0 of handle 42. Pages are 1024
  // bytes, so page 7 would start at 7168, past the end. It is clamped to the last page, at 2048,
  // with 2500 - 2048 = 452 bytes.
  ReplyReader r = Ask(fd, Packet(eNC_Buffers, Writer().S32(3).S32(id).U32(7).S32(id).U32(0).S32(42).U32(0).bytes()));
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Buffers));
  EXPECT_EQ(r.U32(), 3u);
  for (auto [offset, count] : {std::pair<uint32_t, uint32_t>{2048, 452}, {0, 1024}}) {
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(id));
    EXPECT_EQ(r.U32(), 2500u);
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(eBuffer_Grow));
    EXPECT_EQ(r.U32(), 1u);
    // The read position set before the request is sent back unchanged.
    EXPECT_EQ(r.U32(), 12u);
    EXPECT_EQ(r.U32(), offset);
    ASSERT_EQ(r.U32(), count);
    bool same = true;
    for (uint32_t i = 0; i < count; ++i) same &= r.U8() == static_cast<uint8_t>((offset + i) * 7);
    EXPECT_TRUE(same);
  }
  // A handle with no buffer is answered with its id and then an all-ones word.
  EXPECT_EQ(r.U32(), 42u);
  EXPECT_EQ(r.U32(), 0xFFFFFFFFu);
  EXPECT_EQ(r.Left(), 0u);
}

// Arrays and script objects are referred to by ids handed out when they are sent: a forged id, or the id of
// an array freed or an object collected since, finds nothing.
TEST_F(DebuggerTest, ArraysAndObjectsAreReferredToByTheIdsSent) {
  const int fd = Connect(StartServer());
  RValue big = g_undefined, small = g_undefined;
  // Row r of the big array holds r % 3 + 1 entries, each row * 10 + column. Row 5, for example,
  // holds 50, 51 and 52.
  for (int row = 0; row < 12; ++row)
    for (int column = 0; column <= row % 3; ++column) {
      RValue v = Real(row * 10 + column);
      SET_RValue(&big, &v, row * ARRAY_ROW_STRIDE + column);
    }
  RValue one = Real(1);
  // Setting rows 0 and 2 leaves row 1 empty, so small has 3 rows.
  SET_RValue(&small, &one, 0);
  SET_RValue(&small, &one, 2 * ARRAY_ROW_STRIDE);
  // The object holds a real, a string and the big array, which covers each kind the object view
  // sends.
  QJObjectBase* obj = QJObjectBase::Alloc(4, VALUE_UNSET, true);
  obj->Add("hp", 12.0, 0);
  obj->Add("name", "ship", 0);
  RValue objValue = g_undefined;
  objValue.kind = VALUE_OBJECT;
  objValue.pObj = obj;
  obj->Add("inner", big, 0);

  // The ids come from value records, as the debugger would read them from any view.
  const auto idOf = [](const RValue& v) { return Debug_ReferenceId(&v); };
  // The ids are taken once. Asking again for the same array returns the same id.
  const uint64_t bigId = idOf(big), smallId = idOf(small), objId = idOf(objValue);
  EXPECT_NE(bigId, smallId);
  EXPECT_EQ(idOf(big), bigId) << "the same array keeps its id";
  // The raw address of the big array was never handed out as an id, so it must find nothing.
  const uint64_t forged = reinterpret_cast<uint64_t>(big.pRefArray);

  Writer arrays;
  // Five requests: big from row 10, big from -1, small from -1, big from row 12, and the forged id
  // from 0.
  arrays.U32(5).U64(bigId).S32(10).U64(bigId).S32(-1).U64(smallId).S32(-1).U64(bigId).S32(12).U64(forged).S32(0);
  ReplyReader r = Ask(fd, Packet(eNC_Arrays, arrays.bytes()));
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Arrays));
  EXPECT_EQ(r.U32(), 5u);
  struct Rows {
    uint64_t id;
    uint32_t rows, first, sent;
  };
  // Big from row 10 sends rows 10 and 11. Big from -1 sends none. Small from -1 sends all 3. Big
  // from 12 is past the last row, so it sends none with first set to 0. The forged id reports 0
  // rows.
  for (const Rows& expected : {Rows{bigId, 12, 10, 2}, Rows{bigId, 12, 0, 0}, Rows{smallId, 3, 0, 3},
                               Rows{bigId, 12, 0, 0}, Rows{forged, 0, 0, 0}}) {
    EXPECT_EQ(r.U64(), expected.id);
    EXPECT_EQ(r.U32(), expected.rows);
    EXPECT_EQ(r.U32(), expected.first);
    ASSERT_EQ(r.U32(), expected.sent);
    for (uint32_t row = expected.first; row < expected.first + expected.sent; ++row) {
      const uint32_t length = r.U32();
      if (expected.id == bigId) {
        ASSERT_EQ(length, row % 3 + 1);
        // The first entry of each big row is row * 10.
        EXPECT_EQ(Reals(r, length)[0], row * 10);
      } else {
        ASSERT_EQ(length, row == 1 ? 0u : 1u) << "an empty row is sent with length 0";
        Reals(r, length);
      }
    }
  }
  EXPECT_EQ(r.Left(), 0u);

  // The second id, objId + 1000, was never issued. It is answered with its id and a 0.
  ReplyReader o = Ask(fd, Packet(eNC_ScriptObjects, Writer().U32(2).U64(objId).U64(objId + 1000).bytes()));
  EXPECT_EQ(o.U32(), static_cast<uint32_t>(eNC_ScriptObjects));
  EXPECT_EQ(o.U32(), 2u);
  EXPECT_EQ(o.U64(), objId);
  // A found object is marked 1 and followed by its member count and then a name, a kind and a
  // value for each member.
  EXPECT_EQ(o.U32(), 1u);
  ASSERT_EQ(o.U32(), 3u);
  std::map<std::string, std::string> seen;
  for (int i = 0; i < 3; ++i) {
    const std::string name = o.Text();
    const uint32_t kind = o.U32();
    if (kind == VALUE_REAL) seen[name] = std::to_string(o.F64());
    if (kind == VALUE_STRING) seen[name] = o.Text();
    // A nested array is sent as an id, and it is the same id the big array was given earlier.
    if (kind == VALUE_ARRAY) seen[name] = o.U64() == bigId ? "the big array" : "another array";
  }
  EXPECT_EQ(seen, (std::map<std::string, std::string>{
                      {"hp", std::to_string(12.0)}, {"name", "ship"}, {"inner", "the big array"}}));
  EXPECT_EQ(o.U64(), objId + 1000);
  EXPECT_EQ(o.U32(), 0u);

  // Freed since: the array's last reference and the object's registration go.
  FREE_RValue(&small);
  // Freeing small drops the array's last reference, and unregistering removes the object. Both of
  // their earlier ids must now find nothing.
  UnregisterObject(obj);
  ReplyReader gone = Ask(fd, Packet(eNC_Arrays, Writer().U32(1).U64(smallId).S32(0).bytes()));
  gone.U32();
  gone.U32();
  EXPECT_EQ(gone.U64(), smallId);
  // A freed array is answered like a forged one: 0 rows, first 0 and 0 sent.
  EXPECT_EQ(gone.U32(), 0u);
  EXPECT_EQ(gone.U32(), 0u);
  EXPECT_EQ(gone.U32(), 0u);
  ReplyReader collected = Ask(fd, Packet(eNC_ScriptObjects, Writer().U32(1).U64(objId).bytes()));
  collected.U32();
  collected.U32();
  EXPECT_EQ(collected.U64(), objId);
  EXPECT_EQ(collected.U32(), 0u);
  // The object is no longer registered, so freeing the big array here is left to the test.
  FREE_RValue(&big);
}

TEST_F(DebuggerTest, InstanceRecordsHoldTheBuiltInsThePhysicsBlockAndOwnVariables) {
  // The built-in variables are provided before the server starts, since the instance record reads
  // them.
  Runner_ProvideBuiltinVariables();
  Physics_ProvideBuiltinVariables();
  INITIALIZE_Variable_BuiltIn();
  const int fd = Connect(StartServer());
  // The instance has id 100123 and sits at (10, 20). Its fourth argument, 4, comes back as the
  // record's second word.
  auto* inst = new CInstance(10.0f, 20.0f, 100123, 4, false);
  // The instance is put in the id map so that the request for 100123 can find it.
  CInstance::ms_ID2Instance.Insert(inst->i_id, inst);
  // Alarm 3 is set to 45 and appears at words[22 + 3]. Alarms that are off come back as all ones.
  inst->SetTimer(3, 45);
  inst->Add("score", 5.0, 0);
  // The instance's own variables are sent with 100000 added to their slot.
  const int scoreSlot = Code_Variable_Find_Slot_From_Name(inst, "score");
  // A box left over from an earlier position: it is recomputed before it is sent.
  inst->i_bbox = InstanceBBox{-999, -999, -999, -999};
  // The dirty flag makes sending recompute the box, so the -999 values must not reach the reply.
  inst->m_InstFlags |= INSTANCE_FLAG_BBOX_DIRTY;

  // Two ids are requested: the instance, and 7, which does not exist. Each id is followed by 1 and
  // its record when found, or by 0 when not.
  ReplyReader r = Ask(fd, Packet(eNC_Instances, Writer().U32(2).U32(100123).U32(7).bytes()));
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Instances));
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.U32(), 100123u);
  ASSERT_EQ(r.U32(), 1u);
  // 22 fields, 12 alarms, 22 path to sprite fields, 18 physics fields, 5 timeline fields and the layer.
  std::vector<uint32_t> words;
  // The record is 80 words: 22 + 12 + 22 + 18 + 5 + 1. The alarms take words 22 to 33, the path
  // words begin at 34, the physics block takes 56 to 73, the timeline block 74 to 78, and the
  // layer is word 79.
  for (int i = 0; i < 80; ++i) words.push_back(r.U32());
  const auto f32 = [&](int at) {
    float f;
    std::memcpy(&f, &words[static_cast<size_t>(at)], 4);
    return f;
  };
  EXPECT_EQ(words[0], 100123u);
  EXPECT_EQ(words[1], 4u);
  EXPECT_EQ(f32(2), 10.0f);
  EXPECT_EQ(f32(3), 20.0f);
  EXPECT_EQ(words[13], 0xFFFFFFFFu) << "no sprite";
  EXPECT_EQ(words[22 + 3], 45u);
  EXPECT_EQ(words[22 + 0], 0xFFFFFFFFu) << "an alarm that is off";
  EXPECT_EQ(words[34], 0xFFFFFFFFu) << "no path";
  // The flag was cleared, and words 48 to 51 hold the recomputed box in the order top, bottom,
  // left, right.
  EXPECT_FALSE(inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY);
  EXPECT_EQ(static_cast<int32_t>(words[48]), inst->i_bbox.top);
  EXPECT_EQ(static_cast<int32_t>(words[49]), inst->i_bbox.bottom);
  EXPECT_EQ(static_cast<int32_t>(words[50]), inst->i_bbox.left);
  EXPECT_EQ(static_cast<int32_t>(words[51]), inst->i_bbox.right);
  EXPECT_NE(inst->i_bbox.left, -999);
  for (int i = 56; i < 74; ++i) EXPECT_EQ(words[static_cast<size_t>(i)], 0u) << "physics field " << i - 56;
  EXPECT_EQ(words[74], 0xFFFFFFFFu) << "no timeline";
  EXPECT_EQ(f32(76), -1.0f);
  EXPECT_EQ(f32(77), -1.0f);
  EXPECT_EQ(r.U32(), 1u);
  // The reply has one own variable, sent as 100000 plus its slot, followed by its value record.
  EXPECT_EQ(r.S32(), 100000 + scoreSlot);
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(VALUE_REAL));
  EXPECT_EQ(r.F64(), 5.0);
  EXPECT_EQ(r.U32(), 7u);
  EXPECT_EQ(r.U32(), 0u) << "no such instance";
  EXPECT_EQ(r.Left(), 0u);
  // The instance is removed from the id map before it is deleted, so the map never holds a freed
  // pointer.
  CInstance::ms_ID2Instance.Delete(inst->i_id);
  delete inst;
}

// Command 19 holding a ping and an update, running and held: one reply with both payloads; the update sends
// the realtime state while running and the runtime state while held; a global's name goes once.
TEST_F(DebuggerTest, UpdateSendsTheRealtimeAndRuntimeStates) {
  ConsoleRecording consoles;
  const int fd = Connect(StartServer());
  // The global "lives" holds 3. Its name is sent only in the first update that lists it.
  g_pGlobal->Add("lives", 3.0, 0);
  const int livesSlot = Code_Variable_Find_Slot_From_Name(g_pGlobal, "lives");
  // The static lets the lambda without captures below reach the instance. The saved source is put
  // back at the end.
  static CInstance* s_inst = nullptr;
  s_inst = new CInstance(0.0f, 0.0f, 100007, 2, false);
  const VMInstanceSource saved = g_VMInstanceSource;
  g_VMInstanceSource.forEachActive = [](VMVisitInstance visit, void* context) { visit(s_inst, context); };
  // Slot 0 gets one list so the first structure count reads 1.
  DsTable_FindFree(thelists, listnumb);
  thelists.m_pSlots[0] = DsNew<CDS_List>();

  // A ping and an update with the given flags are sent in one list. The ping's payload is read
  // past and the reader is returned just after the update's command word.
  const auto askBoth = [&](int32_t flags) {
    Writer list;
    list.S32(2).S32(eNC_Ping).Bytes(PingArguments(5, 0)).S32(eNC_Update).S32(flags);
    ReplyReader r = Ask(fd, Packet(eNC_Several, list.bytes()));
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Several));
    EXPECT_EQ(r.U32(), 2u);
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Ping));
    r.U32();
    EXPECT_EQ(r.U32(), 5u) << "the ping's echo";
    for (uint32_t n = r.U32(); n > 0; --n) r.F32();
    r.S32();
    r.U32();
    r.U64();
    for (uint16_t n = r.U16(); n > 0; --n) {
      r.U16();
      r.Text();
    }
    r.Text();
    for (uint32_t n = r.U32(); n > 0; --n) r.U32();  // an empty profiler record
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Update));
    return r;
  };
  // The globals are sent as a count, the slot, the name text, or a 0 word once the name has been
  // sent, and then the value.
  const auto globals = [&](ReplyReader& r, bool nameSent) {
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.S32(), livesSlot);
    if (nameSent)
      EXPECT_EQ(r.Text(), "lives");
    else
      EXPECT_EQ(r.U32(), 0u) << "a name already sent";
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(VALUE_REAL));
    EXPECT_EQ(r.F64(), 3.0);
  };
  // Six structure counts (1 list, then five 0s), then the instance count, the instance's id, and
  // the 2 given to its constructor.
  const auto countsAndIds = [&](ReplyReader& r) {
    EXPECT_EQ(r.U32(), 1u) << "lists";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), 100007u);
    EXPECT_EQ(r.U32(), 2u);
  };

  // While running, the update starts with state 0 and sends the globals, the counts and the ids,
  // with nothing else after them.
  ReplyReader running = askBoth(1 | 8);
  EXPECT_EQ(running.U32(), 0u) << "running";
  globals(running, true);
  countsAndIds(running);
  EXPECT_EQ(running.Left(), 0u);
  EXPECT_NE(consoles.release.All().find("Sending global name: varind:" + std::to_string(livesSlot) + " name:lives\n"),
            std::string::npos);

  loopback::SendBytes(fd, Packet(eNC_Stop));
  ASSERT_TRUE(TickUntil([] { return Debug_IsStopped(); }));
  // While held, with all seven low flag bits set, the update adds a word, a 64-bit 0 and an
  // all-ones code reference, since no code is running. The global's name is not sent again.
  ReplyReader held = askBoth(0x7F);
  EXPECT_EQ(held.U32(), 1u) << "held";
  held.U32();
  EXPECT_EQ(held.U64(), 0u);
  EXPECT_EQ(held.U64(), ~uint64_t{0}) << "no code is running";
  globals(held, false);
  EXPECT_EQ(held.Text(), "");
  countsAndIds(held);
  EXPECT_EQ(held.U32(), 0u) << "no render state source";
  EXPECT_EQ(held.U32(), 0u) << "no surface source";
  EXPECT_EQ(held.Text(), "") << "no error waiting";
  EXPECT_EQ(held.Left(), 0u);

  // With flags 0 and the game still held, only the state header is sent, and the globals count is
  // 0.
  ReplyReader bare = Ask(fd, Packet(eNC_Update, Writer().S32(0).bytes()));
  bare.U32();
  EXPECT_EQ(bare.U32(), 1u);
  bare.U32();
  bare.U64();
  bare.U64();
  EXPECT_EQ(bare.U32(), 0u) << "globals not asked for";
  // The instance source is restored before the instance is deleted, so nothing visits a freed
  // instance.
  g_VMInstanceSource = saved;
  delete s_inst;
}

// Held inside running code: the current place as a code reference, self and other, the locals, then the call
// stack with the current call's arguments, the script call inside the context and the outer context.
TEST_F(DebuggerTest, RuntimeStateOfRunningCodeSendsItsPlaceLocalsAndOuterContexts) {
  const int fd = Connect(StartServer());
  Assembler a;
  a.push_f64(1);
  a.push_f64(2);
  // The code block has no source and no line info. It only gives the contexts a valid start for
  // their offsets.
  CCode* code = ListedCode(a, "", {});
  auto* inst = new CInstance(0.0f, 0.0f, 100050, 1, false);
  // The locals hold tmp = 4 and are sent with 200000 added to their slot.
  QJObjectBase* locals = QJObjectBase::Alloc(0, VALUE_UNSET, false);
  locals->Add("tmp", 4.0, 0);
  const int tmpSlot = Code_Variable_Find_Slot_From_Name(locals, "tmp");
  RValue args[2] = {Real(5), Real(6)};
  // The outer context is at offset 0, with self and other both the instance. Its argCount of 1
  // exposes only the first argument, 5.
  VMExec outer;
  outer.code = code->m_pVM->start;
  outer.instrOffset = 0;
  outer.self = outer.other = inst;
  outer.args = args;
  outer.argCount = 1;
  // The inner context is at offset 12, with self set and other left empty, so other is sent as all
  // ones. It has the locals and both arguments, 5 and 6.
  VMExec inner;
  inner.parent = &outer;
  inner.code = code->m_pVM->start;
  inner.instrOffset = 12;
  inner.self = inst;
  inner.locals = locals;
  inner.args = args;
  inner.argCount = 2;
  // One script call inside the inner context: its frame record holds the caller's place and argument.
  alignas(16) static uint8_t stack[512];
  inner.stackBase = stack;
  inner.stackSize = sizeof stack;
  const RValue callerArg = Real(9);
  std::memcpy(stack + 400, &callerArg, sizeof callerArg);
  VMFrame call{};
  call.savedPC = 12;
  call.savedArgCount = 1;
  // savedFrameOffset -1 marks this as the only script call inside the inner context.
  call.savedFrameOffset = -1;
  call.savedSelf = inst;
  call.savedBuffer = code->m_pVM;
  call.savedArgsOffset = static_cast<int32_t>(sizeof stack) - 400;
  VM_StoreFrame(stack + 200, call);
  inner.frame = stack + 200;
  // The restore object resets the current context even if an assertion returns early.
  g_pCurrentExec = &inner;
  struct Restore {
    ~Restore() { g_pCurrentExec = nullptr; }
  } restore;

  loopback::SendBytes(fd, Packet(eNC_Stop));
  ASSERT_TRUE(TickUntil([] { return Debug_IsStopped(); }));
  // Only two flag bits are sent. The self record is not part of the reply, and neither are the
  // globals.
  ReplyReader r = Ask(fd, Packet(eNC_Update, Writer().S32(16 | 64).bytes()));
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(eNC_Update));
  EXPECT_EQ(r.U32(), 1u);
  r.U32();
  EXPECT_EQ(r.U64(), 0u);
  // The current place is sent as a code reference, block 0 with offset 12, and then as a plain
  // offset word.
  EXPECT_EQ(r.U64(), 12u) << "code block 0, offset 12";
  EXPECT_EQ(r.U32(), 12u);
  EXPECT_EQ(r.U32(), 100050u) << "self";
  EXPECT_EQ(r.U32(), 0xFFFFFFFFu) << "no other";
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.S32(), 200000 + tmpSlot);
  EXPECT_EQ(Reals(r, 1), std::vector<double>{4});
  EXPECT_EQ(r.U32(), 0u) << "the self record was not asked for";
  // The current call's arguments are both values, because the inner context's argCount is 2.
  ASSERT_EQ(r.U32(), 2u) << "the current call's arguments";
  EXPECT_EQ(Reals(r, 2), (std::vector<double>{5, 6}));
  ASSERT_EQ(r.U32(), 2u) << "the call inside the inner context and the outer context";
  // Each frame: code reference, offset, self, other, one argument, and no locals.
  const auto frame = [&](uint32_t offset, uint32_t other, double arg) {
    EXPECT_EQ(r.U64(), offset) << "code block 0";
    EXPECT_EQ(r.U32(), offset);
    EXPECT_EQ(r.U32(), 100050u);
    EXPECT_EQ(r.U32(), other);
    ASSERT_EQ(r.U32(), 1u);
    EXPECT_EQ(Reals(r, 1), std::vector<double>{arg});
    EXPECT_EQ(r.U32(), 0u);
  };
  // The script call's frame has offset 12, no other and argument 9. The outer context follows with
  // offset 0, the instance as other and argument 5.
  frame(12, 0xFFFFFFFFu, 9);
  frame(0, 100050u, 5);
  EXPECT_EQ(r.U32(), 0u) << "globals not asked for";
  EXPECT_EQ(r.Text(), "");
  // The six structure counts are skipped. Three zero counts and an empty error text close the
  // reply.
  for (int i = 0; i < 6; ++i) r.U32();
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.Text(), "");
  EXPECT_EQ(r.Left(), 0u);
  // g_pCurrentExec still points at the inner context here, and it is reset only when restore goes
  // out of scope.
  delete inst;
}
