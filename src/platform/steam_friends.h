#pragma once
// The store's thin services: the overlay (pages, users, web pages, store pages; whether it is enabled and
// showing), persona names, screenshots handed to the store, the logged-on user's ids, the app id and the
// game languages. Called only while the layer is up (steam_functions.cpp tests it). Main thread only.
#include <cstdint>
#include <string>

// The overlay on page 0 to 5 ("Friends", "Community", "Players", "Settings", "OfficialGameGroup",
// "Achievements"): true when asked for; false for another index or without the friends interface.
bool Steam_Friends_ActivateGameOverlay(int page);
// The overlay on a web page, a user's dialog, the store page of an app: true when asked for (false without
// the friends interface).
bool Steam_Friends_ActivateOverlayBrowser(char const* url);
bool Steam_Friends_ActivateOverlayUser(char const* dialog, uint64_t user);
bool Steam_Friends_ActivateOverlayStore(uint32_t app);
// The user's own persona name ("Unknown" without the friends interface).
std::string Steam_Friends_GetPersonaName();
// Asks for another user's persona name: a new request id. When the name is known the "user_persona_name"
// event for that id is posted at once; otherwise nothing is posted for it (a later call finds the name).
int Steam_Friends_GetUserPersonaName(uint64_t user);
// Whether the overlay is showing (the last overlay callback's flag).
bool Steam_Friends_IsOverlayActive();
bool Steam_Utils_IsOverlayEnabled();
uint32_t Steam_Utils_GetAppId();

bool Steam_User_IsLoggedOn();
uint64_t Steam_User_GetSteamID();
// The low 32 bits of the user's id.
uint32_t Steam_User_GetAccountID();
std::string Steam_Apps_CurrentGameLanguage();
std::string Steam_Apps_AvailableGameLanguages();

// Reads and clears the flag the store's screenshot request sets: true once per request.
bool Steam_Screenshots_IsScreenshotRequested();
// Hands a local file (save area, then bundle area) to the store's screenshot library: its screenshot
// handle, or -1 when the file is missing.
int64_t Steam_Screenshots_SendScreenshotToSteam(char const* file, int width, int height);

// Start and stop, called by the layer's start-up and shutdown.
void Steam_Friends_Init();
void Steam_Friends_Shutdown();
void Steam_Screenshots_Init();
void Steam_Screenshots_Shutdown();
