#pragma once
// UTF-16 copies of UTF-8 texts and a code-point walk over UTF-8. The lead byte alone decides a character's
// length: high bit clear one byte, else bit 4 set four bytes, else bit 5 set three bytes, else two.
#include <cstdint>
#include <string>

#include "core/rvalue.h"

// Decodes the code point at p (no validation) and sets *length to its byte count.
uint32_t JS_DecodeUTF8(char const* p, int* length);

// A UTF-16 copy of a UTF-8 text: one unit per code point up to U+FFFF, a surrogate pair above. Owned by a
// pointer value with the owns-pointer flag, so releasing that value deletes it.
class C_UTF16String : public RValueOwnedObject {
 public:
  explicit C_UTF16String(char const* utf8);
  ~C_UTF16String() override;
  // True when the memory manager refused the copy's block (the refusal has been reported): the copy has no
  // units, and the method that made it must not go on as if the text were empty.
  bool refused() const { return m_pBuffer == nullptr; }
  // A new string value from units start to start + count - 1, written as by JS_AppendUnitsUTF8.
  void ToUTF8(RValue* out, int start, int count) const;
  C_UTF16String(const C_UTF16String&) = delete;
  C_UTF16String& operator=(const C_UTF16String&) = delete;

  uint16_t* m_pBuffer = nullptr;  // memory-manager block
  int32_t m_count = 0;
};

class CCodepointIterator_UTF8 {
 public:
  explicit CCodepointIterator_UTF8(char const* text);
  // The code point at the current position, then steps past it; a NUL gives 0 (and stays there).
  uint32_t GetNext();

  char const* m_pStart;
  char const* m_pCurrent;
  int32_t m_length;
};

// Appends the UTF-8 form of a code point (one to four bytes; above U+10FFFF nothing is written).
void JS_AppendUTF8(std::string& out, uint32_t cp);
// Appends UTF-16 units as UTF-8: a surrogate pair combines, a lone low surrogate and a high surrogate that
// ends the range are written as their own three-byte form, and a high surrogate followed by anything else is
// dropped. A unit 0 ends the text there.
void JS_AppendUnitsUTF8(std::string& out, uint16_t const* units, int count);

// The UTF-16 unit at pos in the UTF-8 text (either half of a pair), or 0 when pos is not inside the text.
uint16_t UTF8_get_U16_at_pos(char const* text, double pos);
