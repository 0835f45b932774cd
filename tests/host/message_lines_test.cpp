// A message's text as the rows of a box of bounded width.
#include "host/message_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MessageLines, LinesAreBrokenIntoRowsThatFitAndRulesAreShortened) {
  const auto tenCharacters = [](const std::string& row) { return MessageCharacterCount(row) <= 10; };
  const std::string e = "\xC3\xA9";  // two bytes, one character
  std::string elevenE;
  for (int i = 0; i < 11; ++i) elevenE += e;
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> rows;
  } cases[] = {
      {"a short line", "short", {"short"}},
      {"blank lines around the text left out, inside kept", "\r\n\r\nab\r\n\r\ncd\r\n\r\n", {"ab", "", "cd"}},
      {"CR LF, LF CR, a lone CR and a lone LF end one line each",
       "a\r\nb\n\rc\rd\ne",
       {"a", "b", "c", "d", "e"}},
      {"a rule wider than the box shortened", std::string(92, '#') + "\r\nx", {std::string(10, '#'), "x"}},
      {"a rule that fits kept", std::string(7, '_'), {std::string(7, '_')}},
      {"words wrapped at the last blank that fits", "one two three four", {"one two", "three four"}},
      {"a word longer than the box cut inside", "abcdefghijklmnop", {"abcdefghij", "klmnop"}},
      {"a blank right at the cut", "abcdefghij klm", {"abcdefghij", "klm"}},
      {"marks that are not one repeated mark wrap as text", "-#-#-#-#-#-#", {"-#-#-#-#-#", "-#"}},
      {"characters, not bytes, are counted and never split", elevenE, {elevenE.substr(0, 20), e}},
      {"nothing", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MessageLines(c.text, tenCharacters), c.rows);
  }
}

TEST(MessageLines, ARowOfOneCharacterIsTakenEvenWhenItDoesNotFit) {
  EXPECT_EQ(MessageLines("abc", [](const std::string&) { return false; }),
            (std::vector<std::string>{"a", "b", "c"}));
}

// A box's width is measured on rows, never on the rest of a long line: the text measured stays within a few
// times the line's own length (a rest measured each row makes it grow with the square of the length), and the
// rows still hold the whole line.
TEST(MessageLines, ALongLineIsMeasuredInProportionToItsLength) {
  std::string words;
  while (words.size() < 100000) words += "word" + std::to_string(words.size() % 97) + " ";
  words.pop_back();
  const struct {
    const char* name;
    std::string line;
    const char* joiner;  // what stood between two rows in the line
  } cases[] = {
      {"words", words, " "},
      {"one word", std::string(100000, 'x'), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    size_t measured = 0;
    const std::vector<std::string> rows = MessageLines(c.line, [&](const std::string& row) {
      measured += row.size();
      return row.size() <= 10;
    });
    EXPECT_LE(measured, 16 * c.line.size());
    ASSERT_FALSE(rows.empty());
    std::string again = rows[0];
    size_t wide = 0;
    for (size_t i = 1; i < rows.size(); ++i) again += c.joiner + rows[i];
    for (const std::string& row : rows) wide += row.size() > 10 ? 1 : 0;
    EXPECT_EQ(again, c.line);
    EXPECT_EQ(wide, 0u) << "rows wider than the box";
  }
  size_t measured = 0;
  EXPECT_EQ(MessageLines(std::string(100000, '#'),
                         [&](const std::string& row) {
                           measured += row.size();
                           return row.size() <= 10;
                         }),
            std::vector<std::string>{std::string(10, '#')});
  EXPECT_LE(measured, 16u * 100000) << "a long rule";
}

}  // namespace
