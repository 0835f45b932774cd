// Every built-in that saves a file for a game goes through the safe writer: a save that fails (a full disk,
// a folder that is a file) leaves the old file exactly as it was and no temporary file behind; a save that
// works replaces the file with a new one.
#include "core/safe_file_writer.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/stream.h"
#include "data/buffer_table.h"
#include "data/buffer_functions.h"
#include "data/file_functions.h"
#include "data/file_slots.h"
#include "data/file_system_functions.h"
#include "data/ini_file.h"
#include "data/ini_functions.h"
#include "data/json_test_support.h"
#include "data/secure_map.h"
#include "core/device_id.h"
#include "support/file_areas.h"
#include "support/recording_console.h"

namespace {

constexpr const char* kOld = "0123456789";
constexpr size_t kNewSize = 100000;
// The largest file the child process may write while it saves kNewSize bytes.
constexpr rlim_t kSizeLimit = 50000;

// The bytes every save writes: letters only, so that no format changes them.
std::string NewBytes() {
  std::string bytes(kNewSize, 'a');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

RValue S(const std::string& text) { return MakeString(text.c_str()); }
RValue R(double v) { return MakeReal(v); }

// Calls a built-in and gives its real result (-999 when it set none).
double Invoke(BuiltinRoutine routine, std::initializer_list<RValue> values) {
  ArgList args(values);
  RValue result = CallBuiltin(routine, args);
  const double v = KindOf(&result) == VALUE_REAL ? result.val : -999;
  FREE_RValue(&result);
  return v;
}

// The same for a registered function found by name.
double Invoke(const char* name, std::initializer_list<RValue> values) {
  return Invoke(RegisteredRoutine(name), values);
}

// One saving built-in: `save` writes `bytes` under the save-area name and gives what the built-in's own
// result says (true where it has none); `expected` is the file a successful save leaves.
struct SaveCase {
  const char* label;
  std::function<bool(const FileAreas&, const std::string& name, const std::string& bytes)> save;
  std::function<std::string(const std::string& bytes)> expected;
};

std::string Same(const std::string& bytes) { return bytes; }

// A new map holding the bytes under the key "k".
int MapWith(const std::string& bytes) {
  DS_AutoMutex lock;
  const int map = FindFreeDsMapIndex();
  themaps.m_pSlots[map] = DsNew<CDS_Map>();
  RValue key = Str("k");
  RValue value = Str(bytes.c_str());
  DsMap_Get(map)->Add(&key, &value);
  FREE_RValue(&key);
  FREE_RValue(&value);
  return map;
}

std::string SecureText(const std::string& bytes) {
  const int map = MapWith(bytes);
  int length = 0;
  char* text = SecureMap_Text(map, &length);
  std::string copy(text, static_cast<size_t>(length));
  MemoryManager::Free(text);
  DsMap_Destroy(map);
  return copy;
}

const std::vector<SaveCase>& Cases() {
  static const std::vector<SaveCase> cases = {
      {"ini_close",
       [](const FileAreas&, const std::string& name, const std::string& bytes) {
         Invoke(F_IniOpen, {S(name)});
         Invoke(F_IniWriteString, {S("s"), S("k"), S(bytes)});
         Invoke(F_IniClose, {});
         return true;
       },
       [](const std::string& bytes) { return "[s]\r\nk=\"" + bytes + "\"\r\n"; }},
      {"file_text_close",
       [](const FileAreas&, const std::string& name, const std::string& bytes) {
         const double file = Invoke(F_FileTextOpenWrite, {S(name)});
         Invoke(F_FileTextWriteString, {R(file), S(bytes)});
         Invoke(F_FileTextClose, {R(file)});
         return true;
       },
       Same},
      {"buffer_save",
       [](const FileAreas&, const std::string& name, const std::string& bytes) {
         const int buffer = CreateBuffer(static_cast<int>(bytes.size()), eBuffer_Grow, 1);
         std::memcpy(GetIBuffer(buffer)->m_pData, bytes.data(), bytes.size());
         Invoke("buffer_save", {R(buffer), S(name)});
         FreeIBuffer(buffer);
         return true;
       },
       Same},
      {"ds_map_secure_save",
       [](const FileAreas&, const std::string& name, const std::string& bytes) {
         const int map = MapWith(bytes);
         Invoke(F_DsMapSecureSave, {R(map), S(name)});
         DsMap_Destroy(map);
         return true;
       },
       SecureText},
      {"file_copy",
       [](const FileAreas&, const std::string& name, const std::string&) {
         return Invoke(F_FileCopy, {S("source.bin"), S(name)}) == 0;  // the fixture wrote the source
       },
       Same},
      {"stream_save",  // CStream::SaveToFile names files by full path
       [](const FileAreas& areas, const std::string& name, const std::string& bytes) {
         CStream stream(0);
         stream.Write(bytes.data(), static_cast<int>(bytes.size()));
         stream.SaveToFile((areas.save() + name).c_str());
         return true;
       },
       Same},
      {"file_write_string",  // the oldest family names files by full path
       [](const FileAreas& areas, const std::string& name, const std::string& bytes) {
         Invoke(F_FileOpenWrite, {S(areas.save() + name)});
         Invoke(F_FileWriteString, {S(bytes)});
         Invoke(F_FileClose, {});
         return true;
       },
       Same},
  };
  return cases;
}

// The names in a folder (without "." and "..").
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
    }
    closedir(dir);
  }
  return names;
}

ino_t InodeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class SafeSave : public DsWorld {
 protected:
  void SetUp() override {
    DsWorld::SetUp();
    SetUDIDOverride("0123456789abcdef0123456789abcdef01234567");
    InitBufferFunctions();
    InitBinFiles();
    InitTextFiles();
    areas.WriteSave("source.bin", NewBytes());  // file_copy's source
  }
  void TearDown() override {
    FINALIZE_Function_File();
    SetUDIDOverride(nullptr);
    FreeAllBuffers();
    DsWorld::TearDown();
  }

  // Runs the case's save with the old file in place and checks that the save failed as a save must: the
  // built-in gave its failure result (where it has one) and the debug console named the file.
  static void ExpectFailedSave(const FileAreas& areas, const SaveCase& c, const std::string& name) {
    ConsoleRecording console;
    const bool reported = c.save(areas, name, NewBytes());
    if (std::strcmp(c.label, "file_copy") == 0) {
      EXPECT_FALSE(reported);
    }
    EXPECT_NE(console.debug.All().find("Unable to save " + areas.save() + name), std::string::npos) << console.debug.All();
  }

  FileAreas areas;
};

}  // namespace

TEST_F(SafeSave, AFullDiskLeavesTheOldFileAndNoTemporaryFile) {
  for (const SaveCase& c : Cases()) {
    SCOPED_TRACE(c.label);
    const std::string name = std::string(c.label) + ".dat";
    areas.WriteSave(name, kOld);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Writes past the limit fail with EFBIG instead of ending the process.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{kSizeLimit, kSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
      ExpectFailedSave(areas, c, name);
      _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the saving child did not exit normally";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail as expected (see the child's output)";
    EXPECT_EQ(areas.ReadSave(name), kOld);
    EXPECT_EQ(Names(areas.save()), (std::set<std::string>{name, "source.bin"}));
    unlink((areas.save() + name).c_str());
  }
}

TEST_F(SafeSave, AFolderThatIsAFileFailsCleanly) {
  areas.WriteSave("blocker", kOld);
  for (const SaveCase& c : Cases()) {
    SCOPED_TRACE(c.label);
    ExpectFailedSave(areas, c, "blocker/" + std::string(c.label) + ".dat");
    EXPECT_EQ(areas.ReadSave("blocker"), kOld);
    EXPECT_EQ(Names(areas.save()), (std::set<std::string>{"blocker", "source.bin"}));
  }
}

TEST_F(SafeSave, ASaveReplacesTheFileWithANewOneThatReadsBack) {
  const std::string bytes = NewBytes();
  for (const SaveCase& c : Cases()) {
    SCOPED_TRACE(c.label);
    const std::string name = std::string(c.label) + ".dat";
    areas.WriteSave(name, kOld);
    ASSERT_EQ(chmod((areas.save() + name).c_str(), 0640), 0);
    const ino_t before = InodeOf(areas.save() + name);
    ConsoleRecording console;
    EXPECT_TRUE(c.save(areas, name, bytes));
    EXPECT_EQ(console.debug.All(), "");
    EXPECT_NE(InodeOf(areas.save() + name), before);
    EXPECT_TRUE(areas.ReadSave(name) == c.expected(bytes)) << "the saved file differs";
    struct stat st;
    ASSERT_EQ(stat((areas.save() + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);  // the replaced file's permissions carry over
  }
  EXPECT_EQ(Names(areas.save()).size(), Cases().size() + 1);  // the saves and the copy's source, nothing else
}

bool IsLinkTo(const std::string& path, const std::string& target) {
  char text[4096];
  const ssize_t n = readlink(path.c_str(), text, sizeof text);
  return n >= 0 && std::string(text, static_cast<size_t>(n)) == target;
}

TEST_F(SafeSave, ASaveThroughASymbolicLinkWritesItsTargetAndKeepsTheLink) {
  const std::string bytes = NewBytes();
  ASSERT_EQ(mkdir((areas.save() + "real").c_str(), 0755), 0);
  for (const SaveCase& c : Cases()) {
    SCOPED_TRACE(c.label);
    const std::string name = std::string(c.label) + ".dat";
    const std::string target = "real/" + name;
    areas.WriteSave(target, kOld);
    ASSERT_EQ(symlink(target.c_str(), (areas.save() + name).c_str()), 0);
    ConsoleRecording console;
    EXPECT_TRUE(c.save(areas, name, bytes));
    EXPECT_EQ(console.debug.All(), "");
    EXPECT_TRUE(IsLinkTo(areas.save() + name, target));
    EXPECT_TRUE(areas.ReadSave(target) == c.expected(bytes)) << "the link's target differs";
  }
  // No temporary file is left beside the links or their targets.
  EXPECT_EQ(Names(areas.save()).size(), Cases().size() + 2);
  EXPECT_EQ(Names(areas.save() + "real").size(), Cases().size());
}

TEST(SafeFileWriter, LinksAreFollowedToTheirEndAndALoopFailsTheSave) {
  FileAreas areas;
  const std::string save = areas.save();
  ASSERT_EQ(symlink("link.txt", (save + "chain.txt").c_str()), 0);
  ASSERT_EQ(symlink("sub/data.txt", (save + "link.txt").c_str()), 0);  // dangling until the save makes it
  ASSERT_EQ(mkdir((save + "sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink((save + "abs-target.txt").c_str(), (save + "sub/abs.txt").c_str()), 0);
  ASSERT_EQ(symlink("loop-b", (save + "loop-a").c_str()), 0);
  ASSERT_EQ(symlink("loop-a", (save + "loop-b").c_str()), 0);

  EXPECT_TRUE(SafeFileWriter::Save((save + "chain.txt").c_str(), "one", 3));
  EXPECT_EQ(areas.ReadSave("sub/data.txt"), "one");
  EXPECT_TRUE(SafeFileWriter::Save((save + "sub/abs.txt").c_str(), "two", 3));
  EXPECT_EQ(areas.ReadSave("abs-target.txt"), "two");
  EXPECT_TRUE(IsLinkTo(save + "chain.txt", "link.txt"));
  EXPECT_TRUE(IsLinkTo(save + "link.txt", "sub/data.txt"));
  EXPECT_TRUE(IsLinkTo(save + "sub/abs.txt", save + "abs-target.txt"));

  ConsoleRecording console;
  EXPECT_FALSE(SafeFileWriter::Save((save + "loop-a").c_str(), "three", 5));
  EXPECT_NE(console.debug.All().find("Unable to save " + save + "loop-a: following the link failed: "),
            std::string::npos)
      << console.debug.All();
  EXPECT_TRUE(IsLinkTo(save + "loop-a", "loop-b"));
  EXPECT_TRUE(IsLinkTo(save + "loop-b", "loop-a"));
  EXPECT_EQ(Names(save), (std::set<std::string>{"abs-target.txt", "chain.txt", "link.txt", "loop-a", "loop-b",
                                                 "sub"}));
  EXPECT_EQ(Names(save + "sub"), (std::set<std::string>{"abs.txt", "data.txt"}));
}

TEST_F(SafeSave, AppendingKeepsWhatTheFileHeld) {
  areas.WriteSave("log.txt", "first\n");
  Invoke(F_FileOpenAppend, {S(areas.save() + "log.txt")});
  Invoke(F_FileWriteString, {S("second")});
  // Nothing reaches the file before it is closed.
  EXPECT_EQ(areas.ReadSave("log.txt"), "first\n");
  Invoke(F_FileClose, {});
  EXPECT_EQ(areas.ReadSave("log.txt"), "first\nsecond");

  const double file = Invoke(F_FileTextOpenAppend, {S("log.txt")});
  Invoke(F_FileTextWriteString, {R(file), S("!")});
  Invoke(F_FileTextClose, {R(file)});
  EXPECT_EQ(areas.ReadSave("log.txt"), "first\nsecond!");
}

TEST(SafeFileWriter, AnAbandonedSaveLeavesNothing) {
  FileAreas areas;
  areas.WriteSave("keep.txt", kOld);
  const std::string target = areas.save() + "keep.txt";
  {
    SafeFileWriter writer;
    ASSERT_TRUE(writer.Begin(target.c_str()));
    EXPECT_TRUE(writer.Write("new", 3));
    EXPECT_EQ(Names(areas.save()).size(), 2u);  // the target and the temporary file beside it
  }  // destroyed without Commit
  EXPECT_EQ(areas.ReadSave("keep.txt"), kOld);
  EXPECT_EQ(Names(areas.save()), std::set<std::string>{"keep.txt"});
}
