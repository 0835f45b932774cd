/*
 * Splits a command line into tokens and acts on the switches it recognises. ProcessCommandLine
 * resets the start-up and display flags, then calls GetNextCmd repeatedly. A token starting with
 * the player scheme sets the launch argument. A token equal to a switch name pulls that switch's
 * value tokens with further GetNextCmd calls and runs its action, and any other token is skipped.
 * Every token read, values included, is appended to g_CommandTokens, and g_CmdBuffer holds the
 * latest one.
 */
#include "runner/run/command_line.h"

#include <cstdlib>
#include <cstring>

#include "code/error.h"
#include "code/vm_flags.h"
#include "core/console.h"
#include "core/timing.h"
#include "gfx/graphics_perf.h"
#include "core/file_roots.h"
#include "physics/physics_world.h"
#include "runner/load/game_flags.h"
#include "runner/run/startup_flags.h"

std::string g_CmdBuffer;
std::vector<std::string> g_CommandTokens;

namespace {

// The console copies name their files through pointers they do not own.
std::string s_debugOutputFile;
std::string s_outputFile;

// Space, tab and newline fall in the range 1 to 32. Code 0 is not a separator because GetNextCmd
// treats it as the end of the text. Bytes of 128 and above are read as unsigned and never
// separate.
bool IsSeparator(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

// sizeof kPlayerScheme - 1 is 9, the scheme's length without its terminator.
constexpr const char kPlayerScheme[] = "twplayer:";

void PlayerLaunchArgument(std::string token) {
  if (!token.empty() && token.back() == '/') token.pop_back();
  const size_t skip = token.compare(0, 11, "twplayer://") == 0 ? 11 : sizeof kPlayerScheme - 1;
  g_pPlayerLaunchArg = token.size() > skip ? token.substr(skip) : std::string();
}

struct Switch {
  const char* name;
  int values;  // tokens the switch takes after it
  void (*act)(const std::string* values);
};

// Every switch with what it does; tokens are compared exactly.
const Switch kSwitches[] = {
    {"-debug", 0,
     [](const std::string*) {
       // -debug does nothing when a non-empty game name is already set.
       if (g_pGameName != nullptr && g_pGameName[0] != '\0') return;
       DebugMode = true;
       // This assignment replaces the display flags, while -audiodebug ORs in 0x10. So "-debug
       // -audiodebug" gives 0x12, but "-audiodebug -debug" loses 0x10.
       GraphicsPerf::ms_DisplayFlags = 2;
       CPhysicsWorld::SetDebugMode(true);
     }},
    {"-trace", 0, [](const std::string*) { g_fVMTrace = true; }},
    {"-vmtrace", 0, [](const std::string*) { g_fVMDebug = true; }},
    {"-ext", 0, [](const std::string*) { ExtDisabled = true; }},
    {"-noerrors", 0, [](const std::string*) { option_displayerrors = false; }},
    {"-oldexec", 0, [](const std::string*) { g_fVMUse = false; }},
    {"-noaudio", 0, [](const std::string*) { g_fNoAudio = true; }},
    {"-inawindow", 0, [](const std::string*) { g_fInAWindow = true; }},
    {"-game", 1, [](const std::string* v) { SetGameFileName(v[0].c_str()); }},
    {"-exit", 1, [](const std::string* v) { g_pExitGame_CMD = v[0]; }},
    {"-dir", 1, [](const std::string* v) { g_pExitDir_CMD = v[0]; }},
    {"-qjdebugpath", 1, [](const std::string* v) { g_pQJDebugPath = v[0]; }},
    {"-record", 1,
     [](const std::string* v) {
       g_IO_Record = true;
       g_pIO_RecordFileName = v[0];
     }},
    {"-playback", 1,
     [](const std::string* v) {
       g_IO_Playback = true;
       g_pIO_RecordFileName = v[0];
     }},
    {"-steam", 0, [](const std::string*) { g_SteamWorkshop = true; }},
    {"-software", 0, [](const std::string*) { g_SoftwareVertexProcessing = true; }},
    {"-intel", 0,
     [](const std::string*) {
       g_bManualClear = true;
       g_IntelHWMode = true;
     }},
    {"-audiodebug", 0, [](const std::string*) { GraphicsPerf::ms_DisplayFlags |= 0x10; }},
    {"-networkdebug", 0, [](const std::string*) { g_DebugNetworkOutput = true; }},
    {"-vanillaGFX", 0, [](const std::string*) { g_bVanillaGFX = true; }},
    {"-output", 1,
     [](const std::string* v) {
       // The name is kept in a file-level string so the c_str pointer stays valid after the token
       // is gone; a second -output replaces the string and resets the pointer.
       s_outputFile = v[0];
       g_ConsoleOutput = true;
       g_ConsoleOutputFileName = s_outputFile.c_str();
     }},
    {"-debugoutput", 1,
     [](const std::string* v) {
       s_debugOutputFile = v[0];
       init_csol = dbg_csol;
       g_DebugConsoleOutput = true;
       g_DebugConsoleOutputFileName = s_debugOutputFile.c_str();
     }},
    {"-headless", 0,
     [](const std::string*) {
       g_fHeadless = true;
       g_fExitAfterFirstRoomCreationCode = true;
       g_fNoErrorWindow = true;
       g_fDisableWindow = true;
     }},
    {"-profiledump", 2,
     [](const std::string* v) {
       g_ProfileDumpFileName = v[0];
       // atoi yields 0 for text that is not a number, so a bad interval becomes 0.
       g_ProfileDumpInterval = atoi(v[1].c_str());
     }},
    {"-sleepmargin", 1,
     [](const std::string* v) {
       g_SleepMargin = atoi(v[0].c_str());
       g_OverrideSleepMargin = true;
     }},
    {"-multivb", 0,
     [](const std::string*) {
       g_OverrideVBmethod = true;
       g_UseSingleDynamicVB = false;
     }},
    {"-novb", 0,
     [](const std::string*) {
       g_OverrideVBmethod = true;
       g_UseDrawPrimitiveUP = true;
     }},
    {"-compresstextures", 0, [](const std::string*) { g_CompressTextures = true; }},
    {"-manualvsync", 0, [](const std::string*) { g_ManualVSync = true; }},
    {"-nodirectinput", 0, [](const std::string*) { g_NoDirectInput = true; }},
};

}  // namespace

size_t GetNextCmd(size_t position, const std::string& text) {
  g_CmdBuffer.clear();
  // At or past the end, the buffer is cleared and no token is appended. A switch whose value is
  // missing therefore receives an empty string; for example, a trailing "-game" calls
  // SetGameFileName("").
  if (position >= text.size()) return position;
  while (position < text.size() && IsSeparator(text[position])) ++position;
  bool quoted = false;
  for (; position < text.size(); ++position) {
    const char c = text[position];
    // An embedded NUL ends the token even inside quotes.
    if (c == '\0') break;
    // Quotes only toggle grouping, so the text "a b"c reads as the single token: a bc.
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && IsSeparator(c)) break;
    g_CmdBuffer.push_back(c);
  }
  // A token is appended even when empty. Text ending in a separator, such as "-x ", yields a final
  // empty token that matches no switch.
  g_CommandTokens.push_back(g_CmdBuffer);
  return position;
}

void ProcessCommandLine(const char* text) {
  StartupFlags_Reset();
  GraphicsPerf::ms_DisplayFlags = 0;
  g_CommandTokens.clear();
  // Null or empty text still resets the flags and clears the token list.
  if (text == nullptr || text[0] == '\0') return;
  const std::string line = text;
  size_t position = 0;
  while (position < line.size()) {
    position = GetNextCmd(position, line);
    // The token is copied because reading switch values overwrites g_CmdBuffer.
    const std::string token = g_CmdBuffer;
    if (token.compare(0, sizeof kPlayerScheme - 1, kPlayerScheme) == 0) {
      PlayerLaunchArgument(token);
      continue;
    }
    // Only the first exact, case-sensitive match acts. values holds two entries because no switch
    // takes more than two.
    for (const Switch& s : kSwitches) {
      if (token != s.name) continue;
      std::string values[2];
      for (int i = 0; i < s.values; ++i) {
        position = GetNextCmd(position, line);
        values[i] = g_CmdBuffer;
      }
      s.act(values);
      break;
    }
  }
}
