#pragma once
// The host's HTTP client on libcurl's multi interface. Init registers it as the runtime's HTTP client
// (net/http_request.h); the frame loop pumps it once per frame on the main thread, and every report
// (progress of a GET, the one completion of each request) is made from that pump.

// Initialises libcurl once per process, makes the transfer set and registers the client. Idempotent.
void HttpBridge_Init();
// Moves every transfer on without waiting; reports progress and completions.
void HttpBridge_Pump();
// Waits up to `ms` milliseconds for activity on any transfer (tests, between frames of their own).
void HttpBridge_Wait(int ms);
// The number of requests still in flight.
int HttpBridge_Pending();
// Drops every transfer unreported and unregisters the client.
void HttpBridge_Shutdown();
