#pragma once
// The bundle's property list (Contents/Info.plist): an XML document whose top-level dictionary maps keys to
// values. The host reads only texts, integers and truth values; a key whose value is of another kind (an
// array, a nested dictionary, a real, data, a date or an unknown element) is skipped and stays absent.
// A damaged document keeps the pairs read before the damage; nothing in it can make the reader fail harder.
#include <cstdint>
#include <map>
#include <string>

class PropertyList {
 public:
  enum class Kind { String, Integer, Boolean };
  struct Value {
    Kind kind;
    std::string text;     // the text of a string; the digits of an integer; "true" or "false"
    int64_t integer = 0;  // integers; 1 and 0 for truth values
  };

  // Parses a document. False (with the pairs read so far kept) when the document is not a well-formed
  // property list up to the end of its top-level dictionary; `error` names the first fault.
  bool Parse(const std::string& document, std::string* error = nullptr);
  // Reads and parses a file. A missing, unreadable or damaged file leaves the keys it could not give absent
  // and prints one line naming the file on the debug console.
  bool Load(const std::string& path);
  void Clear() { values_.clear(); }

  bool Has(const std::string& key) const { return values_.count(key) != 0; }
  const Value* Find(const std::string& key) const;
  // The text of a string value; null when the key is absent or not a string.
  const char* String(const std::string& key) const;
  // A truth value, or an integer taken as true when not 0; `fallback` when absent or a string.
  bool Bool(const std::string& key, bool fallback = false) const;
  size_t size() const { return values_.size(); }

 private:
  std::map<std::string, Value> values_;
};
