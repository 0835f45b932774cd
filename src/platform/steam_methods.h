#pragma once
// Calling the store library's interface methods, and the life of the per-operation result handlers.
//
// A method is reached through the library's flat function of that name, whose first argument is the
// interface object (g_SteamContext). A SteamMethod names the interface and the function once, with the exact
// argument types; calling it answers the method's result, or the value-initialised result (false, 0, null)
// when the interface was not obtained or the library lacks the function. Main thread only.
#include <cstddef>
#include <type_traits>

#include "platform/steam_api.h"

template <typename Signature>
struct SteamMethod;

template <typename R, typename... A>
struct SteamMethod<R(A...)> {
  eSteamInterface which;
  char const* name;

  R operator()(A... args) const {
    void* self = Self();
    void* function = self != nullptr ? Steam_Symbol(name) : nullptr;
    if (function == nullptr) {
      if constexpr (std::is_void_v<R>)
        return;
      else
        return R{};
    }
    return reinterpret_cast<R (*)(void*, A...)>(function)(self, args...);
  }

 private:
  void* Self() const { return g_SteamContext != nullptr ? g_SteamContext->Get(which) : nullptr; }
};

// Whether the interface was obtained at start-up.
inline bool Steam_HasInterface(eSteamInterface which) {
  return g_SteamContext != nullptr && g_SteamContext->Get(which) != nullptr;
}

// Objects of the layer made with new take their memory from the memory manager.
struct CSteamHeapObject {
  static void* operator new(size_t size);
  static void operator delete(void* p);
};

// Base of the heap objects that wait for one call result (a request's answer). Each links itself into one
// list while it lives; a handler deletes itself once it has answered, and the layer's shutdown deletes those
// still waiting (their call results unregister), so none outlives the layer.
class CSteamPendingResult : public CSteamHeapObject {
 public:
  CSteamPendingResult();
  virtual ~CSteamPendingResult();
  CSteamPendingResult(CSteamPendingResult const&) = delete;
  CSteamPendingResult& operator=(CSteamPendingResult const&) = delete;

  // Deletes every handler still waiting.
  static void DeleteAll();
  // How many are waiting.
  static int Count();

 private:
  CSteamPendingResult* m_pPrev = nullptr;
  CSteamPendingResult* m_pNext = nullptr;
};

// Registers a new handler's call result with the call handle it was made for (through its Set), or deletes
// the handler when the handle is 0: such a request is never answered.
template <class H, class P>
void Steam_AwaitResult(H* handler, CCallResult<H, P>& callResult, SteamAPICall_t call,
                       void (H::*on)(P*, bool)) {
  if (call == 0) {
    delete handler;
    return;
  }
  callResult.Set(call, handler, on);
}
