#pragma once
// A message's text as the lines a box of bounded width shows: its own lines (CR LF, LF CR, CR or LF end
// one), each wider than the box broken into rows that fit, at the last blank that keeps a row inside the
// width, else inside the word. A rule (a line of one repeated mark, like the error form's rows of "#") that
// is too wide is shortened to the width instead: a rule of any length reads the same. Blank lines before the
// first and after the last line of text are left out.
#include <functional>
#include <string>
#include <vector>

// `fits` tells whether a row of text fits the width; a row of one character is taken even when it does not.
std::vector<std::string> MessageLines(const std::string& text,
                                      const std::function<bool(const std::string&)>& fits);

// The number of characters (not bytes) of UTF-8 text.
size_t MessageCharacterCount(const std::string& text);
