#pragma once
// The host's HTTP client on libcurl's multi interface. Init registers it as the runtime's HTTP client
// (net/http_request.h); the frame loop pumps it once per frame on the main thread, and every report
// (progress of a GET, the one completion of each request) is made from that pump.
#include <cstdint>
#include <functional>
#include <string>

// Initialises libcurl once per process, makes the transfer set and registers the client. Idempotent.
void HttpBridge_Init();
// Moves every transfer on without waiting; reports progress and completions.
void HttpBridge_Pump();
// Waits up to `ms` milliseconds for activity on any transfer (tests, between frames of their own).
void HttpBridge_Wait(int ms);
// The number of requests still in flight.
int HttpBridge_Pending();
// A download of `url` into the file `path` through the checked save writer: the file is replaced only when
// the whole body arrived with a status below 400, so a failed download leaves no half file. `progress` (may be
// empty) hears the bytes received so far and the announced length (-1 unknown) once per pump while data
// arrives; `done` hears the end once, with the error text on failure ("unknown error" when none is known).
// Both run inside the pump, on the main thread. Returns a handle for HttpBridge_Cancel; 0 when the bridge is
// not initialised.
int HttpBridge_Download(const char* url, const char* path, std::function<void(int64_t, int64_t)> progress,
                        std::function<void(bool ok, const std::string& error)> done);
// Drops a download unreported, leaving no file of it. An unknown handle does nothing.
void HttpBridge_Cancel(int handle);
// Drops every transfer unreported and unregisters the client.
void HttpBridge_Shutdown();

// Bounds on every transfer, so that a server cannot hold a request open or fill memory or disk: a transfer
// fails (HTTP status 0 with the error text, or `done` with the error) when it passes one.
struct HttpLimits {
  long totalSeconds = 600;         // the whole transfer, redirects included
  long lowSpeedBytes = 1;          // slower than this many bytes a second ...
  long lowSpeedSeconds = 60;       // ... for this long fails
  long redirects = 20;             // redirects followed at most
  int64_t memoryBytes = 256 << 20; // a body kept in memory
  int64_t fileBytes = int64_t{4} << 30;  // a body written to a file
};
// Sets the bounds for transfers started from now on (the defaults above unless set).
void HttpBridge_SetLimits(const HttpLimits& limits);
