#include "host/message_lines.h"

namespace {

bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte length of the UTF-8 character at `at`.
size_t CharacterEnd(const std::string& text, size_t at) {
  size_t end = at + 1;
  while (end < text.size() && Continuation(text[end])) ++end;
  return end;
}

bool IsRule(const std::string& line) {
  if (line.size() < 2) return false;
  const char mark = line[0];
  if (mark != '#' && mark != '-' && mark != '_' && mark != '=' && mark != '*' && mark != '~') return false;
  return line.find_first_not_of(mark) == std::string::npos;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR LF or LF CR pair is one line end.
      if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

bool Blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

size_t MessageCharacterCount(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += Continuation(c) ? 0 : 1;
  return n;
}

std::vector<std::string> MessageLines(const std::string& text,
                                      const std::function<bool(const std::string&)>& fits) {
  std::vector<std::string> lines = SplitLines(text);
  while (!lines.empty() && Blank(lines.back())) lines.pop_back();
  size_t first = 0;
  while (first < lines.size() && Blank(lines[first])) ++first;

  std::vector<std::string> rows;
  for (size_t l = first; l < lines.size(); ++l) {
    std::string rest = lines[l];
    if (IsRule(rest)) {
      while (rest.size() > 1 && !fits(rest)) rest.pop_back();
      rows.push_back(rest);
      continue;
    }
    if (rest.empty() || fits(rest)) {
      rows.push_back(rest);
      continue;
    }
    while (!rest.empty()) {
      if (fits(rest)) {
        rows.push_back(rest);
        break;
      }
      // The longest head that fits, one character at the least.
      size_t end = CharacterEnd(rest, 0);
      for (size_t next = end; next < rest.size(); next = CharacterEnd(rest, next)) {
        const size_t after = CharacterEnd(rest, next);
        if (!fits(rest.substr(0, after))) break;
        end = after;
      }
      // Back to the last blank inside it, when the cut falls inside a word.
      size_t cut = end, skip = end;
      if (rest[end] != ' ') {
        const size_t blank = rest.rfind(' ', end - 1);
        if (blank != std::string::npos && blank > 0) {
          cut = blank;
          skip = blank + 1;
        }
      } else {
        skip = end + 1;
      }
      std::string row = rest.substr(0, cut);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      rows.push_back(row);
      rest.erase(0, skip);
    }
  }
  return rows;
}
