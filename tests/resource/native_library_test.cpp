// Native library calls over the test library: every call shape, argument and result conversions, refused
// calls, the library search with its stored paths, freeing, and the callback block.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/ds_handles.h"
#include "data/ds_map.h"
#include "data/load_save.h"
#include "core/file_roots.h"
#include "native_fixture.h"
#include "native_events.h"
#include "support/value_cells.h"

namespace {

const char* const kTexts[] = {"a", "bb", "ccc", "dddd"};

// The argument value of position i: a text or the number 0.5 + i.
RValue ArgumentValue(int i, bool text) { return text ? Str(kTexts[i % 4]) : Real(0.5 + i); }

// What the library computes from the arguments as passed (see exttest.c).
double ExpectedNumber(int count, unsigned textMask) {
  double sum = 0;
  for (int i = 0; i < count; ++i)
    sum += (i + 1) * (((textMask >> i) & 1u) != 0 ? 1000.0 * std::strlen(kTexts[i % 4]) + kTexts[i % 4][0] : 0.5 + i);
  return sum;
}
std::string ExpectedText(int count, unsigned textMask) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) {
    char piece[64];
    if (((textMask >> i) & 1u) != 0)
      std::snprintf(piece, sizeof piece, "t%s,", kTexts[i % 4]);
    else
      std::snprintf(piece, sizeof piece, "n%g,", 0.5 + i);
    text += piece;
  }
  return text + "]";
}

// The symbol of a mixed shape: units digit the result, the digit at 10^(i+1) argument i (1 number, 2 text).
std::string ShapeName(int count, unsigned textMask, bool textResult) {
  long signature = textResult ? 2 : 1;
  long place = 10;
  for (int i = 0; i < count; ++i, place *= 10) signature += place * (((textMask >> i) & 1u) != 0 ? 2 : 1);
  return "shape_" + std::to_string(signature);
}

class NativeCalls : public NativeWorld {};

TEST_F(NativeCalls, EveryShapeCallsItsEntryWithTheDefinedSignature) {
  InBundle();
  int shapes = 0;
  for (int count = 0; count <= DLL_MAX_ARGS; ++count) {
    const unsigned masks = count <= DLL_MAX_TEXT_ARGS_COUNT ? 1u << count : 1u;
    for (unsigned mask = 0; mask < masks; ++mask) {
      for (const bool textResult : {false, true}) {
        const std::string symbol = count <= DLL_MAX_TEXT_ARGS_COUNT
                                       ? ShapeName(count, mask, textResult)
                                       : "numbers_" + std::to_string(count) + (textResult ? "_2" : "_1");
        int kinds[DLL_MAX_ARGS] = {};
        for (int i = 0; i < count; ++i) kinds[i] = static_cast<int>((mask >> i) & 1u);
        const int index = Define(symbol.c_str(), count, textResult ? 1 : 0, kinds);
        ASSERT_GE(index, 0) << symbol;
        std::vector<RValue> args;
        for (int i = 0; i < count; ++i) args.push_back(ArgumentValue(i, ((mask >> i) & 1u) != 0));
        if (textResult)
          EXPECT_EQ(CallText(index, args), ExpectedText(count, mask)) << symbol;
        else
          EXPECT_EQ(CallNumber(index, args), ExpectedNumber(count, mask)) << symbol;
        ++shapes;
      }
    }
  }
  EXPECT_EQ(shapes, 86);
}

TEST_F(NativeCalls, ValuesOfTheOtherKindArriveAsZeroOrNull) {
  InBundle();
  const int kinds[2] = {0, 1};
  const int numberThenText = Define("shape_211", 2, 0, kinds);
  const int textResult = Define("shape_212", 2, 1, kinds);
  ASSERT_GE(numberThenText, 0);
  // A string for the number arrives as 0, a number for the text as null (part -7).
  EXPECT_EQ(CallNumber(numberThenText, {Str("xyz"), Real(3)}), 2 * -7.0);
  EXPECT_EQ(CallText(textResult, {Str("xyz"), Real(3)}), "[n0,t(null),]");
  // Integers and booleans are numbers; undefined is neither.
  EXPECT_EQ(CallNumber(numberThenText, {Int32(4), Str("q")}), 4 + 2 * (1000.0 + 'q'));
  EXPECT_EQ(CallNumber(numberThenText, {Bool(true), Str("q")}), 1 + 2 * (1000.0 + 'q'));
  EXPECT_EQ(CallNumber(numberThenText, {Int64(5), Undefined()}), 5 + 2 * -7.0);
}

TEST_F(NativeCalls, TextResultsAreCopiesAndNullIsEmpty) {
  InBundle();
  const int text[1] = {1};
  const int echo = Define("echo_text", 1, 1, text);
  const int none = Define("null_text", 0, 1);
  RValue first{};
  first.kind = VALUE_UNDEFINED;
  RValue arg = Str("first");
  DLL_Call(echo, 1, &arg, &first);
  EXPECT_EQ(CallText(echo, {Str("second, longer")}), "second, longer");  // the library's buffer is rewritten
  ASSERT_EQ(KindOf(&first), VALUE_STRING);
  EXPECT_STREQ(first.pRefString->get(), "first");
  FREE_RValue(&first);
  FREE_RValue(&arg);
  EXPECT_EQ(CallText(none, {}), "");
}

TEST_F(NativeCalls, RefusedCallsGiveZeroWithoutCalling) {
  InBundle();
  const int init = Define("mark_init");
  const int log = Define("call_log", 0, 1);
  ASSERT_GE(init, 0);
  EXPECT_EQ(CallNumber(init, {Real(1)}), 0.0);  // one argument too many
  EXPECT_EQ(CallNumber(function_number, {}), 0.0);
  EXPECT_EQ(CallNumber(-1, {}), 0.0);
  EXPECT_EQ(CallText(log, {}), "") << "mark_init was not called";
  ExtDisabled = true;
  const int final = Define("mark_final");
  EXPECT_GE(final, 0) << "definitions still succeed";
  EXPECT_EQ(CallNumber(final, {}), 0.0);
  EXPECT_EQ(CallNumber(init, {}), 0.0);
  ExtDisabled = false;
  EXPECT_EQ(CallText(log, {}), "");
  EXPECT_EQ(CallNumber(init, {}), 1.0);
  EXPECT_EQ(CallText(log, {}), "I");
}

TEST_F(NativeCalls, DefinitionsThatCannotBind) {
  InBundle();
  const int text[5] = {0, 0, 1, 0, 0};
  EXPECT_EQ(Define("numbers_5_1", 5, 0, text), -1) << "a text past four arguments";
  EXPECT_EQ(Define("numbers_16_1", 17, 0), -1);
  EXPECT_EQ(Define("numbers_5_1", -1, 0), -1);
  // A missing symbol is not counted: the next definition takes its slot.
  EXPECT_EQ(Define("no_such_symbol"), -1);
  EXPECT_EQ(function_number, 0);
  EXPECT_EQ(Define("mark_init"), 0);
}

// Counts the loader's opens.
int s_opens = 0;
void* CountingOpen(const char* path) {
  ++s_opens;
  return SystemNativeLoader().open(path);
}

TEST_F(NativeCalls, OneLibraryIsOpenedOnceAndSymbolsMayBeDefinedTwice) {
  InBundle();
  s_opens = 0;
  g_NativeLoader.open = CountingOpen;
  const int first = Define("shape_11", 1);
  const int again = Define("shape_11", 1);
  const int other = Define("mark_init");
  EXPECT_EQ(s_opens, 1);
  EXPECT_NE(first, again);
  EXPECT_GE(other, 0);
  EXPECT_EQ(g_pDLLFunctions[first].m_pEntry, g_pDLLFunctions[again].m_pEntry);
  EXPECT_EQ(CallNumber(first, {Real(2)}), 2.0);
  EXPECT_EQ(CallNumber(again, {Real(2)}), 2.0);
}

TEST_F(NativeCalls, TheSearchTakesTheBundleThenTheProgramsFolder) {
  InBundle();
  // Named for another platform: the base name binds in the form lib%s.so.
  const int index = DLL_Define("exttest.dll", "mark_init", DLL_CDECL, 0, nullptr, 0);
  ASSERT_GE(index, 0);
  EXPECT_EQ(std::string(g_pDLLFunctions[index].m_pPath), areas.bundle() + "libexttest.so");
  FINALIZE_DLL_Functions();
  std::filesystem::remove(areas.bundle() + "libexttest.so");
  // The form %s.so.
  InBundle("exttest.so");
  const int plain = DLL_Define("exttest.dll", "mark_init", DLL_CDECL, 0, nullptr, 0);
  ASSERT_GE(plain, 0);
  EXPECT_EQ(std::string(g_pDLLFunctions[plain].m_pPath), areas.bundle() + "exttest.so");
  // In no area: beside the program.
  const std::string beside = BesideProgram();
  const int there = DLL_Define(beside.c_str(), "mark_init", DLL_CDECL, 0, nullptr, 0);
  ASSERT_GE(there, 0);
  EXPECT_EQ(std::string(g_pDLLFunctions[there].m_pPath), ProgramFolder() + beside);
}

// The paths the loader was asked to open.
std::vector<std::string> s_opened;
void* RecordingOpen(const char* path) {
  s_opened.emplace_back(path);
  return SystemNativeLoader().open(path);
}

TEST_F(NativeCalls, NothingLoadsFromTheSaveAreaOrFromAPathTheGameBuilds) {
  s_opened.clear();
  g_NativeLoader.open = RecordingOpen;
  // A library present only in the save area is never loaded, under any form of its name.
  InSave();
  InSave("exttest.so");
  EXPECT_EQ(DLL_Define("libexttest.so", "mark_init", DLL_CDECL, 0, nullptr, 0), -1);
  EXPECT_EQ(DLL_Define("exttest.dll", "mark_init", DLL_CDECL, 0, nullptr, 0), -1);
  // A "probe.dll" planted in the save area does not stand in for the bundle's libprobe.so.
  InBundle();
  InSave("exttest.dll");
  const int bound = DLL_Define("exttest.dll", "mark_init", DLL_CDECL, 0, nullptr, 0);
  ASSERT_GE(bound, 0);
  EXPECT_EQ(std::string(g_pDLLFunctions[bound].m_pPath), areas.bundle() + "libexttest.so");
  // Names with a folder part: "../" out of the bundle or the program's folder, absolute paths.
  FileAreas::Write(areas.root() + "/libhost.so", ExtTestLibrary());
  std::string up;  // enough "../" to reach "/" from any folder
  for (size_t i = 0; i < ProgramFolder().size(); ++i) up += "../";
  for (const std::string& name : {std::string("../../../libhost.so"), up + areas.root().substr(1) + "/libhost.so",
                                  areas.root() + "/libhost.so", std::string(MX_EXTTEST_LIBRARY),
                                  std::string("..\\..\\..\\libhost.so"), std::string(".."), std::string("")}) {
    console.release.messages.clear();
    EXPECT_EQ(DLL_Define(name.c_str(), "mark_init", DLL_CDECL, 0, nullptr, 0), -1) << name;
    EXPECT_NE(console.release.All().find("libraries load only by a plain file name"), std::string::npos) << name;
  }
  for (const std::string& path : s_opened) {
    EXPECT_EQ(path.rfind(areas.save(), 0), std::string::npos) << path;
    EXPECT_NE(path, areas.root() + "/libhost.so");
    EXPECT_NE(path, std::string(MX_EXTTEST_LIBRARY));
  }
}

TEST_F(NativeCalls, ABundleInsideTheSaveAreaLendsNoLibraries) {
  // Download mode: the game was expanded into the save area, where anyone may have put a library.
  areas.WriteSave("game/assets/game.ios", "");
  areas.WriteSave("game/assets/libexttest.so", ExtTestLibrary());
  SetGameFileName((areas.save() + "game/assets/game.ios").c_str());
  ForgetWorkingDirectory();
  SetWorkingDirectory();
  ASSERT_TRUE(LoadSave::BundleFileExists("libexttest.so"));
  EXPECT_EQ(DLL_Define("libexttest.so", "mark_init", DLL_CDECL, 0, nullptr, 0), -1);
  // A bundle file that is a link into the save area neither.
  SetGameFileName((areas.bundle() + "game.ios").c_str());
  ForgetWorkingDirectory();
  SetWorkingDirectory();
  InSave();
  ASSERT_EQ(symlink((areas.save() + "libexttest.so").c_str(), (areas.bundle() + "libexttest.so").c_str()), 0);
  EXPECT_EQ(DLL_Define("libexttest.so", "mark_init", DLL_CDECL, 0, nullptr, 0), -1);
}

TEST_F(NativeCalls, AMissingLibraryLeavesOneConsoleLinePerPathTried) {
  EXPECT_EQ(DLL_Define("missing.dll", "f", DLL_CDECL, 0, nullptr, 0), -1);
  ASSERT_EQ(console.release.messages.size(), 3u) << console.release.All();
  const char* const tried[] = {"missing.dll", "missing.so", "libmissing.so"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(console.release.messages[i].rfind("error trying to load " + ProgramFolder() + tried[i] + " - ", 0), 0u)
        << console.release.messages[i];
  console.release.messages.clear();
  EXPECT_EQ(DLL_Define("missing", "f", DLL_CDECL, 0, nullptr, 0), -1) << "no '.': no other form";
  EXPECT_EQ(console.release.messages.size(), 1u);
}

TEST_F(NativeCalls, FreeingTakesTheStoredPathAndLaterCallsGiveZero) {
  InBundle();
  const int init = Define("mark_init");
  const int log = Define("call_log", 0, 1);
  DLL_Free("libexttest.so");
  EXPECT_EQ(CallNumber(init, {}), 1.0) << "the name given to the definition frees nothing";
  const std::string path = g_pDLLFunctions[init].m_pPath;
  EXPECT_EQ(path, areas.bundle() + "libexttest.so");
  DLL_Free(path.c_str());
  EXPECT_EQ(g_pDLLFunctions[init].m_handle, nullptr);
  EXPECT_EQ(g_pDLLFunctions[log].m_handle, nullptr);
  EXPECT_EQ(CallNumber(init, {}), 0.0);
  EXPECT_EQ(CallText(log, {}), "<not a string>") << "a freed text function gives the number 0";
  // A new definition opens the library anew, with a fresh log.
  const int reopened = Define("call_log", 0, 1);
  EXPECT_GT(reopened, log);
  EXPECT_NE(g_pDLLFunctions[reopened].m_handle, nullptr);
  EXPECT_EQ(CallText(reopened, {}), "");
}

TEST_F(NativeCalls, RegisterCallbacksHandsTheBlockAndTheLibraryPostsFromItsThread) {
  InBundle();
  NativeEvents events(70);

  const int registrations = Define("registrations");
  EXPECT_EQ(CallNumber(registrations, {}), 0.0);
  EXPECT_GE(Define("exttest_RegisterCallbacks"), 0);
  EXPECT_EQ(CallNumber(registrations, {}), 1.0);
  EXPECT_GE(Define("exttest_RegisterCallbacks", 4), 0);
  EXPECT_EQ(CallNumber(registrations, {}), 2.0) << "every definition hands the block again";

  const int kinds[2] = {0, 1};
  const int post = Define("post_from_thread", 2, 0, kinds);
  const double map = CallNumber(post, {Real(70), Str("from the library")});
  ASSERT_GE(map, 0.0);
  EXPECT_TRUE(events.maps.empty()) << "delivered by the next step";
  HandleAsyncEvents();
  ASSERT_EQ(events.maps.size(), 1u);
  EXPECT_EQ(events.maps[0], (std::map<std::string, std::string>{
                                {"source", "s:exttest"}, {"number", "r:42.5"}, {"text", "s:from the library"}}));
}

}  // namespace
