// The string built-ins, their fast entries and the case mapping under a user locale.
#include "code/string_functions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "code/error.h"
#include "core/memory_manager.h"
#include "support/builtin_call.h"
#include "support/memory_refusal.h"

namespace {

// The text of a string result ("<kind N>" for another kind); releases the result.
std::string TextOf(RValue result) {
  // Only a string result yields its text; a string cell whose holder or character pointer is null
  // reads as empty, and any other kind becomes a "<kind N>" marker, so a wrong kind fails the
  // comparison visibly instead of crashing.
  std::string out;
  if (result.kind == VALUE_STRING)
    out = result.pRefString && result.pRefString->m_thing ? result.pRefString->m_thing : "";
  else
    out = "<kind " + std::to_string(result.kind) + ">";
  // The result is released on every path, so callers can pass a fresh built-in result straight in
  // without keeping it.
  FREE_RValue(&result);
  return out;
}

// CallBuiltin builds the result, and TextOf releases it after reading.
std::string CallText(BuiltinRoutine routine, ArgList args) { return TextOf(CallBuiltin(routine, args)); }

// Used where the built-in must answer with a real; a different kind is flagged by the check below,
// but the val field is still returned.
double CallNumber(BuiltinRoutine routine, ArgList args) {
  RValue r = CallBuiltin(routine, args);
  EXPECT_EQ(r.kind, VALUE_REAL);
  double v = r.val;
  FREE_RValue(&r);
  return v;
}

// What the non-fatal error display writes on either output during a call.
template <typename F>
std::string CaptureDisplay(F&& call) {
  // This runs before the capture starts, so anything it prints is not part of the returned text.
  INITIALIZE_Code_Error();
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  call();
  std::string out = ::testing::internal::GetCapturedStdout();
  // Standard output comes first and standard error follows, so a search finds the message
  // whichever stream carries it.
  return out + ::testing::internal::GetCapturedStderr();
}

}  // namespace

TEST(StringFunctions, LengthsAndAccess) {
  // "h\xC3\xA9llo" has 5 characters but 6 bytes, because \xC3\xA9 is one two-byte character; the
  // byte-length form counts it twice.
  EXPECT_EQ(CallNumber(F_StringLength, {Str("h\xC3\xA9llo")}), 5);
  EXPECT_EQ(CallNumber(F_StringByteLength, {Str("h\xC3\xA9llo")}), 6);
  EXPECT_EQ(CallNumber(F_StringLength, {Str("")}), 0);
  // The real 123 is first turned into the text "123", which has 3 characters.
  EXPECT_EQ(CallNumber(F_StringLength, {MakeReal(123)}), 3) << "numbers are read through their text";

  // Indices start at 1, and anything below 1 reads the first character (-5 and 0 both give "a").
  // Past the end, char_at gives "" and ord_at gives -1. Index 2 of "h\xC3\xA9" is the whole
  // two-byte character, whose code is 0xE9.
  struct {
    const char* text;
    int index;
    const char* charAt;
    double ordAt;
  } cases[] = {{"abc", 0, "a", 'a'},   {"abc", -5, "a", 'a'},   {"abc", 1, "a", 'a'},
               {"abc", 3, "c", 'c'},   {"abc", 4, "", -1},      {"", 1, "", -1},
               {"h\xC3\xA9", 2, "\xC3\xA9", 0xE9}};
  for (const auto& c : cases) {
    EXPECT_EQ(CallText(F_StringCharAt, {Str(c.text), MakeReal(c.index)}), c.charAt) << c.text << c.index;
    EXPECT_EQ(CallNumber(F_StringOrdAt, {Str(c.text), MakeReal(c.index)}), c.ordAt) << c.text << c.index;
  }

  // Byte access counts bytes rather than characters and clamps the index into [1, byte length]: 9
  // on "abc" reads 'c' (99) and 0 reads 'a' (97). Byte 2 of "h\xC3\xA9" is the lead byte 0xC3.
  // Empty text gives 0.
  struct {
    const char* text;
    int index;
    double byte;
  } bytes[] = {{"abc", 9, 99}, {"abc", 0, 97}, {"abc", 2, 98}, {"h\xC3\xA9", 2, 0xC3}, {"", 1, 0}};
  for (const auto& c : bytes) {
    EXPECT_EQ(CallNumber(F_StringByteAt, {Str(c.text), MakeReal(c.index)}), c.byte) << c.text << c.index;
    // The fast entry takes a plain C string and must agree with the built-in case by case.
    EXPECT_EQ(QJZSL_StringByteAt(c.text, c.index), c.byte);
  }
  // A null pointer answers 0, like empty text.
  EXPECT_EQ(QJZSL_StringByteAt(nullptr, 1), 0);
}

TEST(StringFunctions, Substrings) {
  // The arguments live in a vector so that data() hands the routine one contiguous array of cells.
  struct Case {
    BuiltinRoutine routine;
    std::vector<RValue> args;
    const char* expected;
  };
  // copy treats index 0 like 1, stops at the end, and gives "" for an index past the end or a
  // negative count. delete with index 0 removes nothing. Positions count characters, so "\xC3\xA9"
  // counts as one. replace_all does not rescan inserted text ("aaa" becomes six a's). replace
  // changes only the first match. An empty search text changes nothing. A repeat count of 0 or
  // less gives "". The letters and digits filters keep ASCII only.
  Case cases[] = {
      {F_StringCopy, {Str("hello"), MakeReal(0), MakeReal(2)}, "he"},
      {F_StringCopy, {Str("hello"), MakeReal(2), MakeReal(100)}, "ello"},
      {F_StringCopy, {Str("hello"), MakeReal(9), MakeReal(2)}, ""},
      {F_StringCopy, {Str("hello"), MakeReal(2), MakeReal(-1)}, ""},
      {F_StringCopy, {Str("h\xC3\xA9llo"), MakeReal(2), MakeReal(2)}, "\xC3\xA9l"},
      {F_StringCopy, {Str("ab\xC0\x80" "cd"), MakeReal(1), MakeReal(9)}, "ab"},
      {F_StringDelete, {Str("hello"), MakeReal(0), MakeReal(1)}, "hello"},
      {F_StringDelete, {Str("hello"), MakeReal(5), MakeReal(9)}, "hell"},
      {F_StringDelete, {Str("h\xC3\xA9llo"), MakeReal(2), MakeReal(2)}, "hlo"},
      {F_StringInsert, {Str("X"), Str("abc"), MakeReal(0)}, "Xabc"},
      {F_StringInsert, {Str("X"), Str("abc"), MakeReal(99)}, "abcX"},
      {F_StringInsert, {Str("X"), Str("h\xC3\xA9l"), MakeReal(3)}, "h\xC3\xA9Xl"},
      {F_StringReplaceAll, {Str("aaa"), Str("a"), Str("aa")}, "aaaaaa"},
      {F_StringReplace, {Str("abab"), Str("b"), Str("")}, "aab"},
      {F_StringReplace, {Str("abab"), Str(""), Str("x")}, "abab"},
      {F_StringReplaceAll, {Str("h\xC3\xA9h\xC3\xA9"), Str("\xC3\xA9"), Str("e")}, "hehe"},
      {F_StringRepeat, {Str("ab"), MakeReal(3)}, "ababab"},
      {F_StringRepeat, {Str("ab"), MakeReal(0)}, ""},
      {F_StringRepeat, {Str("ab"), MakeReal(-2)}, ""},
      {F_StringLetters, {Str("a1-B\xC3\xA9z9")}, "aBz"},
      {F_StringDigits, {Str("a1-B\xC3\xA9z9")}, "19"},
      {F_StringLettersDigits, {Str("a1-B\xC3\xA9z9")}, "a1Bz9"},
  };
  for (Case& c : cases) {
    // The label is read before the call and before the cells are freed below.
    std::string label = c.args[0].pRefString ? c.args[0].pRefString->m_thing : "";
    RValue result = MakeUndefined();
    // The routine is called directly on the test's own cells, so it only borrows them, and each
    // case frees them itself afterwards.
    c.routine(result, nullptr, nullptr, static_cast<int>(c.args.size()), c.args.data());
    EXPECT_EQ(TextOf(result), c.expected) << label;
    for (RValue& v : c.args) FREE_RValue(&v);
  }

  // Positions are 1-based character positions, so "l" in "h\xC3\xA9llo" is at 3, not byte 4. An
  // empty needle or no match gives 0.
  EXPECT_EQ(CallNumber(F_StringPos, {Str("lo"), Str("hello")}), 4);
  EXPECT_EQ(CallNumber(F_StringPos, {Str("l"), Str("h\xC3\xA9llo")}), 3);
  EXPECT_EQ(CallNumber(F_StringPos, {Str(""), Str("hello")}), 0);
  EXPECT_EQ(CallNumber(F_StringPos, {Str("x"), Str("hello")}), 0);
  // Matches may overlap: "aa" occurs at 1, 2 and 3 in "aaaa". An empty needle gives the character
  // count, which is 5 for "h\xC3\xA9llo".
  EXPECT_EQ(CallNumber(F_StringCount, {Str("aa"), Str("aaaa")}), 3);
  EXPECT_EQ(CallNumber(F_StringCount, {Str(""), Str("h\xC3\xA9llo")}), 5);
  EXPECT_EQ(CallNumber(F_StringCount, {Str("a"), Str("")}), 0);
  EXPECT_EQ(CallNumber(F_StringCount, {Str("l"), Str("hello")}), 2);
}

TEST(StringFunctions, Conversions) {
  // A fractional real is shown with two decimals, and a whole one with none.
  EXPECT_EQ(CallText(F_String, {MakeReal(2.5)}), "2.50");
  EXPECT_EQ(CallText(F_String, {MakeReal(12)}), "12");
  EXPECT_EQ(CallText(F_String, {Int32(-4)}), "-4");
  EXPECT_EQ(CallText(F_String, {MakeUndefined()}), "undefined");
  // The fast entry returns a block owned by the caller, which must go back through
  // MemoryManager::Free.
  char* fast = QJZSL_string(MakeReal(7));
  EXPECT_STREQ(fast, "7");
  MemoryManager::Free(fast);

  // Arguments are value, width and decimals. The width pads the integer part: 3.14159 with 5 and 2
  // gives four spaces and "3", then ".14". A negative width adds no padding, and a string passes
  // through unchanged.
  EXPECT_EQ(CallText(F_StringFormat, {MakeReal(3.14159), MakeReal(5), MakeReal(2)}), "    3.14");
  EXPECT_EQ(CallText(F_StringFormat, {MakeReal(7), MakeReal(3), MakeReal(0)}), "  7");
  EXPECT_EQ(CallText(F_StringFormat, {MakeReal(-1.5), MakeReal(-4), MakeReal(1)}), "-1.5");
  EXPECT_EQ(CallText(F_StringFormat, {Str("as is"), MakeReal(9), MakeReal(9)}), "as is");
  // Long results are cut to 255 bytes.
  EXPECT_EQ(CallText(F_StringFormat, {MakeReal(1), MakeReal(1000), MakeReal(0)}), std::string(255, ' '));
  // The cap applies to decimals too: "1." plus 253 zeros is exactly 255 bytes.
  EXPECT_EQ(CallText(F_StringFormat, {MakeReal(1), MakeReal(0), MakeReal(2000000000)}),
            "1." + std::string(253, '0'));
  // The padding alone reaches the cap, so no digits are left in the 255 bytes.
  EXPECT_EQ(CallText(F_StringFormat, {MakeReal(1), MakeReal(2147483647), MakeReal(2147483647)}),
            std::string(255, ' '));

  struct {
    int n;
    const char* text;
  } chars[] = {{65, "A"},          {233, "\xC3\xA9"},         {0, ""},
               {-1, "\x7F"},       {0x20AC, "\xE2\x82\xAC"},  {0x10041, "\xE0\x81\x81"},
               {0x80, "\xC2\x80"}, {-128, ""}};
  // Codes are encoded as UTF-8: 0x80 is the first code that needs two bytes and 0x20AC needs
  // three. A code of 0 gives "".
  for (const auto& c : chars) EXPECT_EQ(CallText(F_Chr, {MakeReal(c.n)}), c.text) << c.n;
  // ansi_char writes one raw byte with no UTF-8 encoding: 233 gives the lone byte \xE9, and 0x141
  // keeps only its low byte, giving "A".
  EXPECT_EQ(CallText(F_AnsiChar, {MakeReal(0)}), "");
  EXPECT_EQ(CallText(F_AnsiChar, {MakeReal(0x141)}), "A");
  EXPECT_EQ(CallText(F_AnsiChar, {MakeReal(233)}), "\xE9");
  // ord decodes the first UTF-8 character, so "\xE2\x82\xAC!" gives 0x20AC. Empty text gives 0.
  EXPECT_EQ(CallNumber(F_Ord, {Str("")}), 0);
  EXPECT_EQ(CallNumber(F_Ord, {Str("\xE2\x82\xAC!")}), 0x20AC);
  // The fast entry answers 0 for a null pointer.
  EXPECT_EQ(QJZSL_ord(nullptr), 0);
  EXPECT_EQ(QJZSL_ord("A"), 65);
}

TEST(StringFunctions, SetByteAt) {
  // Only the low byte of the value is stored: 0x158 writes 'X'.
  EXPECT_EQ(CallText(F_StringSetByteAt, {Str("abc"), MakeReal(2), MakeReal(0x158)}), "aXc");
  // Strings end at a 0 byte, so writing one at position 2 leaves only "a".
  EXPECT_EQ(CallText(F_StringSetByteAt, {Str("abc"), MakeReal(2), MakeReal(0)}), "a") << "a 0 byte cuts";
  // Position 4 is past "abc" and position 0 is before its start; both get the same non-fatal
  // message and leave the text unchanged.
  for (int index : {4, 0}) {
    std::string text;
    std::string shown = CaptureDisplay([&] {
      text = CallText(F_StringSetByteAt, {Str("abc"), MakeReal(index), MakeReal(65)});
    });
    EXPECT_EQ(text, "abc");
    EXPECT_NE(shown.find("string_set_byte_at : index beyond end of string"), std::string::npos) << shown;
  }
}

TEST(StringFunctions, HashToNewline) {
  // Each unescaped # becomes CR LF. A backslash before # keeps both characters as they are.
  EXPECT_EQ(CallText(F_StringHashToNewline, {Str("a#b")}), "a\r\nb");
  EXPECT_EQ(CallText(F_StringHashToNewline, {Str("a\\#b")}), "a\\#b");
  // The backslash here precedes 'x', so both of the following # still convert.
  EXPECT_EQ(CallText(F_StringHashToNewline, {Str("\\x##")}), "\\x\r\n\r\n");
  EXPECT_EQ(CallText(F_StringHashToNewline, {Str("\xC3\xA9#")}), "\xC3\xA9\r\n");
  // The number is converted through its text "12", which has no # to replace.
  EXPECT_EQ(CallText(F_StringHashToNewline, {MakeReal(12)}), "12");
}

TEST(StringFunctions, CaseMappingUsesTheUserLocaleForTheCallOnly) {
  // ASCII by its table in any locale.
  EXPECT_EQ(CallText(F_StringUpper, {Str("abc-XYZ")}), "ABC-XYZ");
  EXPECT_EQ(CallText(F_StringLower, {Str("abc-XYZ")}), "abc-xyz");

  // The current LC_ALL is copied into a std::string so it can be restored after the variable is
  // overwritten.
  const char* saved = getenv("LC_ALL");
  std::string savedValue = saved ? saved : "";
  // Only the environment changes; the built-in reads the user locale from it for the duration of
  // the call.
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(CallText(F_StringUpper, {Str("\xC3\xA9" "cole")}), "\xC3\x89" "COLE");
  EXPECT_EQ(CallText(F_StringLower, {Str("\xC3\x89" "COLE")}), "\xC3\xA9" "cole");
  if (saved) setenv("LC_ALL", savedValue.c_str(), 1); else unsetenv("LC_ALL");
  // After the calls the process locale is back at "C", which shows the user locale was applied to
  // those calls only.
  EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");

  // In the "C" locale only ASCII changes.
  setenv("LC_ALL", "C", 1);
  // The same input as above, but under "C" the two-byte \xC3\xA9 is left untouched.
  EXPECT_EQ(CallText(F_StringUpper, {Str("\xC3\xA9" "cole")}), "\xC3\xA9" "COLE");
  if (saved) setenv("LC_ALL", savedValue.c_str(), 1); else unsetenv("LC_ALL");
}

TEST(StringFunctions, MissingArgumentsAreAbsent) {
  // A missing number is 0; a missing text is refused like an undefined one.
  EXPECT_EQ(CallText(F_StringCopy, {Str("hello"), MakeReal(2)}), "") << "count 0";
  EXPECT_EQ(CallText(F_Chr, {}), "");
  EXPECT_EQ(CallText(F_String, {}), "undefined");
  // The message is a regular expression, so the parentheses are escaped. Exit code 1 shows the
  // missing text is fatal.
  EXPECT_EXIT(CallText(F_StringLength, {}), ::testing::ExitedWithCode(1),
              "argument 1 incorrect type \\(undefined\\) expecting a String");
  EXPECT_EXIT(CallText(F_StringPos, {Str("a")}), ::testing::ExitedWithCode(1),
              "argument 2 incorrect type \\(undefined\\) expecting a String");
}

TEST(StringFunctions, AResultWithAPieceRefusedByTheMemoryManagerIsEmpty) {
  // The long piece needs a block above the limit while the short pieces around it would fit: the result is
  // the empty text, never the short pieces with the long one missing.
  const std::string longPiece(6000, 'x');
  struct Row {
    const char* name;
    BuiltinRoutine routine;
    ArgList args;
  } rows[] = {
      {"string_replace_all", F_StringReplaceAll, {Str("abXcd"), Str("X"), Str(longPiece.c_str())}},
      {"string_replace", F_StringReplace, {Str("abXcd"), Str("X"), Str(longPiece.c_str())}},
      {"string_insert", F_StringInsert, {Str(longPiece.c_str()), Str("abcd"), MakeReal(3)}},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    // While the refusal is in scope, blocks above 4096 bytes are refused. The 6000-byte piece
    // exceeds that, but the short pieces do not.
    MemoryRefusal refusal(4096);
    EXPECT_EQ(TextOf(CallBuiltin(r.routine, r.args)), "");
    // A recorded refusal shows the empty result came from the refused block and not from the
    // input.
    EXPECT_FALSE(MemoryRefusal::Reports().empty());
  }
}
