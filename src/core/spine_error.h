#pragma once
// The error report of the skeletal-animation runtime: the last error text and the number reported.
#include <cstdint>

constexpr int SPINE_ERROR_SIZE = 1024;

// The last error (at most 1023 characters and the terminator), and a pointer to it.
extern char g_lastSpineError[SPINE_ERROR_SIZE];
extern char* g_pLastSpineError;
// Errors reported so far (only grows).
extern int32_t g_totalSpineErrors;

// Writes "Spine Error:<text>\n" to the debug console, keeps the text (cut to 1023 characters) and counts it.
void ReportSpineError(const char* text);
