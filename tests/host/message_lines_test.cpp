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

}  // namespace
