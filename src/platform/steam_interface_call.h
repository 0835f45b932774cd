#pragma once
// Calls a method of one of the store's interface objects through the library's flat function of that name
// ("SteamAPI_ISteamUserStats_StoreStats" and so on), which takes the interface object first. A method whose
// interface was not obtained, or whose function the library lacks, answers the fallback without a call.
#include "platform/steam_api.h"

template <typename R, typename... A>
R Steam_CallMethod(eSteamInterface which, char const* function, R fallback, A... args) {
  void* self = g_SteamContext != nullptr ? g_SteamContext->Get(which) : nullptr;
  void* method = self != nullptr ? Steam_Symbol(function) : nullptr;
  if (method == nullptr) return fallback;
  return reinterpret_cast<R (*)(void*, A...)>(method)(self, args...);
}
