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

// The end of the longest run of whole characters from `at` that fits, one character at the least. A head
// that fits is taken to have only heads that fit before it, so the search doubles the number of characters
// until one does not fit (or the line ends), then halves the gap: the measured text stays within a few times
// the row's own length, however long the line.
size_t LongestHead(const std::string& line, size_t at, const std::function<bool(const std::string&)>& fits) {
  std::vector<size_t> ends;  // ends[i]: the end of the head of i + 1 characters
  ends.push_back(CharacterEnd(line, at));
  size_t good = 0;  // index into ends of the longest head known to fit (the first is taken as it is)
  size_t bad = 0;   // index of the shortest head known not to fit, 0 while none is
  for (size_t count = 2;; count *= 2) {
    while (ends.size() < count && ends.back() < line.size()) ends.push_back(CharacterEnd(line, ends.back()));
    const size_t i = ends.size() - 1;
    if (i == good) return ends[good];  // the line ends inside the head that fits
    if (!fits(line.substr(at, ends[i] - at))) {
      bad = i;
      break;
    }
    good = i;
    if (ends[i] == line.size()) return ends[i];
  }
  while (bad - good > 1) {
    const size_t mid = good + (bad - good) / 2;
    if (fits(line.substr(at, ends[mid] - at)))
      good = mid;
    else
      bad = mid;
  }
  return ends[good];
}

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
    const std::string& line = lines[l];
    if (line.empty()) {
      rows.emplace_back();
      continue;
    }
    if (IsRule(line)) {
      rows.push_back(line.substr(0, LongestHead(line, 0, fits)));
      continue;
    }
    // Rows are taken from `at` on; each is measured only around its own width, so a long line costs time in
    // proportion to its length.
    size_t at = 0;
    while (at < line.size()) {
      const size_t end = LongestHead(line, at, fits);
      if (end == line.size()) {
        rows.push_back(line.substr(at));
        break;
      }
      // Back to the last blank inside the head, when the cut falls inside a word.
      size_t cut = end, skip = end;
      if (line[end] != ' ') {
        size_t blank = end - 1;
        while (blank > at && line[blank] != ' ') --blank;
        if (blank > at) {
          cut = blank;
          skip = blank + 1;
        }
      } else {
        skip = end + 1;
      }
      while (cut > at && line[cut - 1] == ' ') --cut;
      rows.push_back(line.substr(at, cut - at));
      at = skip;
    }
  }
  return rows;
}
