// The mapping database: parsing lines and values, blocks, the built-in text, look-up by GUID, writing lines
// back, and the start-up sources in their order of precedence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gamepad_fixture.h"
#include "support/file_areas.h"
#include "support/recording_console.h"

namespace {

// ToString hands back a new[] buffer that the caller owns; copying it into a std::string and
// freeing it here lets each test compare whole lines without leaking.
std::string Line(const SGamepadMapping& mapping) {
  char* text = mapping.ToString();
  std::string line = text;
  delete[] text;
  return line;
}

// Walks the database list from s_pGPDatabaseEntries through next, so it counts every loaded entry
// and gives 0 when the head is null.
int Count() {
  int n = 0;
  for (auto* m = SGamepadMapping::s_pGPDatabaseEntries; m != nullptr; m = m->next) ++n;
  return n;
}

// Passes the text's exact byte length, so the block is read without relying on a terminator; the
// result is the number of lines that loaded.
int Block(const std::string& text) {
  return SGamepadMapping::CreateFromFileAsString(text.data(), static_cast<int>(text.size()));
}

// Reads two hex digits per byte, e.g. "0300..." gives 0x03, 0x00; the string must hold at least 32
// hex digits.
std::vector<uint8_t> GuidBytes(const char* hex) {
  std::vector<uint8_t> bytes(16);
  for (int i = 0; i < 16; ++i) {
    bytes[i] = static_cast<uint8_t>(std::strtoul(std::string(hex + 2 * i, 2).c_str(), nullptr, 16));
  }
  return bytes;
}

using GamepadMapping = GamepadTest;

TEST_F(GamepadMapping, ALineGivesGuidNameBindingsAndPlatform) {
  // ToString writes the platform straight after the name and ahead of the bindings, although the
  // input line gave it last; a maps to bindings[0] and b to bindings[1].
  SGamepadMapping* m = SGamepadMapping::CreateFromString("abc,Pad,a:b0,b:b1,platform:Mac OS X,");
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->guid, "abc");
  EXPECT_STREQ(m->name, "Pad");
  EXPECT_EQ(m->platform, GAMEPAD_PLATFORM_MACOS);
  EXPECT_FALSE(m->inDatabase);
  EXPECT_EQ(m->bindings[0].kind, GAMEPAD_ENTRY_BUTTON);
  EXPECT_EQ(m->bindings[0].index, 0);
  EXPECT_EQ(m->bindings[1].kind, GAMEPAD_ENTRY_BUTTON);
  EXPECT_EQ(m->bindings[1].index, 1);
  // Every control the line does not name stays GAMEPAD_ENTRY_NONE; the streamed id shows which one
  // failed.
  for (int id = 2; id < GAMEPAD_CONTROL_COUNT; ++id) EXPECT_EQ(m->bindings[id].kind, GAMEPAD_ENTRY_NONE) << id;
  EXPECT_EQ(Line(*m), "abc,Pad,platform:Mac OS X,a:b0,b:b1,");
  delete m;
  // Without a platform field a mapping is this system's (linux).
  m = SGamepadMapping::CreateFromString("abc,Pad,a:b0");
  EXPECT_EQ(m->platform, GAMEPAD_PLATFORM_LINUX);
  delete m;
}

TEST_F(GamepadMapping, ValuesParseByKindSignAndPosition) {
  struct Case {
    const char* field;
    int id, kind, index, mask, flags;
  };
  // Each case names the control id its key maps to (lefty 17, dpdown 13, righty 19, dpup 12,
  // dpleft 14, leftx 16, back 20, start 9); keys match regardless of case, as LeftX and BACK show,
  // and hatMask stays -1 for anything but a hat.
  const Case cases[] = {
      {"lefty:-a1", 17, GAMEPAD_ENTRY_AXIS, 1, -1, GAMEPAD_ENTRY_NEGATIVE},
      {"dpdown:+a1", 13, GAMEPAD_ENTRY_AXIS, 1, -1, GAMEPAD_ENTRY_POSITIVE},
      {"righty:a3~", 19, GAMEPAD_ENTRY_AXIS, 3, -1, GAMEPAD_ENTRY_INVERTED},
      // '~' counts only two characters after the letter.
      {"righty:a10~", 19, GAMEPAD_ENTRY_AXIS, 10, -1, 0},
      {"dpup:h0.1", 12, GAMEPAD_ENTRY_HAT, 0, 1, 0},
      {"dpleft:h2.8", 14, GAMEPAD_ENTRY_HAT, 2, 8, 0},
      {"LeftX:a0", 16, GAMEPAD_ENTRY_AXIS, 0, -1, 0},
      {"BACK:b12", 20, GAMEPAD_ENTRY_BUTTON, 12, -1, 0},
      // Numbers beyond 32 bits are held, not overflowed.
      {"start:b99999999999999999999", 9, GAMEPAD_ENTRY_BUTTON, 2147483647, -1, 0},
  };
  for (const Case& c : cases) {
    // Every field is wrapped as guid "g", name "n" and a trailing comma, so only the binding
    // differs between cases.
    const std::string line = std::string("g,n,") + c.field + ",";
    SGamepadMapping* m = SGamepadMapping::CreateFromString(line.c_str());
    ASSERT_NE(m, nullptr) << c.field;
    const SGamepadEntry& e = m->bindings[c.id];
    EXPECT_EQ(e.kind, c.kind) << c.field;
    EXPECT_EQ(e.index, c.index) << c.field;
    EXPECT_EQ(e.hatMask, c.mask) << c.field;
    EXPECT_EQ(e.flags, c.flags) << c.field;
    delete m;
  }
}

TEST_F(GamepadMapping, SignsAndInversionAreNotWrittenBack) {
  SGamepadMapping* m = SGamepadMapping::CreateFromString("g,n,lefty:-a1,righty:a3~,dpup:h0.1,Platform:LINUX,");
  // Sign and inversion are parsed but not written: -a1 comes back as a1 and a3~ as a3;
  // "Platform:LINUX" is read regardless of case and written as "platform:linux"; bindings are
  // written in control-id order (dpup 12, lefty 17, righty 19), not input order.
  EXPECT_EQ(Line(*m), "g,n,platform:linux,dpup:h0.1,lefty:a1,righty:a3,");
  delete m;
}

TEST_F(GamepadMapping, BadValuesPrintTheirLineAndLeaveTheControlUnbound) {
  // Too short for a hat mask: skipped, nothing read past the value's end; "a~" has no room for '~' after a digit.
  for (const char* field : {"a:x3", "a:h0", "a:h0.", "a:", "a:+", "a:-"}) {
    // The recording is made per iteration, so each case sees only its own message.
    ConsoleRecording console;
    SGamepadMapping* m = SGamepadMapping::CreateFromString((std::string("g,n,") + field + ",").c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->bindings[0].kind, GAMEPAD_ENTRY_NONE) << field;
    EXPECT_EQ(m->bindings[0].index, -1) << field;
    const std::string value = std::strchr(field, ':') + 1;
    // An empty value prints nothing; any other bad value prints the fixed prefix followed by the
    // value, e.g. "h0." for "a:h0.".
    const std::string expected = value.empty() ? "" : "Unable to parse gamepad mapping value - " + value;
    EXPECT_EQ(console.debug.All(), expected) << field;
    delete m;
  }
  SGamepadEntry e;
  // A bare "a" still counts as an axis with no sign or inversion; only kind and flags are checked
  // here.
  e.FromString("a");
  EXPECT_EQ(e.kind, GAMEPAD_ENTRY_AXIS);
  EXPECT_EQ(e.flags, 0);
}

TEST_F(GamepadMapping, FieldsAfterOneWithoutAColonAreIgnored) {
  // Parsing stops at "junk", the first field without a colon, so a:b0 before it binds and b:b1
  // after it never does.
  SGamepadMapping* m = SGamepadMapping::CreateFromString("g,n,a:b0,junk,b:b1");
  EXPECT_EQ(m->bindings[0].kind, GAMEPAD_ENTRY_BUTTON);
  EXPECT_EQ(m->bindings[1].kind, GAMEPAD_ENTRY_NONE);
  delete m;
  // An unknown key is skipped without stopping the line, and the unknown platform name "plan9"
  // yields GAMEPAD_PLATFORM_WINDOWS; b:b1 after both is still bound.
  m = SGamepadMapping::CreateFromString("g,n,nothing:b0,platform:plan9,b:b1");
  EXPECT_EQ(m->platform, GAMEPAD_PLATFORM_WINDOWS);
  EXPECT_EQ(m->bindings[1].index, 1);
  delete m;
  // A line needs a field after its name: a GUID alone, a GUID and name, an empty string or a null
  // pointer all give nullptr.
  for (const char* text : {"abc,Pad", "abc", "", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(SGamepadMapping::CreateFromString(text), nullptr);
  }
}

TEST_F(GamepadMapping, BlocksSkipCommentsAndBlankLinesAndReportLinesThatDoNotParse) {
  ConsoleRecording console;
  // Lines are split on both \n and \r; the comment and blank lines are skipped silently, "abc,Pad"
  // fails with one message, and x1 and x2 load.
  EXPECT_EQ(Block("# comment\r\n\r\nabc,Pad\nx1,One,a:b0,\r\r\n\nx2,Two,a:b1"), 2);
  EXPECT_EQ(console.debug.messages, std::vector<std::string>{"Unable to parse mapping string - abc,Pad\n"});
  ASSERT_EQ(Count(), 2);
  // Newest first; the last line loads without a final line break.
  EXPECT_STREQ(SGamepadMapping::s_pGPDatabaseEntries->guid, "x2");
  EXPECT_TRUE(SGamepadMapping::s_pGPDatabaseEntries->inDatabase);
  // A null buffer or a zero length loads nothing and returns 0.
  EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(nullptr, 10), 0);
  EXPECT_EQ(SGamepadMapping::CreateFromFileAsString("x3,T,", 0), 0);
  // Only `length` bytes are read: the block needs no terminator.
  const char unterminated[] = {'x', '4', ',', 'F', ',', 'a', ':', 'b', '7'};
  EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(unterminated, sizeof unterminated), 1);
  EXPECT_EQ(SGamepadMapping::s_pGPDatabaseEntries->bindings[0].index, 7);
}

TEST_F(GamepadMapping, TheBuiltInTextHoldsItsRowsInOrder) {
  ConsoleRecording console;
  // The whole built-in text loads as 78 rows with no parse message, so each of its non-comment
  // lines parses.
  EXPECT_EQ(Block(g_GamepadBuiltinMappings), 78);
  EXPECT_EQ(console.debug.All(), "");
  std::vector<std::string> lines;
  // The list is newest first, so inserting each entry at the front rebuilds the text's own order:
  // lines.front() is its first row.
  for (auto* m = SGamepadMapping::s_pGPDatabaseEntries; m != nullptr; m = m->next) {
    EXPECT_EQ(m->platform, GAMEPAD_PLATFORM_MACOS) << m->name;
    EXPECT_EQ(std::strlen(m->guid), 32u) << m->name;
    lines.insert(lines.begin(), std::string(m->guid) + " " + m->name);
  }
  EXPECT_EQ(lines.front(), "03000000022000000090000001000000 8Bitdo NES30 Pro");
  EXPECT_EQ(lines[32], "03000000d8140000cecf000000000000 MC Cthulhu");
  EXPECT_EQ(lines.back(), "030000007e0500000920000001000000 Nintendo Switch Pro Controller");
  const std::string text = g_GamepadBuiltinMappings;
  // The text begins with these two comment lines, which the loader skips.
  EXPECT_EQ(text.rfind("# Windows - DINPUT\n# OS X\n", 0), 0u);
  // These rows are matched verbatim; empty values such as "leftx:" print nothing, as the quiet
  // console above confirms.
  for (const char* row : {
           "03000000a00500003232000008010000,8Bitdo Zero GamePad,a:b0,b:b1,back:b10,dpdown:+a1,dpleft:-a0,"
           "dpright:+a0,dpup:-a1,leftshoulder:b6,rightshoulder:b7,start:b11,x:b3,y:b4,platform:Mac OS X,\n",
           "03000000d8140000cecf000000000000,MC Cthulhu,platform:Mac OS X,leftx:,lefty:,rightx:,righty:,"
           "lefttrigger:b6,a:b1,b:b2,y:b3,x:b0,start:b9,back:b8,leftshoulder:b4,rightshoulder:b5,dpup:h0.1,"
           "dpleft:h0.8,dpdown:h0.4,dpright:h0.2,righttrigger:b7,\n"}) {
    EXPECT_NE(text.find(row), std::string::npos) << row;
  }
}

TEST_F(GamepadMapping, LookUpTracesTheSearchAndTheNewestMappingOfThisPlatformWins) {
  Block(g_GamepadBuiltinMappings);
  const auto bytes = GuidBytes("03000000022000000090000001000000");
  {
    // The built-in rows are for another platform: they never match here.
    ConsoleRecording console;
    EXPECT_EQ(SGamepadMapping::FindFromGUID(bytes.data()), nullptr);
    // The search prints one line naming the GUID and platform, then one per entry checked: 1 + 78
    // = 79, starting with the newest entry, the text's last row.
    ASSERT_EQ(console.debug.messages.size(), 79u);
    EXPECT_EQ(console.debug.messages[0], "checking for mapping for 03000000022000000090000001000000 on 6\n");
    EXPECT_EQ(console.debug.messages[1], "checking against os=1, guid=030000007e0500000920000001000000\n");
  }
  // Both rows match this platform, "linux" and "Linux" alike; "New" is at the head and so is found
  // before "Old".
  Block("03000000022000000090000001000000,Old,a:b0,platform:linux,\n"
        "03000000022000000090000001000000,New,a:b5,platform:Linux,\n");
  ConsoleRecording console;
  SGamepadMapping* found = SGamepadMapping::FindFromGUID(GuidBytes("03000000022000000090000001000000").data());
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->name, "New");
  // The GUID is compared without regard to case.
  Block("0300000002200000009000000100000A,Upper,platform:linux");
  EXPECT_STREQ(SGamepadMapping::FindFromGUID(GuidBytes("0300000002200000009000000100000a").data())->name, "Upper");
}

TEST_F(GamepadMapping, StartUpLoadsTheBuiltInTextThenTheFileThenTheVariable) {
  FileAreas areas;
  // The bundle and save areas hold files of the same name; the count below (2 file rows, not 3)
  // shows only the save-area copy is loaded.
  areas.WriteBundle("gamecontrollerdb.txt", "bundle,FromBundle,a:b0,platform:linux\n");
  areas.WriteSave("gamecontrollerdb.txt", "# save area first\nf1,FromFile,a:b1,platform:linux\nf2,Second,b:b2\n");
  setenv("SDL_GAMECONTROLLERCONFIG", "env,FromVariable,x:b3,platform:linux,\nnot,a second line", 1);
  // Built-in text, then file, then variable, each prepending, so the variable's entry ends at the
  // head.
  GamepadMappings_LoadAtStartup();
  // Unset at once so the variable does not reach later tests.
  unsetenv("SDL_GAMECONTROLLERCONFIG");
  ASSERT_EQ(Count(), 78 + 2 + 1);
  const SGamepadMapping* m = SGamepadMapping::s_pGPDatabaseEntries;
  // The variable's whole value is one line: its line break is part of the last field.
  EXPECT_STREQ(m->guid, "env");
  EXPECT_STREQ(m->next->guid, "f2");
  EXPECT_STREQ(m->next->next->guid, "f1");
  // Below the file rows come the built-in rows, newest first, starting with the text's last row.
  EXPECT_STREQ(m->next->next->next->name, "Nintendo Switch Pro Controller");
  // A missing file loads nothing and returns 0.
  EXPECT_EQ(SGamepadMapping::CreateFromFile("missing.txt"), 0);
}

TEST_F(GamepadMapping, StartUpWithoutFileOrVariableAddsOnlyTheBuiltInRowsAndPrintsNothing) {
  FileAreas areas;
  unsetenv("SDL_GAMECONTROLLERCONFIG");
  ConsoleRecording console;
  GamepadMappings_LoadAtStartup();
  EXPECT_EQ(Count(), 78);
  EXPECT_EQ(console.debug.All(), "");
  // With no save-area copy the bundle file is read: both lines load, the second without a final
  // line break.
  areas.WriteBundle("pads.txt", "b1,Bundle,a:b0\nb2,Bundle,a:b0");
  EXPECT_EQ(SGamepadMapping::CreateFromFile("pads.txt"), 2);
}

}  // namespace
