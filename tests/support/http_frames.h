#pragma once
// Frames as the host drives them for HTTP requests: the bridge's pump, then the asynchronous pass.
#include <chrono>

#include "host/http_bridge.h"
#include "runner/async/async_dispatch.h"

// Drives frames until `done()` holds: true then, false when it still does not after 10 seconds.
template <class Done>
bool DriveHttpFramesUntil(Done done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    HttpBridge_Wait(5);
    HttpBridge_Pump();
    HandleAsyncEvents();
  }
  return true;
}
