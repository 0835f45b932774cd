#pragma once
// The application id the bundle names for the store layer. No store library is loaded on this platform: the
// layer only keeps the id for when one is.

// Keeps a copy of the id text (null forgets it).
void MacAppSteamInit(const char* appId);
// The kept id, or null.
const char* Steam_AppId();
