// The text of an error found in a code block's source.
#include <gtest/gtest.h>

#include <string>

#include "code_fixture.h"

namespace {

class CodeReportError : public CodeWorldTest {
 protected:
  // A block outside the data file's records whose source text and kind the test sets.
  CCode* Block(const char* text, bool expression) {
    // Index -1 keeps the block out of the code list. The previous block is not deleted here, so a
    // test that builds several deletes each one first.
    code_ = new CCode(-1, expression);
    code_->m_pText = text;
    return code_;
  }
  void TearDown() override {
    delete code_;
    CodeWorldTest::TearDown();
  }
  static std::string Recorded() { return Code_Error_String != nullptr ? Code_Error_String->get() : "<none>"; }
  CCode* code_ = nullptr;
};

TEST_F(CodeReportError, StatementBlockNamesLineColumnAndLineText) {
  const struct {
    int position;
    std::string expected;
  } cases[] = {
      {11, "Error in code at line 2:\n   b = ;\n\nat position 5: unexpected"},
      {0, "Error in code at line 1:\n   a = 1;\n\nat position 1: unexpected"},
      {999, "Error in code at line 3:\n   c\n\nat position 2: unexpected"},
      {-5, "Error in code at line 1:\n   a = 1;\n\nat position 1: unexpected"},
  };
  for (const auto& c : cases) {
    // Only the first error of a run is recorded, so the flag is cleared before each case.
    Code_Error_Occured = false;
    Block("a = 1;\nb = ;\nc", false);
    Code_Report_Error(code_, c.position, "unexpected");
    EXPECT_TRUE(Code_Error_Occured);
    EXPECT_EQ(Recorded(), c.expected) << c.position;
    delete code_;
    code_ = nullptr;
  }
}

TEST_F(CodeReportError, CarriageReturnsDoNotCount) {
  Block("x\r\ny\r = 2", false);
  Code_Report_Error(code_, 7, "here");
  EXPECT_EQ(Recorded(), "Error in code at line 2:\n   y\r = 2\n\nat position 4: here");
}

TEST_F(CodeReportError, ExpressionBlockQuotesTheWholeText) {
  Block("1 +\n* 2", true);
  Code_Report_Error(code_, 5, "bad operand");
  EXPECT_EQ(Recorded(), "Error in expression: 1 +\n* 2\n position 2: bad operand");
}

TEST_F(CodeReportError, OnlyTheFirstErrorOfARunCounts) {
  Block("abc", false);
  Code_Report_Error(code_, 1, "first");
  const std::string first = Recorded();
  Code_Report_Error(code_, 2, "second");
  EXPECT_EQ(Recorded(), first);
}

TEST_F(CodeReportError, BlockWithoutTextCountsAsEmpty) {
  Block(nullptr, false);
  Code_Report_Error(code_, 4, "m");
  EXPECT_EQ(Recorded(), "Error in code at line 1:\n   \n\nat position 1: m");
  Code_Error_Occured = false;
  // A null block with a null message still gives an expression-style report with empty text.
  Code_Report_Error(nullptr, 0, nullptr);
  EXPECT_EQ(Recorded(), "Error in expression: \n position 1: ");
}

}  // namespace
