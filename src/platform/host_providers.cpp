/*
 * Keeps the host's device-id and DPI callbacks in file-local pointers and answers through them. It
 * answers null or 0 when no callback is registered or the DPI query reports failure.
 */
#include "platform/host_providers.h"

namespace {
DeviceIdProvider s_deviceId = nullptr;
DisplayDPIQuery s_dpi = nullptr;

// Both resolutions, 0 and 0 without an answer.
void QueryDPI(float* x, float* y) {
  *x = 0.0f;
  *y = 0.0f;
  if (s_dpi == nullptr || !s_dpi(x, y)) *x = *y = 0.0f;
}
}  // namespace

void Wexo_SetDeviceIdProvider(DeviceIdProvider provider) { s_deviceId = provider; }
void Wexo_SetDisplayDPIQuery(DisplayDPIQuery query) { s_dpi = query; }

char* Wexo_DeviceId() {
  if (s_deviceId == nullptr) return nullptr;
  char* id = nullptr;
  s_deviceId(&id);
  return id;
}

float GetDPIX() {
  float x, y;
  QueryDPI(&x, &y);
  return x;
}

float GetDPIY() {
  float x, y;
  QueryDPI(&x, &y);
  return y;
}
