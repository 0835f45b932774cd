#pragma once
// Counts the calls that go through one libepoxy dispatch entry and forwards each to the real function. The
// entries (epoxy_glDrawArrays and the like) are writable function pointers, so a test hooks the few calls it
// counts without any seam in the product code:
//
//   GLCallRecorder<&epoxy_glDrawArrays> draws;
//   ... code under test ...
//   EXPECT_EQ(draws.Count(), 1u);  EXPECT_EQ(std::get<2>(draws.calls[0]), 3);  // the vertex count
//
// `after`, when set, runs after each forwarded call with the same arguments, so a test can also alter what
// a query wrote through its pointers (a driver answer the test cannot provoke otherwise).
// The hook is removed when the recorder dies. One recorder per entry at a time.
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <vector>

#include "gfx/gl.h"

template <auto* Entry, typename Function = std::remove_pointer_t<std::remove_reference_t<decltype(*Entry)>>>
class GLCallRecorder;

template <auto* Entry, typename Result, typename... Args>
class GLCallRecorder<Entry, Result EPOXY_CALLSPEC(Args...)> {
 public:
  using Call = std::tuple<std::decay_t<Args>...>;

  GLCallRecorder() {
    s_active = this;
    real_ = *Entry;
    *Entry = &Hook;
  }
  ~GLCallRecorder() {
    *Entry = real_;
    s_active = nullptr;
  }
  GLCallRecorder(const GLCallRecorder&) = delete;
  GLCallRecorder& operator=(const GLCallRecorder&) = delete;

  size_t Count() const { return calls.size(); }
  void Clear() { calls.clear(); }

  std::vector<Call> calls;  // the arguments of each call, in order
  std::function<void(Args...)> after;

 private:
  static Result EPOXY_CALLSPEC Hook(Args... args) {
    GLCallRecorder* self = s_active;
    self->calls.emplace_back(args...);
    // Until its first call an entry points at libepoxy's resolver, which resolves only while the entry
    // still points at it and then calls through the entry: put the entry back for the call, then keep what
    // it holds afterwards (the resolved function) and hook it again.
    *Entry = self->real_;
    if constexpr (std::is_void_v<Result>) {
      self->real_(args...);
      self->Rehook();
      if (self->after) self->after(args...);
    } else {
      Result result = self->real_(args...);
      self->Rehook();
      if (self->after) self->after(args...);
      return result;
    }
  }
  void Rehook() {
    real_ = *Entry;
    *Entry = &Hook;
  }

  static inline GLCallRecorder* s_active = nullptr;
  std::remove_reference_t<decltype(*Entry)> real_ = nullptr;
};
