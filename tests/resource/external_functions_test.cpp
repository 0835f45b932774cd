// The external_* built-ins: their argument checks and messages, definitions and calls through them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native_fixture.h"
#include "resource/external_functions.h"
#include "support/error_capture.h"
#include "support/recording_console.h"
#include "support/value_cells.h"

namespace {

class ExternalFunctions : public NativeWorld {
 protected:
  // Runs the handler with the values (released afterwards) and returns its result's number (-12345 for
  // another kind) and, through `report`, what the error display logged.
  double Run(BuiltinRoutine routine, std::vector<RValue> args, std::string* report = nullptr) {
    // The result starts undefined, so a handler that sets nothing reads as another kind and gives
    // -12345.
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    // The call runs inside RecordedErrorOutput so the error display's text is captured from the
    // console and can be handed back through report.
    const std::string out = RecordedErrorOutput(
        console, [&] { routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data()); });
    if (report != nullptr) *report = out;
    // Arguments are released only after the call, and the result only after its number has been
    // read on the next line.
    for (RValue& a : args) FREE_RValue(&a);
    const double value = KindOf(&result) == VALUE_REAL ? result.val : -12345.0;
    FREE_RValue(&result);
    return value;
  }
  // external_define(dll, name, calltype, restype, argnumber, kinds...)
  static std::vector<RValue> DefineArgs(const char* dll, const char* name, int argnumber, std::vector<int> kinds,
                                        int restype = 0) {
    // The call type is always 1 here. The kinds follow argnumber, so a kinds list of the wrong
    // length makes the value count disagree with argnumber.
    std::vector<RValue> args = {Str(dll), Str(name), Real(1), Real(restype), Real(argnumber)};
    for (int k : kinds) args.push_back(Real(k));
    return args;
  }
};

// Each refusal must answer -1 and show its message once, preceded by three newlines.
TEST_F(ExternalFunctions, DefineRefusesWithItsMessages) {
  InBundle();
  struct Case {
    std::vector<RValue> args;
    const char* message;
  };
  std::vector<Case> cases;
  cases.push_back({DefineArgs("libexttest.so", "numbers_16_1", 17, std::vector<int>(17, 0)),
                   "DLL functions can have at most 16 arguments"});
  cases.push_back({DefineArgs("libexttest.so", "numbers_5_1", 5, {0, 0, 0, 1, 0}),
                   "DLL functions with more than 4 arguments cannot have string arguments"});
  // Here argnumber 2 asks for seven values, but only six are given: the five fixed ones plus one
  // kind.
  cases.push_back({DefineArgs("libexttest.so", "shape_111", 2, {0}), "Wrong number of arguments to external_define()"});
  // Four values do not even reach argnumber.
  cases.push_back({{Str("libexttest.so"), Str("shape_1"), Real(0), Real(0)}, "Wrong number of arguments to external_define()"});
  cases.push_back({DefineArgs("missing.dll", "shape_1", 0, {}), "Error defining an external function."});
  for (Case& c : cases) {
    std::string report;
    EXPECT_EQ(Run(F_ExternalDefine, std::move(c.args), &report), -1.0) << c.message;
    EXPECT_NE(report.find("ERROR!!! :: "), std::string::npos) << report;
    EXPECT_NE(report.find(std::string("\n\n\n") + c.message), std::string::npos) << report;
    // Searching again from just past the first heading shows that the heading appears only once.
    EXPECT_EQ(report.find("ERROR!!! :: ", report.find("ERROR!!! :: ") + 1), std::string::npos) << report;
  }
  // None of the refused definitions took a slot.
  EXPECT_EQ(function_number, 0);
  // The missing library left one console line per path tried.
  size_t lines = 0;
  // rfind from position 0 can only match at the start, so this counts the messages that begin with
  // the prefix.
  for (const std::string& m : console.release.messages) lines += m.rfind("error trying to load ", 0) == 0;
  EXPECT_EQ(lines, 3u);
}

TEST_F(ExternalFunctions, DefineAndCallThroughTheBuiltIns) {
  InBundle();
  std::string report;
  // The first definition gets id 0. Kinds 0, 0, 1 are two numbers and a string.
  const double add = Run(F_ExternalDefine, DefineArgs("exttest.dll", "shape_2111", 3, {0, 0, 1}), &report);
  EXPECT_EQ(add, 0.0) << report;
  EXPECT_EQ(report.find("ERROR!!!"), std::string::npos) << report;
  // With 1, 2 and "x" ('x' is 120) the expected value is 1 + 4 + 3 * 1120 = 3365.
  EXPECT_EQ(Run(F_ExternalCall, {Real(add), Real(1), Real(2), Str("x")}), 1 + 2 * 2 + 3 * (1000.0 + 'x'));
  // Fewer values than were defined answer 0, not -1; only the unknown id on the next line answers
  // -1.
  EXPECT_EQ(Run(F_ExternalCall, {Real(add), Real(1)}), 0.0) << "a different count";
  EXPECT_EQ(Run(F_ExternalCall, {Real(-1), Real(1)}), -1.0);

  // The numbered forms: convention 0, argument kinds given one by one, numbers only from five on.
  const double one = Run(F_ExternalDefine1, {Str("exttest.dll"), Str("shape_22"), Real(1), Real(1)});
  // The string result is checked by hand, since Run would turn it into -12345.
  RValue result{};
  result.kind = VALUE_UNDEFINED;
  RValue args[2] = {Real(one), Str("yz")};
  F_ExternalCall1(result, nullptr, nullptr, 2, args);
  ASSERT_EQ(KindOf(&result), VALUE_STRING);
  EXPECT_STREQ(result.pRefString->get(), "[tyz,]");
  FREE_RValue(&result);
  FREE_RValue(&args[1]);
  // The id doubles as an index into g_pDLLFunctions, which shows the convention the numbered form
  // stored.
  EXPECT_EQ(g_pDLLFunctions[static_cast<int>(one)].m_callConvention, DLL_CDECL);
  const double five = Run(F_ExternalDefine5, {Str("exttest.dll"), Str("numbers_5_1"), Real(0)});
  ASSERT_GE(five, 0.0);
  EXPECT_EQ(g_pDLLFunctions[static_cast<int>(five)].m_argCount, 5);
  EXPECT_EQ(Run(F_ExternalCall5, {Real(five), Real(1), Real(1), Real(1), Real(1), Real(1)}), 15.0);
  const double none = Run(F_ExternalDefine0, {Str("exttest.dll"), Str("null_text"), Real(1)});
  // result was released above, so its kind is reset before the next call fills it.
  result.kind = VALUE_UNDEFINED;
  RValue id = Real(none);
  // The string result of null_text must arrive as a string value, and an empty one.
  F_ExternalCall0(result, nullptr, nullptr, 1, &id);
  ASSERT_EQ(KindOf(&result), VALUE_STRING);
  EXPECT_STREQ(result.pRefString->get(), "");
  FREE_RValue(&result);

  // external_free takes the stored path, not the name the definition was given.
  Run(F_ExternalFree, {Str("exttest.dll")});
  // Freeing by the name used at definition time leaves the library loaded, so the call still
  // answers 15.
  EXPECT_EQ(Run(F_ExternalCall5, {Real(five), Real(1), Real(1), Real(1), Real(1), Real(1)}), 15.0);
  // exttest.dll was stored as the bundle path plus libexttest.so. Once that path is freed, the
  // same call answers 0.
  Run(F_ExternalFree, {Str((areas.bundle() + "libexttest.so").c_str())});
  EXPECT_EQ(Run(F_ExternalCall5, {Real(five), Real(1), Real(1), Real(1), Real(1), Real(1)}), 0.0);
}

}  // namespace
