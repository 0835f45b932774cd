/*
 * Holds the last skeletal-animation error and the count; a null text is reported as empty, and the
 * stored copy always ends in a terminator.
 */
#include "core/spine_error.h"

#include <cstring>

#include "core/console.h"

char g_lastSpineError[SPINE_ERROR_SIZE] = {};
char* g_pLastSpineError = g_lastSpineError;
int32_t g_totalSpineErrors = 0;

void ReportSpineError(const char* text) {
  const char* message = text != nullptr ? text : "";
  dbg_csol->Output("Spine Error:%s\n", message);
  strncpy(g_lastSpineError, message, SPINE_ERROR_SIZE - 1);
  g_lastSpineError[SPINE_ERROR_SIZE - 1] = '\0';
  ++g_totalSpineErrors;
}
