/*
 * Encodes bytes as Base64 text and decodes them back. Encoding turns each three bytes into four
 * alphabet characters and pads a final one or two bytes with '='. Decoding gathers four 6-bit
 * values per group and joins them into three bytes. A short last group of k characters gives k-1
 * bytes. base64_decoded_length predicts that count from the text's length and its last group.
 */
#include "data/base64.h"

#include <cstring>

const char base64_chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

// A Base64 character by the C locale's classes: an ASCII letter or digit, "+" or "/".
bool IsBase64Char(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

unsigned char Base64Value(unsigned char c) {
  const char* p = std::strchr(base64_chars, c);
  // strchr finds the terminator when searching for 0, so 0 is excluded explicitly; any character
  // outside the alphabet maps to 255.
  return (p != nullptr && c != 0) ? static_cast<unsigned char>(p - base64_chars) : 255;
}

// Joins four 6-bit values, most significant first, into three bytes.
void JoinGroup(const unsigned char group[4], unsigned char out[3]) {
  out[0] = static_cast<unsigned char>((group[0] << 2) | (group[1] >> 4));
  out[1] = static_cast<unsigned char>((group[1] << 4) | (group[2] >> 2));
  out[2] = static_cast<unsigned char>((group[2] << 6) | group[3]);
}

}  // namespace

void base64_encode(const unsigned char* bytes, int length, char* text) {
  int out = 0;
  int i = 0;
  // Each full three-byte group becomes one 24-bit value, which is split into four 6-bit indices,
  // high bits first.
  for (; i + 3 <= length; i += 3) {
    unsigned v = (unsigned(bytes[i]) << 16) | (unsigned(bytes[i + 1]) << 8) | bytes[i + 2];
    text[out++] = base64_chars[(v >> 18) & 63];
    text[out++] = base64_chars[(v >> 12) & 63];
    text[out++] = base64_chars[(v >> 6) & 63];
    text[out++] = base64_chars[v & 63];
  }
  int rest = length - i;
  // One leftover byte gives two characters and "==", two leftover bytes give three characters and
  // "=".
  if (rest > 0) {
    unsigned v = unsigned(bytes[i]) << 16;
    if (rest == 2) v |= unsigned(bytes[i + 1]) << 8;
    text[out++] = base64_chars[(v >> 18) & 63];
    text[out++] = base64_chars[(v >> 12) & 63];
    text[out++] = rest == 2 ? base64_chars[(v >> 6) & 63] : '=';
    text[out++] = '=';
  }
  text[out] = 0;
}

int base64_decode(const char* text, int capacity, unsigned char* bytes, bool terminate) {
  int stored = 0;
  unsigned char group[4];
  int k = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    // Decoding ends at '=' or at any non-alphabet character, so the bytes of any later text are
    // never read.
    if (*p == '=' || !IsBase64Char(*p)) break;
    group[k++] = Base64Value(*p);
    if (k == 4) {
      unsigned char out[3];
      JoinGroup(group, out);
      for (unsigned char b : out)
        if (stored < capacity) bytes[stored++] = b;
      k = 0;
    }
  }
  if (k > 0) {
    // A partial group is padded with zero values; its k characters carry k-1 whole bytes, so a
    // lone leftover character yields nothing.
    for (int j = k; j < 4; ++j) group[j] = 0;
    unsigned char out[3];
    JoinGroup(group, out);
    // Only the final partial group reserves the last byte for the terminator; full groups may
    // still fill the capacity.
    const int limit = terminate ? capacity - 1 : capacity;
    for (int j = 0; j < k - 1; ++j)
      if (stored < limit) bytes[stored++] = out[j];
  }
  if (terminate && stored < capacity - 1) bytes[stored] = 0;
  return stored;
}

int base64_decoded_length(const char* text) {
  const int n = static_cast<int>(std::strlen(text));
  if (n == 0) return 0;
  // `last` is the start of the final group of four; each earlier group counts 3 bytes.
  const int last = ((n - 1) / 4) * 4;
  int length = (last / 4) * 3;
  // Every character after the first of the last group, up to '=', adds a byte: "QUJD" gives 3 and
  // "QQ==" gives 1.
  for (int i = last + 1; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '=' || !IsBase64Char(c)) break;
    ++length;
  }
  return length;
}
