/*
 * Keeps a copy of the application id text, with a flag so that an unset id (null) differs from an
 * empty one.
 */
#include "platform/steam_app.h"

#include <string>

namespace {
bool s_have = false;
std::string s_appId;
}  // namespace

void MacAppSteamInit(const char* appId) {
  s_have = appId != nullptr;
  s_appId = appId != nullptr ? appId : "";
}

const char* Steam_AppId() { return s_have ? s_appId.c_str() : nullptr; }
