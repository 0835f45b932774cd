/*
 * Wraps the friends, utilities, user, apps and screenshots interfaces through the steam:: calls,
 * and turns their answers into plain values, strings and posted async events. Two callback objects
 * are created on the heap by the Init functions and deleted by the Shutdown functions. They record
 * library notifications in byte flags, the overlay's state and a pending screenshot request, which
 * the query functions read. The overlay functions test for the friends interface first and answer
 * false without it; the user, utilities and apps readers call straight through. Persona-name
 * lookups take an id from the shared request counter and, when the name is already known, post a
 * "user_persona_name" event with that id.
 */
#include "platform/steam_friends.h"

#include "core/console.h"
#include "data/ds_native.h"
#include "platform/steam_methods.h"
#include "platform/steam_records.h"
#include "platform/steam_remote_storage.h"
#include "platform/steam_service_methods.h"

namespace {

// Indexed by the overlay page number after its 0 to 5 range test, so these six entries fix that
// range.
char const* const kOverlayPages[] = {"Friends",  "Community",         "Players",
                                     "Settings", "OfficialGameGroup", "Achievements"};

// The overlay callback and its flag.
class CFriendsCallback : public CSteamHeapObject {
 public:
  // The member callback registers itself for the overlay callback id with this object as its
  // owner, and unregisters when the object is deleted.
  CFriendsCallback() : m_callback(this, &CFriendsCallback::OnOverlay, GameOverlayActivated_t::k_iCallback) {}
  void OnOverlay(GameOverlayActivated_t* record) {
    // Copies the library's byte as given; any nonzero value reads as showing.
    m_active = record->m_bActive;
    dbg_csol->Output(m_active != 0 ? "Steam overlay now active\n" : "Steam overlay now inactive\n");
  }
  // Starts at 0, so the overlay reads as hidden until the library first reports it.
  uint8_t m_active = 0;
  CCallback<CFriendsCallback, GameOverlayActivated_t> m_callback;
};

// The screenshot-request callback and its flag.
class CScreenshotCallback : public CSteamHeapObject {
 public:
  CScreenshotCallback()
      : m_callback(this, &CScreenshotCallback::OnRequest, ScreenshotRequested_t::k_iCallback) {}
  // Only sets the flag. Several requests before one read therefore count as one, since the reader
  // clears the flag.
  void OnRequest(ScreenshotRequested_t*) { m_requested = 1; }
  uint8_t m_requested = 0;
  CCallback<CScreenshotCallback, ScreenshotRequested_t> m_callback;
};

// Null before the Init functions run and again after the Shutdown functions, so every reader tests
// for null.
CFriendsCallback* s_friends = nullptr;
CScreenshotCallback* s_screenshots = nullptr;

// Turns a null library string into the fallback, because a std::string cannot be built from null.
std::string TextOr(char const* text, char const* otherwise) { return text != nullptr ? text : otherwise; }

}  // namespace

bool Steam_Friends_ActivateGameOverlay(int page) {
  // The range test keeps page inside kOverlayPages: page 5 opens "Achievements", while page 6 or
  // -1 gives false without calling the library.
  if (page < 0 || page > 5 || !Steam_HasInterface(eSteamFriends)) return false;
  steam::Friends_ActivateGameOverlay(kOverlayPages[page]);
  return true;
}

bool Steam_Friends_ActivateOverlayBrowser(char const* url) {
  if (!Steam_HasInterface(eSteamFriends)) return false;
  steam::Friends_ActivateGameOverlayToWebPage(url);
  return true;
}

bool Steam_Friends_ActivateOverlayUser(char const* dialog, uint64_t user) {
  if (!Steam_HasInterface(eSteamFriends)) return false;
  steam::Friends_ActivateGameOverlayToUser(dialog, user);
  return true;
}

bool Steam_Friends_ActivateOverlayStore(uint32_t app) {
  if (!Steam_HasInterface(eSteamFriends)) return false;
  steam::Friends_ActivateGameOverlayToStore(app, 0);
  return true;
}

std::string Steam_Friends_GetPersonaName() {
  // Without the interface this is the fixed "Unknown"; with it, a null name from the library gives
  // "".
  if (!Steam_HasInterface(eSteamFriends)) return "Unknown";
  return TextOr(steam::Friends_GetPersonaName(), "");
}

int Steam_Friends_GetUserPersonaName(uint64_t user) {
  // True: the library has to fetch the name first, so this request is never answered.
  if (!Steam_HasInterface(eSteamFriends) || steam::Friends_RequestUserInformation(user, true))
    return Steam_NextRequestId();
  // The id is taken before the map is built, so the posted event carries the same id the caller
  // receives.
  int const id = Steam_NextRequestId();
  std::string const name = TextOr(steam::Friends_GetFriendPersonaName(user), "");
  int const map = dsMapCreate();
  dsMapAddString(map, "event_type", "user_persona_name");
  dsMapAddInt(map, "id", id);
  dsMapAddString(map, "persona_name", name.c_str());
  // Stored as signed 64 bits, so an id above INT64_MAX reads as negative in the map.
  dsMapAddInt64(map, "steamid", static_cast<int64_t>(user));
  Steam_PostEvent(map);
  return id;
}

bool Steam_Friends_IsOverlayActive() { return s_friends != nullptr && s_friends->m_active != 0; }
bool Steam_Utils_IsOverlayEnabled() { return steam::Utils_IsOverlayEnabled(); }
uint32_t Steam_Utils_GetAppId() { return steam::Utils_GetAppID(); }

bool Steam_User_IsLoggedOn() { return steam::User_BLoggedOn(); }
uint64_t Steam_User_GetSteamID() { return steam::User_GetSteamID(); }
// Keeps the low 32 bits; for example, 0x0000000500000007 gives 7.
uint32_t Steam_User_GetAccountID() { return static_cast<uint32_t>(steam::User_GetSteamID() & 0xFFFFFFFFu); }
std::string Steam_Apps_CurrentGameLanguage() { return TextOr(steam::Apps_GetCurrentGameLanguage(), ""); }
std::string Steam_Apps_AvailableGameLanguages() {
  return TextOr(steam::Apps_GetAvailableGameLanguages(), "");
}

// Reads and clears in one call: after a single request the first call answers true and the next
// one false.
bool Steam_Screenshots_IsScreenshotRequested() {
  if (s_screenshots == nullptr || s_screenshots->m_requested == 0) return false;
  s_screenshots->m_requested = 0;
  return true;
}

int64_t Steam_Screenshots_SendScreenshotToSteam(char const* file, int width, int height) {
  std::string path;
  // Steam_FindLocalFile resolves the script's name into path, and the store receives that resolved
  // path.
  if (!Steam_FindLocalFile(file, path)) {
    dbg_csol->Output("steam_send_screenshot: failed to find file %s\n", file);
    return -1;
  }
  return steam::Screenshots_AddScreenshotToLibrary(path.c_str(), nullptr, width, height);
}

void Steam_Friends_Init() {
  // The guard makes a second Init keep the existing object and its registration.
  if (s_friends == nullptr) s_friends = new CFriendsCallback();
}

void Steam_Friends_Shutdown() {
  delete s_friends;  // the callback unregisters
  s_friends = nullptr;
}

void Steam_Screenshots_Init() {
  if (s_screenshots == nullptr) s_screenshots = new CScreenshotCallback();
  // Hooking is asked for on every Init, even when the callback object already existed.
  steam::Screenshots_HookScreenshots(true);
}

void Steam_Screenshots_Shutdown() {
  // Deleting the object unregisters its callback; the hook set by Steam_Screenshots_Init is not
  // turned off here.
  delete s_screenshots;
  s_screenshots = nullptr;
}
