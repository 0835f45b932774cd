// Asynchronous buffer saves and loads through their script functions, the asynchronous pass and event 72,
// against a temporary bundle and save area.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "code/error.h"
#include "code/function_table.h"
#include "data/buffer.h"
#include "data/buffer_functions.h"
#include "data/buffer_table.h"
#include "data/file_system_functions.h"
#include "data/load_save.h"
#include "core/load_save_whitelist.h"
#include "runner/async/async_buffer.h"
#include "runner/async/async_dispatch.h"
#include "runner/async_test_world.h"
#include "runner/event/event_state.h"
#include "support/builtin_call.h"
#include "support/file_areas.h"
#include "support/recording_console.h"

namespace {

using Entries = std::map<std::string, std::string>;

// Fixture sharing one world: an instance of object 0 that has event 72, whose hook 0 appends the
// async_load map's entries to `events` each time the event runs, plus temporary bundle and save
// areas, recorded console output, and helpers that call the script built-ins by their registered
// names.
class AsyncBuffers : public ::testing::Test {
 protected:
  // Buffer and asynchronous buffer functions are registered after the table is finalized, so
  // RegisteredRoutine can find them. The instance is made before BuildLists so the event lists
  // include it. The hook copies the map's entries while the event runs rather than keeping the
  // map's index.
  void SetUp() override {
    FINALIZE_Code_Function();
    InitBufferFunctions();
    InitAsyncBufferFunctions();
    async.world.Make(100001, async.Object(0, {72}, 0));
    AsyncWorld::BuildLists();
    CompiledEvents::Hooks()[0] = [this](CInstance*, CInstance*) { events.push_back(MapEntries(g_HTTP_AsyncLoad)); };
  }
  // Clears groups and pending lists so no test sees another's requests, and resets suppression,
  // which RaisesSuppressed and the link test turn on.
  void TearDown() override {
    FINALIZE_AsyncBuffer();
    FINALIZE_Code_Function();
    g_fSuppressErrors = false;
  }

  // Returns the built-in's real result, or -999 for any other kind, so a non-real result can be
  // told apart from -1 or 0; the result is freed once its number is read.
  static double Call(const char* name, std::initializer_list<RValue> values) {
    ArgList args(values);
    RValue r = CallBuiltin(RegisteredRoutine(name), args);
    const double v = (r.kind & MASK_KIND_RVALUE) == VALUE_REAL ? r.val : -999;
    FREE_RValue(&r);
    return v;
  }
  // Arguments go in script order: buffer, file name, byte offset, byte count.
  static double Save(int buffer, const char* name, int offset, int size) {
    return Call("buffer_save_async", {MakeReal(buffer), MakeString(name), MakeReal(offset), MakeReal(size)});
  }
  static double Load(int buffer, const char* name, int offset, int size) {
    return Call("buffer_load_async", {MakeReal(buffer), MakeString(name), MakeReal(offset), MakeReal(size)});
  }
  static void Begin(const char* group) { Call("buffer_async_group_begin", {MakeString(group)}); }
  static double End() { return Call("buffer_async_group_end", {}); }
  static double Option(const char* option, RValue value) {
    return Call("buffer_async_group_option", {MakeString(option), value});
  }
  // A buffer of the kind holding the bytes.
  static int Buffer(const std::string& bytes, eBuffer_Format kind = eBuffer_Grow) {
    // The buffer is exactly as large as `bytes`, so Buffer("") gives a size-0 buffer that a load
    // has to grow.
    const int index = CreateBuffer(static_cast<int>(bytes.size()), kind, 1);
    std::memcpy(GetIBuffer(index)->m_pData, bytes.data(), bytes.size());
    return index;
  }
  // Reads `size` bytes from the start without checking the buffer's size, so callers keep `size`
  // within m_Size, as the assertion before a call does.
  static std::string Contents(int index, int size) {
    const IBuffer* b = GetIBuffer(index);
    return std::string(reinterpret_cast<const char*>(b->m_pData), static_cast<size_t>(size));
  }
  // The event map expected for request `id`: values carry the "r:" prefix of reals in MapEntries'
  // rendering, and error is 0 in every outcome used here.
  static Entries Outcome(int id, int status) {
    return Entries{{"id", "r:" + std::to_string(id)}, {"status", "r:" + std::to_string(status)}, {"error", "r:0"}};
  }
  // Runs `act` with errors suppressed from a clean error state: whether it raised a fatal error.
  static bool RaisesSuppressed(const std::function<void()>& act) {
    // Clearing first keeps an earlier error from counting; clearing again after reading lets later
    // checks start clean.
    INITIALIZE_Code_Error();
    g_fSuppressErrors = true;
    act();
    const bool raised = Code_Error_Occured;
    INITIALIZE_Code_Error();
    g_fSuppressErrors = false;
    return raised;
  }
  // Runs `act` where a fatal error's report reaches standard error, for death tests.
  static void Reported(const std::function<void()>& act) {
    // `act` runs inside EXPECT_EXIT's child process, so this flag and anything `act` changes never
    // reach the test's own process.
    g_fNoErrorWindow = false;
    act();
  }
  // An extended regular expression matching `text` literally.
  static std::string Literal(const std::string& text) {
    // Each regex metacharacter gets a backslash, e.g. "a.b?" becomes "a\.b\?"; the messages end in
    // '.', which would otherwise match any character.
    std::string out;
    for (char c : text) {
      if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
      out += c;
    }
    return out;
  }

  // Temporary bundle and save folders; the tests read and write files through these.
  FileAreas areas;
  // Records console output; tests match or clear `debug` messages.
  ConsoleRecording consoles;
  AsyncWorld async;
  // One entry per event 72 run, in the order the events ran.
  std::vector<Entries> events;
};

// Outside a group each save is its own request, numbered 0, 1, 2, and nothing is left in the group
// save list. The saved range is clipped to the buffer: offset -2 with size 4 covers bytes -2..1,
// so only bytes 0 and 1 ("ab") are written.
TEST_F(AsyncBuffers, SavesOutsideAGroupEachMakeARequestInTheDefaultFolder) {
  const int buffer = Buffer("abcdef", eBuffer_Fixed);
  const double first = Save(buffer, "one.bin", 0, 3);
  const double second = Save(buffer, "two.bin", 2, 100);  // only the part inside the buffer
  const double third = Save(buffer, "three.bin", -2, 4);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(third, 2);
  EXPECT_EQ(g_pAsyncSaveBuffers, nullptr);
  std::memset(GetIBuffer(buffer)->m_pData, 'z', 6);  // the bytes at the call are saved

  HandleAsyncEvents();
  ASSERT_EQ(events.size(), 3u);
  // Compared as a set, so the test does not depend on the order the three requests finish in.
  std::set<Entries> outcomes(events.begin(), events.end());
  EXPECT_EQ(outcomes, (std::set<Entries>{Outcome(0, 1), Outcome(1, 1), Outcome(2, 1)}));
  EXPECT_EQ(areas.ReadSave("default/one.bin"), "abc");
  EXPECT_EQ(areas.ReadSave("default/two.bin"), "cdef");
  EXPECT_EQ(areas.ReadSave("default/three.bin"), "ab");
  EXPECT_EQ(g_pHttpHead, nullptr);
}

// Inside a group, saves return -1 and are only queued. End returns the single request's id and
// resets both the group and g_AccountId to -1, which accountindex had set to 4.
TEST_F(AsyncBuffers, GroupSavesMakeOneRequestInTheGroupFolder) {
  const int buffer = Buffer("0123456789");
  Begin("g");
  EXPECT_EQ(Option("accountindex", MakeReal(4)), 0);
  EXPECT_EQ(g_AccountId, 4);
  EXPECT_EQ(Save(buffer, "a.bin", 0, 4), -1);
  EXPECT_EQ(Save(buffer, "b.bin", 5, 5), -1);
  HandleAsyncEvents();
  EXPECT_TRUE(events.empty());  // nothing starts before the group ends
  EXPECT_EQ(End(), 0);
  EXPECT_EQ(g_pAsyncGroup, nullptr);
  EXPECT_EQ(g_AccountId, -1);

  HandleAsyncEvents();
  EXPECT_EQ(events, (std::vector<Entries>{Outcome(0, 1)}));
  EXPECT_EQ(areas.ReadSave("g/a.bin"), "0123");
  EXPECT_EQ(areas.ReadSave("g/b.bin"), "56789");
}

// Both files exist in the bundle, so the group loads from it. Loading b.bin at offset 1 into the
// fixed "xyz" keeps the first byte: "xBB". The debug lines show the queued files checked in
// reverse order.
TEST_F(AsyncBuffers, ALoadGroupComesWhollyFromTheBundleOrNotAtAll) {
  areas.WriteBundle("a.bin", "AAAA");
  areas.WriteBundle("b.bin", "BB");
  areas.WriteSave("s.bin", "SS");
  const int first = Buffer("");
  const int second = Buffer("xyz", eBuffer_Fixed);
  Begin("g");
  Load(first, "a.bin", 0, -1);
  Load(second, "b.bin", 1, -1);
  EXPECT_EQ(End(), 0);
  EXPECT_NE(consoles.debug.All().find("LOAD: checking file b.bin\nLOAD: checking file a.bin\n"
                                      "LOAD: numFiles 2, numBundleFiles 2\n"),
            std::string::npos);
  HandleAsyncEvents();
  EXPECT_EQ(events, (std::vector<Entries>{Outcome(0, 1)}));
  EXPECT_EQ(Contents(first, 4), "AAAA");
  EXPECT_EQ(Contents(second, 3), "xBB");

  // Cleared so the later search finds only the mixed group's report: a.bin is in the bundle and
  // s.bin is not, giving 1 of 2.
  consoles.debug.messages.clear();
  // Set only by the suppressed run: EXPECT_EXIT's child process cannot change it here.
  double result = 0;
  auto mixed = [&] {
    Begin("g");
    Load(first, "a.bin", 0, -1);
    Load(first, "s.bin", 0, -1);
    result = End();
  };
  EXPECT_EXIT(Reported(mixed), testing::ExitedWithCode(1),
              Literal("Do not mix buffer loads from bundle and savedata in one group."));
  // With errors suppressed End still returns -1 and leaves no request and no pending load list.
  EXPECT_TRUE(RaisesSuppressed(mixed));
  EXPECT_EQ(result, -1);
  EXPECT_EQ(g_pHttpHead, nullptr);
  EXPECT_EQ(g_pAsyncLoadBuffers, nullptr);
  EXPECT_NE(consoles.debug.All().find("LOAD: numFiles 2, numBundleFiles 1\n"), std::string::npos);
}

// Each case drops the highest source the previous case had, so the text read shows which source
// wins: the group file ("default/name", since no group is open) in the save area, then in the
// bundle, then the plain name in the save area, then in the bundle.
TEST_F(AsyncBuffers, ALoadTriesTheGroupFileThenTheNameInTheSaveAreaThenTheBundle) {
  struct Case {
    bool saveGroup, bundleGroup, saveName, bundleName;
    const char* expected;  // null: nothing found
  };
  const Case cases[] = {
      {true, true, true, true, "save/group"},   {false, true, true, true, "bundle/group"},
      {false, false, true, true, "save/name"},  {false, false, false, true, "bundle/name"},
      {false, false, false, false, nullptr},
  };
  // Every Load is its own request and ids count from 0 in each test, so this counter matches the
  // id Load returns.
  int id = 0;
  for (const Case& c : cases) {
    // A new name per case keeps an earlier case's files out of the lookup.
    const std::string name = "f" + std::to_string(id) + ".bin";
    SCOPED_TRACE(name);
    if (c.saveGroup) areas.WriteSave("default/" + name, "save/group");
    if (c.bundleGroup) areas.WriteBundle("default/" + name, "bundle/group");
    if (c.saveName) areas.WriteSave(name, "save/name");
    if (c.bundleName) areas.WriteBundle(name, "bundle/name");
    const int buffer = Buffer("");
    events.clear();
    EXPECT_EQ(Load(buffer, name.c_str(), 0, -1), id);
    HandleAsyncEvents();
    EXPECT_EQ(events, (std::vector<Entries>{Outcome(id, c.expected != nullptr ? 1 : 0)}));
    if (c.expected != nullptr) {
      // Comparing all m_Size bytes checks that the empty buffer grew to exactly the file's length.
      EXPECT_EQ(Contents(buffer, GetIBuffer(buffer)->m_Size), c.expected);
    }
    ++id;
  }
}

// The 2-byte fixed buffer loaded at offset 1 ends with at least 7 bytes, "a" followed by the file.
// The pass delivers request 1, whose buffer was deleted, with status 0 before request 0.
TEST_F(AsyncBuffers, LoadDestinationGrowsOrIsLookedUpWhenTheFileIsRead) {
  areas.WriteSave("six.bin", "123456");
  const int small = Buffer("ab", eBuffer_Fixed);
  Load(small, "six.bin", 1, -1);
  const int gone = Buffer("cd", eBuffer_Fixed);
  Load(gone, "six.bin", 0, -1);
  Call("buffer_delete", {MakeReal(gone)});  // deleted before its request is processed: nothing is written
  HandleAsyncEvents();
  EXPECT_EQ(events, (std::vector<Entries>{Outcome(1, 0), Outcome(0, 1)}));
  ASSERT_GE(GetIBuffer(small)->m_Size, 7);
  EXPECT_EQ(Contents(small, 7), "a123456");
}

// Text and dialog options return 1; numeric options return 0 and keep the whole part, so 7.9 sets
// 7. An unknown option returns 0 and only logs.
TEST_F(AsyncBuffers, GroupOptions) {
  EXPECT_EQ(Option("subtitle", MakeString("Slot A")), 1);
  EXPECT_STREQ(g_SaveSubTitle, "Slot A");
  EXPECT_EQ(Option("slottitle", MakeString("Title")), 1);
  EXPECT_STREQ(g_SaveSlotTitle, "Title");
  EXPECT_EQ(Option("showdialog", MakeReal(0)), 1);
  EXPECT_FALSE(g_ShowSaveDialogs);
  // Each numeric option is paired with the global it sets.
  const struct {
    const char* option;
    int32_t* setting;
  } numbers[] = {{"savepadindex", &g_PadSaveIndex},
                 {"saveslotsize", &g_SaveSlotSize},
                 {"vita_outofspace_msg", &g_PSNOutofspaceMessage},
                 {"accountindex", &g_AccountId}};
  for (const auto& n : numbers) {
    EXPECT_EQ(Option(n.option, MakeReal(7.9)), 0) << n.option;
    EXPECT_EQ(*n.setting, 7) << n.option;
  }
  // The folder is whitelisted as its place in the save area.
  EXPECT_EQ(Option("temprloc", MakeString("temp")), 0);
  EXPECT_TRUE(IsDirectoryInWhitelist(g_pSaveWhitelist, (areas.save() + "temp/file").c_str()));
  EXPECT_EQ(Option("bogus", MakeReal(1)), 0);
  EXPECT_EQ(consoles.debug.All(), "unknown option bogus passed to F_BUFFER_Async_Group_Option\n");
}

// For "/", an absolute folder outside the area and a relative path climbing out of it, the option
// returns 0, logs, and leaves the whitelist null. The file built-ins and _GetSaveFileName then
// refuse the outside paths and the file keeps its text.
TEST_F(AsyncBuffers, TemprlocCannotOpenTheFileSystemToScripts) {
  // Whitelisting "/" or a folder outside the save area would let writes, file_delete and directory_destroy
  // reach any folder: such folders are not whitelisted.
  const std::string outside = areas.root() + "/elsewhere";
  FileAreas::Write(outside + "/victim.txt", "keep");
  for (const std::string& folder : {std::string("/"), outside, std::string("../../..")}) {
    consoles.debug.messages.clear();
    EXPECT_EQ(Option("temprloc", MakeString(folder.c_str())), 0);
    EXPECT_EQ(consoles.debug.All(), "temprloc: " + folder + " lies outside the save area and is ignored\n");
  }
  EXPECT_EQ(g_pSaveWhitelist, nullptr);
  ArgList victim{MakeString((outside + "/victim.txt").c_str())};
  RValue deleted = CallBuiltin(F_FileDelete, victim);
  EXPECT_EQ(deleted.val, 0);
  ArgList folder{MakeString(outside.c_str())};
  RValue destroyed = CallBuiltin(F_DirectoryDelete, folder);
  FREE_RValue(&destroyed);
  EXPECT_TRUE(LoadSave::_GetSaveFileName((outside + "/new.txt").c_str()).empty());
  EXPECT_EQ(ReadFileBytes(outside + "/victim.txt"), "keep");
}

// Each case runs twice: once in a death-test child to match the message, then suppressed in this
// process so `check` can see the state the error left. FINALIZE_AsyncBuffer clears any group and
// pending list between cases.
TEST_F(AsyncBuffers, MisuseRaisesTheFamilysErrors) {
  const int buffer = Buffer("abcd");
  struct Case {
    const char* message;
    std::function<void()> act;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"only one buffer group at a time", [] { Begin("g"); Begin("h"); },
       [] { EXPECT_STREQ(g_pAsyncGroup, "g"); }},
      {"Group name should not contain whitespace or slash characters.", [] { Begin("a b"); },
       [] { EXPECT_EQ(g_pAsyncGroup, nullptr); }},
      {"Group name should not contain whitespace or slash characters.", [] { Begin("a/b"); }, [] {}},
      {"Group name should not contain whitespace or slash characters.", [] { Begin("a\\b"); }, [] {}},
      {"Group name should not contain whitespace or slash characters.", [] { Begin("a\tb"); }, [] {}},
      {"no matching buffer_group_begin", [] { EXPECT_EQ(End(), -1); }, [] {}},
      {"no content in group to save", [] { Begin("g"); EXPECT_EQ(End(), -1); },
       [] { EXPECT_EQ(g_pAsyncGroup, nullptr); }},
      // A save while loads are pending is still queued; a load while saves are pending is not.
      {"mixing async save and loads in the same group",
       [buffer] { Begin("g"); Load(buffer, "x", 0, -1); Save(buffer, "y", 0, 4); },
       [] { EXPECT_NE(g_pAsyncSaveBuffers, nullptr); }},
      {"mixing async save and loads in the same group",
       [buffer] { Begin("g"); Save(buffer, "y", 0, 4); Load(buffer, "x", 0, -1); },
       [] { EXPECT_EQ(g_pAsyncLoadBuffers, nullptr); }},
      {"Illegal Buffer Index 99", [] { EXPECT_EQ(Save(99, "y", 0, 4), -1); },
       [] { EXPECT_EQ(g_pHttpHead, nullptr); }},
      {"Illegal Buffer Index 98", [] { EXPECT_EQ(Load(98, "x", 0, -1), -1); },
       [] { EXPECT_EQ(g_pHttpHead, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The child's changes are lost, so only the suppressed run that follows affects `check`.
    EXPECT_EXIT(Reported(c.act), testing::ExitedWithCode(1), Literal(c.message));
    EXPECT_TRUE(RaisesSuppressed(c.act));
    c.check();
    FINALIZE_AsyncBuffer();
  }
  // No case queued a request that reached event 72.
  EXPECT_TRUE(events.empty());
}

}  // namespace

// Two rounds run the same actions, with the link made before and after the option. Errors stay
// suppressed in both rounds. The lambdas call a built-in by routine rather than by name, with -999
// or "" for results of another kind.
TEST_F(AsyncBuffers, TemprlocKeepsItsPlaceInTheSaveArea) {
  // The temporary folder is whitelisted as its place in the save area. A link planted at that name (after the
  // option, or already before it) must not carry a save, a removal, a load, a search or a test out.
  const std::string outside = areas.root() + "/elsewhere/";
  const std::string tmp = areas.save() + "tmp";
  FileAreas::Write(outside + "secret.txt", "secret");
  FileAreas::Write(outside + "victim.txt", "keep");
  const int buffer = Buffer("new");
  g_fSuppressErrors = true;  // a refused buffer_load is a fatal error otherwise
  // The file built-ins, called as a script calls them: the real result, or the text result.
  const auto number = [](BuiltinRoutine routine, std::initializer_list<RValue> values) {
    ArgList args(values);
    RValue r = CallBuiltin(routine, args);
    const double v = (r.kind & MASK_KIND_RVALUE) == VALUE_REAL ? r.val : -999;
    FREE_RValue(&r);
    return v;
  };
  const auto text = [](BuiltinRoutine routine, std::initializer_list<RValue> values) {
    ArgList args(values);
    RValue r = CallBuiltin(routine, args);
    std::string s = (r.kind & MASK_KIND_RVALUE) == VALUE_STRING && r.pRefString != nullptr ? r.pRefString->get() : "";
    FREE_RValue(&r);
    return s;
  };
  const struct {
    const char* label;
    std::function<void()> act;
  } actions[] = {  // each checks its own result; the outside folder is checked after each
      {"buffer_save", [&] { Call("buffer_save", {MakeReal(buffer), MakeString("tmp/new.txt")}); }},
      {"buffer_save_async in the group tmp",
       [&] {
         Begin("tmp");
         Save(buffer, "async.txt", 0, 3);
         End();
         HandleAsyncEvents();
       }},
      {"file_delete", [&] { EXPECT_EQ(number(F_FileDelete, {MakeString("tmp/victim.txt")}), 0); }},
      {"buffer_load", [&] { EXPECT_EQ(Call("buffer_load", {MakeString("tmp/secret.txt")}), -1); }},
      {"file_exists", [&] { EXPECT_EQ(number(F_FileExists, {MakeString("tmp/secret.txt")}), 0); }},
      {"directory_exists", [&] { EXPECT_EQ(number(F_DirectoryExists, {MakeString("tmp")}), 0); }},
      {"file_find_first", [&] { EXPECT_EQ(text(F_FileFindFirst, {MakeString("tmp/*"), MakeReal(0)}), ""); }},
      {"file_copy",
       [&] { EXPECT_EQ(number(F_FileCopy, {MakeString("tmp/secret.txt"), MakeString("c.txt")}), -1); }},
      {"file_rename",
       [&] { EXPECT_EQ(number(F_FileRename, {MakeString("tmp/secret.txt"), MakeString("c.txt")}), -999); }},
      {"directory_create",
       [&] {
         EXPECT_EQ(number(F_DirectoryCreate, {MakeString("tmp/made")}), 0);
         EXPECT_FALSE(std::filesystem::exists(outside + "made"));
       }},
      {"directory_destroy", [&] { number(F_DirectoryDelete, {MakeString("tmp")}); }},
  };
  // Each round first forgets the earlier whitelist, removes the link (unlink simply fails when
  // there is none) and every file a refused action could have made, and rewrites the outside
  // files.
  for (const bool plantedFirst : {false, true}) {
    const std::string when = plantedFirst ? "link planted first: " : "link planted after: ";
    FreeWhiteLists();
    unlink(tmp.c_str());
    std::filesystem::remove(outside + "new.txt");  // each round starts as the first did
    std::filesystem::remove(outside + "async.txt");
    std::filesystem::remove(areas.save() + "c.txt");
    std::filesystem::remove(outside + "made");
    FileAreas::Write(outside + "victim.txt", "keep");
    FileAreas::Write(outside + "secret.txt", "secret");
    if (plantedFirst) {
      ASSERT_EQ(symlink(outside.c_str(), tmp.c_str()), 0);
    }
    Option("temprloc", MakeString("tmp"));
    if (!plantedFirst) {
      ASSERT_EQ(symlink(outside.c_str(), tmp.c_str()), 0);
    }
    for (const auto& a : actions) {
      SCOPED_TRACE(when + a.label);
      a.act();
      EXPECT_FALSE(std::filesystem::exists(outside + "new.txt"));
      EXPECT_FALSE(std::filesystem::exists(outside + "async.txt"));
      EXPECT_EQ(ReadFileBytes(outside + "victim.txt"), "keep");
      EXPECT_EQ(ReadFileBytes(outside + "secret.txt"), "secret");
    }
    // c.txt would appear only if file_copy or file_rename had read through the link.
    EXPECT_FALSE(areas.SaveHas("c.txt")) << when;
  }
  // A real folder at the name serves as before.
  unlink(tmp.c_str());
  // The whitelist from the last round still covers tmp, and with the link gone the save makes a
  // real tmp folder in the save area.
  Call("buffer_save", {MakeReal(buffer), MakeString("tmp/new.txt")});
  EXPECT_EQ(areas.ReadSave("tmp/new.txt"), "new");
}
