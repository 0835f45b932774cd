// CStream and files of the save and bundle areas.
#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "support/file_areas.h"

namespace {

class StreamFile : public testing::Test {
 protected:
  // Reads m_Size bytes straight from the buffer and ignores the position.
  static std::string Content(const CStream& s) {
    return std::string(static_cast<const char*>(s.m_pData), static_cast<size_t>(s.m_Size));
  }

  FileAreas areas;
};

}  // namespace

TEST_F(StreamFile, LoadPrefersTheSaveAreaAndSkips) {
  areas.WriteBundle("data.bin", "bundle-bytes");
  CStream s(0);
  // Only the bundle copy exists yet, so the load finds that one.
  s.LoadFromFile("data.bin", 0);
  EXPECT_EQ(Content(s), "bundle-bytes");
  areas.WriteSave("data.bin", "save-bytes");
  s.SetPosition(3);
  // With both copies present the save copy wins, and skip 5 drops "save-" to leave "bytes".
  s.LoadFromFile("data.bin", 5);
  EXPECT_EQ(Content(s), "bytes");
  EXPECT_EQ(s.GetPosition(), 3);  // loading leaves the position
}

TEST_F(StreamFile, MissingFilesAndBadSkipsLeaveTheStreamEmpty) {
  areas.WriteSave("short", "abc");
  struct Case {
    const char* name;
    int skip;
  };
  // The cases are: no such file, a skip past the 3-byte file, a skip equal to its length that
  // leaves nothing, and a negative skip.
  for (Case c : {Case{"absent", 0}, Case{"short", 4}, Case{"short", 3}, Case{"short", -1}}) {
    // Starting with a 16-byte buffer lets the null-memory check show that a failed load releases
    // it.
    CStream s(16);
    s.LoadFromFile(c.name, c.skip);
    EXPECT_EQ(s.GetSize(), 0) << c.name << " " << c.skip;
    EXPECT_EQ(s.GetMemory(), nullptr) << c.name << " " << c.skip;
  }
}

TEST_F(StreamFile, SaveWritesTheFirstPositionBytes) {
  CStream s(0);
  s.WriteString("hello");  // 9 bytes in a 9-byte buffer
  s.WriteInteger(1);       // the buffer grows to 18
  s.SetPosition(9);
  const std::string path = areas.save() + "out.bin";
  // Position 9 limits the file to the 4-byte length and "hello", though the buffer holds 18 bytes
  // with an integer after them.
  s.SaveToFile(path.c_str());
  EXPECT_EQ(ReadFileBytes(path), std::string("\x05\0\0\0hello", 9));
  CStream empty(0);
  empty.SaveToFile((areas.save() + "none").c_str());  // no buffer: no file
  EXPECT_EQ(ReadFileBytes(areas.save() + "none"), "");
  s.SaveToFile((areas.save() + "missing-dir/x").c_str());  // cannot be created: nothing happens
}
