/*
 * Formats a double as text. std::to_chars in scientific form supplies the shortest round-trip
 * digits, which are copied without sign or point into digits, and decpt = exponent + 1 places the
 * decimal point relative to them. The text is built in out and then copied into buffer, where
 * snprintf truncates it to size, while the returned length is always that of the whole text.
 */
#include "script/js_number_text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int JS_NumberText(double value, char* buffer, size_t size) {
  // Shortest round-trip digits in scientific form: "d[.ddd]e[+-]xx".
  char sci[64];
  auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
  *res.ptr = '\0';
  char const* p = sci;
  bool negative = *p == '-';
  if (negative) ++p;
  char digits[32];
  int n = 0;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[n++] = *p;
  int exponent = atoi(p + 1);
  int decpt = exponent + 1;

  char out[64];
  int len = 0;
  if (negative) out[len++] = '-';
  // Example: 1e-5 has digits "1", exponent -5 and decpt -4, so it takes the exponent form "1e-05";
  // 0.5 has decpt 0 and becomes ".5"; 123 has decpt 3 and prints "123".
  if (decpt <= -4 || decpt > n + 5) {
    out[len++] = digits[0];
    if (n > 1) {
      out[len++] = '.';
      for (int i = 1; i < n; ++i) out[len++] = digits[i];
    }
    len += snprintf(out + len, sizeof out - len, "e%c%02d", decpt - 1 < 0 ? '-' : '+', abs(decpt - 1));
  } else if (decpt <= 0) {
    out[len++] = '.';
    for (int i = 0; i < -decpt; ++i) out[len++] = '0';
    for (int i = 0; i < n; ++i) out[len++] = digits[i];
  } else {
    for (int i = 0; i < n; ++i) {
      if (i == decpt) out[len++] = '.';
      out[len++] = digits[i];
    }
    for (int i = n; i < decpt; ++i) out[len++] = '0';
  }
  out[len] = '\0';
  snprintf(buffer, size, "%s", out);
  return len;
}
