#include "core/text_convert.h"

#include <algorithm>
#include <ctype.h>

char* _itoa(int value, char* buffer, int radix) {
  if (buffer == nullptr) return nullptr;
  if (radix < 2 || radix > 36) {
    buffer[0] = '\0';
    return buffer;
  }
  // Truncating remainders: a negative value gives negative remainders, whose magnitude is the digit, so the
  // most negative int needs no special case.
  int length = 0;
  int rest = value;
  do {
    int r = rest % radix;
    if (r < 0) r = -r;
    buffer[length++] = "0123456789abcdefghijklmnopqrstuvwxyz"[r];
    rest /= radix;
  } while (rest != 0);
  if (value < 0) buffer[length++] = '-';
  std::reverse(buffer, buffer + length);
  buffer[length] = '\0';
  return buffer;
}

namespace {

// Replaces each character of class `from` (by the current locale) with its mapping, in place.
char* MapCase(char* text, int (*from)(int), int (*to)(int)) {
  if (text == nullptr) return nullptr;
  for (char* p = text; *p != '\0'; ++p) {
    int c = static_cast<unsigned char>(*p);
    if (from(c)) *p = static_cast<char>(to(c));
  }
  return text;
}

}  // namespace

char* strlwr(char* text) { return MapCase(text, isupper, tolower); }

char* strupr(char* text) { return MapCase(text, islower, toupper); }
