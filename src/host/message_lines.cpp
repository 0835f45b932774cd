#include "host/message_lines.h"

#include <algorithm>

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

// The heads of a line from `at`: End(n) is the end of its first n characters, found as far as asked.
class Heads {
 public:
  Heads(const std::string& line, size_t at) : line_(line), at_(at) {}
  // n, or the number of characters the line has from `at` when that is fewer (n >= 1; there is one at least).
  size_t Clamp(size_t n) {
    while (ends_.size() < n) {
      const size_t from = ends_.empty() ? at_ : ends_.back();
      if (from >= line_.size()) break;
      ends_.push_back(CharacterEnd(line_, from));
    }
    return std::min(n, ends_.size());
  }
  size_t End(size_t n) { return ends_[Clamp(n) - 1]; }

 private:
  const std::string& line_;
  size_t at_;
  std::vector<size_t> ends_;
};

// The end of the longest run of whole characters from `at` that fits, one character at the least. A head
// that fits is taken to have only heads that fit before it. The search starts at `hint` characters (the last
// row's head: rows of one text are alike) and steps up or down by doubling steps, then halves the gap; it
// leaves the head's characters in `hint`. The text measured stays within a few times the row's own length,
// however long the line.
size_t LongestHead(const std::string& line, size_t at, const std::function<bool(const std::string&)>& fits,
                   size_t& hint) {
  Heads heads(line, at);
  const auto fitsHead = [&](size_t n) { return fits(line.substr(at, heads.End(n) - at)); };
  // The characters known to fit (one is taken as it is), and those tried first, then known not to fit.
  size_t good = 1;
  size_t bad = heads.Clamp(std::max<size_t>(hint, 2));
  if (bad == 1) return heads.End(1);  // one character left
  if (fitsHead(bad)) {
    good = bad;
    for (size_t step = 1;; step *= 2) {
      if (heads.End(good) == line.size()) {  // the whole rest fits
        hint = good;
        return line.size();
      }
      const size_t next = heads.Clamp(good + step);
      if (!fitsHead(next)) {
        bad = next;
        break;
      }
      good = next;
    }
  } else {
    for (size_t step = 1; bad - 1 > step; step *= 2) {
      const size_t next = bad - step;
      if (fitsHead(next)) {
        good = next;
        break;
      }
      bad = next;
    }
  }
  while (bad - good > 1) {
    const size_t mid = good + (bad - good) / 2;
    if (fitsHead(mid))
      good = mid;
    else
      bad = mid;
  }
  hint = good;
  return heads.End(good);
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
      size_t hint = 0;
      rows.push_back(line.substr(0, LongestHead(line, 0, fits, hint)));
      continue;
    }
    // Rows are taken from `at` on; each is measured only around its own width, so a long line costs time in
    // proportion to its length.
    size_t at = 0, hint = 0;
    while (at < line.size()) {
      const size_t end = LongestHead(line, at, fits, hint);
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
