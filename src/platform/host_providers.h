#pragma once
// What the platform layer asks of the host, which sits on the floor above and registers these queries:
// the device identifier (at start-up) and the screen resolution of the window's display (when it makes its
// window). Without a registered query the answers are empty.

// Stores through `out` a new memory-manager copy of the device identifier text (freed by the caller).
using DeviceIdProvider = void (*)(char** out);
// The display's resolution in dots per inch; false when it is not known.
using DisplayDPIQuery = bool (*)(float* x, float* y);

// Null removes the query.
void Wexo_SetDeviceIdProvider(DeviceIdProvider provider);
void Wexo_SetDisplayDPIQuery(DisplayDPIQuery query);

// A new memory-manager copy of the device identifier, or null when no provider is registered.
char* Wexo_DeviceId();

// The horizontal and vertical resolution of the window's display; 0 without a window.
float GetDPIX();
float GetDPIY();
