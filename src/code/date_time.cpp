/*
 * Owns the time-zone switch and breaks the current clock time down by it.
 */
#include "code/date_time.h"

bool g_bLocalTime = true;

struct tm CurrentTimeToTM() {
  time_t now = time(nullptr);
  struct tm fields {};
  if (g_bLocalTime) localtime_r(&now, &fields); else gmtime_r(&now, &fields);
  return fields;
}
