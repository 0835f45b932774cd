/*
 * Reads a property list's top-level dictionary into `values_` with a small hand-written XML
 * reader. `Tokenizer` turns the document into text and tag tokens and skips processing
 * instructions, comments and declarations. `NextSignificant`, `ReadContent` and `SkipElement`
 * build on it. `Parse` walks the dictionary as alternating key and value elements and stores each
 * pair as it is read, so the pairs before a fault stay. `Load` feeds it a file's bytes, and
 * `Find`, `String` and `Bool` read the map. The tokenizer keeps only its first fault message, and
 * every later `Next` after damage returns End.
 */
#include "host/property_list.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/console.h"

namespace {

// One piece of the document: character data, or a start, empty-element or end tag.
struct Token {
  // End is both the default kind and the answer at the end of the document or at damage.
  enum Kind { End, Text, Start, Empty, Close } kind = End;
  std::string name;  // tags
  std::string text;  // character data, entities resolved
};

// Writes a code point as one to four UTF-8 bytes; zero, values past 0x10FFFF and surrogates become
// U+FFFD. For example 0xE9 is below 0x800, so it gives the two bytes 0xC3 0xA9.
void AppendUtf8(std::string& out, unsigned long code) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class Tokenizer {
 public:
  // `doc_` is a reference, so the document must outlive the tokenizer.
  explicit Tokenizer(const std::string& doc) : doc_(doc) {
    if (doc_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;  // a UTF-8 byte-order mark
  }

  // The next token; End at the end of the document or at damage (then `damaged` is set).
  Token Next() {
    Token token;
    // Processing instructions, comments and declarations are passed over and the loop goes on;
    // text, CDATA and tags return at once.
    while (pos_ < doc_.size()) {
      if (doc_[pos_] != '<') return ReadText();
      if (Starts("<?")) {
        if (!SkipPast("?>")) return Damage();
      } else if (Starts("<!--")) {
        if (!SkipPast("-->")) return Damage();
      } else if (Starts("<![CDATA[")) {
        // 9 is the length of "<![CDATA["; its content is returned raw, with no entity resolved.
        const size_t begin = pos_ + 9;
        const size_t end = doc_.find("]]>", begin);
        if (end == std::string::npos) return Damage();
        token.kind = Token::Text;
        token.text = doc_.substr(begin, end - begin);
        pos_ = end + 3;
        return token;
      } else if (Starts("<!")) {
        if (!SkipDeclaration()) return Damage();
      } else {
        return ReadTag();
      }
    }
    return token;
  }

  bool damaged() const { return damaged_; }
  const char* fault() const { return fault_; }
  // Marks damage each time but keeps the first message, so `fault()` always names the earliest
  // fault.
  void Fail(const char* fault) {
    damaged_ = true;
    if (fault_ == nullptr) fault_ = fault;
  }

 private:
  bool Starts(const char* prefix) const {
    return doc_.compare(pos_, std::char_traits<char>::length(prefix), prefix) == 0;
  }

  bool SkipPast(const char* marker) {
    const size_t end = doc_.find(marker, pos_);
    if (end == std::string::npos) return false;
    pos_ = end + std::char_traits<char>::length(marker);
    return true;
  }

  // "<!DOCTYPE ...>", possibly with a bracketed internal subset.
  bool SkipDeclaration() {
    // Counting brackets keeps a ">" inside an internal subset from ending the declaration; the
    // scan starts just past "<!".
    int brackets = 0;
    for (size_t i = pos_ + 2; i < doc_.size(); ++i) {
      if (doc_[i] == '[') ++brackets;
      if (doc_[i] == ']') --brackets;
      if (doc_[i] == '>' && brackets <= 0) {
        pos_ = i + 1;
        return true;
      }
    }
    return false;
  }

  Token Damage() {
    Fail("the document ends inside markup");
    // Moving to the end makes every later `Next` return End.
    pos_ = doc_.size();
    return Token{};
  }

  Token ReadText() {
    Token token;
    token.kind = Token::Text;
    while (pos_ < doc_.size() && doc_[pos_] != '<') {
      const char c = doc_[pos_];
      if (c != '&') {
        token.text += c;
        ++pos_;
        continue;
      }
      // Entity names are short: look for the ";" only a few characters ahead, so a text full of "&" stays
      // linear.
      size_t semicolon = pos_ + 1;
      while (semicolon < doc_.size() && semicolon - pos_ <= 12 && doc_[semicolon] != ';') ++semicolon;
      // Only a ";" within 12 characters of the "&" counts. "&amp;" finds it four characters on,
      // but "& x" keeps the "&" and goes on at the next character.
      if (semicolon >= doc_.size() || doc_[semicolon] != ';') {
        token.text += c;  // a lone "&" stays as it is
        ++pos_;
        continue;
      }
      const std::string name = doc_.substr(pos_ + 1, semicolon - pos_ - 1);
      pos_ = semicolon + 1;
      if (name == "lt")
        token.text += '<';
      else if (name == "gt")
        token.text += '>';
      else if (name == "amp")
        token.text += '&';
      else if (name == "quot")
        token.text += '"';
      else if (name == "apos")
        token.text += '\'';
      else if (name.size() > 1 && name[0] == '#') {
        // "#x41" is read in base 16 from index 2 and "#65" in base 10 from index 1; both give 65.
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const char* digits = name.c_str() + (hex ? 2 : 1);
        char* end = nullptr;
        errno = 0;
        const unsigned long code = std::strtoul(digits, &end, hex ? 16 : 10);
        // A reference needs at least one digit, no sign, every character used and no overflow;
        // "#x" or "#99999999999999999999" becomes U+FFFD.
        const bool valid = *digits != '\0' && *digits != '-' && *digits != '+' && end != nullptr &&
                           *end == '\0' && errno == 0;
        AppendUtf8(token.text, valid ? code : 0xFFFD);
      } else {
        token.text += "&" + name + ";";  // an unknown entity is kept as written
      }
    }
    return token;
  }

  Token ReadTag() {
    Token token;
    // The first ">" ends the tag, and anything after the name, such as attributes, is dropped.
    const size_t close = doc_.find('>', pos_);
    if (close == std::string::npos) return Damage();
    std::string inside = doc_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    token.kind = Token::Start;
    // "</key>" gives a Close named key; "<true/>" and "<true />" give an Empty named true, since
    // the name stops at the first blank.
    if (!inside.empty() && inside[0] == '/') {
      token.kind = Token::Close;
      inside.erase(0, 1);
    } else if (!inside.empty() && inside.back() == '/') {
      token.kind = Token::Empty;
      inside.pop_back();
    }
    size_t n = 0;
    while (n < inside.size() && inside[n] != ' ' && inside[n] != '\t' && inside[n] != '\r' &&
           inside[n] != '\n')
      ++n;
    token.name = inside.substr(0, n);
    // A nameless tag is still returned with its kind, and the damage is only recorded.
    if (token.name.empty()) Fail("a tag without a name");
    return token;
  }

  const std::string& doc_;
  size_t pos_ = 0;
  bool damaged_ = false;
  const char* fault_ = nullptr;
};

// Only space, tab, CR and LF count as blank; an empty text is blank too.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// The next token that is not blank character data.
Token NextSignificant(Tokenizer& in) {
  for (;;) {
    Token token = in.Next();
    if (token.kind != Token::Text || !IsBlank(token.text)) return token;
  }
}

// The character data of an element whose start tag was just read, up to its end tag. False at damage or
// when the element holds other elements.
bool ReadContent(Tokenizer& in, const std::string& name, std::string* text) {
  // Text tokens are joined, so "a<![CDATA[b]]>c" gives "abc".
  for (;;) {
    Token token = in.Next();
    if (token.kind == Token::Text) {
      *text += token.text;
    } else if (token.kind == Token::Close && token.name == name) {
      return true;
    } else {
      if (token.kind != Token::End) in.Fail("an element inside a key or value");
      // At an End after damage, the tokenizer's earlier fault is kept as the reason.
      if (token.kind == Token::End && !in.damaged()) in.Fail("the document ends inside an element");
      return false;
    }
  }
}

// Skips the rest of an element whose start tag was just read, nested elements included.
bool SkipElement(Tokenizer& in) {
  // Depth follows Start and Close tokens only; Empty tags and text leave it unchanged, and close
  // names are not matched.
  int depth = 1;
  while (depth > 0) {
    Token token = in.Next();
    if (token.kind == Token::End) {
      if (!in.damaged()) in.Fail("the document ends inside an element");
      return false;
    }
    if (token.kind == Token::Start) ++depth;
    if (token.kind == Token::Close) --depth;
  }
  return true;
}

// Trims blanks and then needs the whole rest to be one base-10 number. "  42\n" gives 42 and "-7"
// gives -7, but "4x", an empty text or an overflow gives false.
bool ParseInteger(const std::string& text, int64_t* value) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  const size_t last = text.find_last_not_of(" \t\r\n");
  const std::string digits = text.substr(first, last - first + 1);
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(digits.c_str(), &end, 10);
  if (end == digits.c_str() || *end != '\0' || errno != 0) return false;
  *value = v;
  return true;
}

}  // namespace

bool PropertyList::Parse(const std::string& document, std::string* error) {
  Tokenizer in(document);
  // After recording `fault`, `error` gets the first fault so far, so an earlier one, such as a
  // nameless tag, wins over the message passed here.
  auto fail = [&](const char* fault) {
    in.Fail(fault);
    if (error != nullptr) *error = in.fault();
    return false;
  };

  Token token = NextSignificant(in);
  // The plist wrapper is optional, and its close tag is never read because parsing returns at the
  // dictionary's close.
  if (token.kind == Token::Start && token.name == "plist") token = NextSignificant(in);
  if (token.kind != Token::Start || token.name != "dict") {
    // "<dict/>" succeeds and adds nothing.
    if (token.kind == Token::Empty && token.name == "dict") return true;  // an empty dictionary
    return fail(in.damaged() ? in.fault() : "no top-level dictionary");
  }

  for (;;) {
    token = NextSignificant(in);
    if (token.kind == Token::Close && token.name == "dict") return true;
    if (token.kind == Token::End) return fail(in.damaged() ? in.fault() : "the dictionary is not closed");
    if (token.kind != Token::Start || token.name != "key") return fail("a dictionary entry without a key");
    std::string key;
    if (!ReadContent(in, "key", &key)) return fail(in.fault());

    Token value = NextSignificant(in);
    if (value.kind == Token::End) return fail(in.damaged() ? in.fault() : "a key without a value");
    if (value.kind != Token::Start && value.kind != Token::Empty) return fail("a key without a value");
    // An empty value has no content: "<string/>" stores an empty text, "<integer/>" fails to parse
    // and erases the key, and "<true/>" stores true.
    const bool empty = value.kind == Token::Empty;
    std::string text;
    if (!empty && (value.name == "string" || value.name == "integer" || value.name == "true" ||
                   value.name == "false")) {
      if (!ReadContent(in, value.name, &text)) return fail(in.fault());
    } else if (!empty && !SkipElement(in)) {
      return fail(in.fault());
    }

    // A repeated key takes the later value, and a later unreadable value erases the earlier one.
    if (value.name == "string") {
      values_[key] = Value{Kind::String, text, 0};
    } else if (value.name == "integer") {
      int64_t number = 0;
      // The stored text is rebuilt from the number, so "007" is kept as "7".
      if (ParseInteger(text, &number))
        values_[key] = Value{Kind::Integer, std::to_string(number), number};
      else
        values_.erase(key);
    } else if (value.name == "true" || value.name == "false") {
      const bool truth = value.name == "true";
      values_[key] = Value{Kind::Boolean, truth ? "true" : "false", truth ? 1 : 0};
    } else {
      values_.erase(key);  // a kind the host does not read
    }
  }
}

bool PropertyList::Load(const std::string& path) {
  // Binary mode hands the bytes to `Parse` unchanged.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // `values_` is not cleared, so the pairs from earlier loads or parses remain.
    dbg_csol->Output("Property list %s cannot be read: its keys are absent\n", path.c_str());
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string error;
  if (!Parse(bytes.str(), &error)) {
    dbg_csol->Output("Property list %s is damaged (%s): keys after the damage are absent\n", path.c_str(),
                     error.c_str());
    return false;
  }
  return true;
}

const PropertyList::Value* PropertyList::Find(const std::string& key) const {
  auto it = values_.find(key);
  return it != values_.end() ? &it->second : nullptr;
}

// The pointer stays valid only until `values_` next changes through `Parse`, `Load` or `Clear`.
const char* PropertyList::String(const std::string& key) const {
  const Value* value = Find(key);
  return value != nullptr && value->kind == Kind::String ? value->text.c_str() : nullptr;
}

bool PropertyList::Bool(const std::string& key, bool fallback) const {
  const Value* value = Find(key);
  // Integers and truth values both answer: any integer other than 0 is true.
  if (value == nullptr || value->kind == Kind::String) return fallback;
  return value->integer != 0;
}
