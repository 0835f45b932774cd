#pragma once
// Object event handlers for tests that run as the game's compiled code does: code index i of a compiled-game
// descriptor is a function that records its call (code index, self, other and the current-event globals)
// and then runs the test's hook for that index, if any. Events made with Event() carry a real code block.
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "code/code.h"
#include "code/compiled_code.h"
#include "code/function_table.h"
#include "core/memory_manager.h"
#include "runner/event/event.h"
#include "runner/event/event_context.h"
#include "runner/load/game_data.h"

class CompiledEvents {
 public:
  static constexpr int kCount = 16;

  struct Call {
    int code;
    CInstance* self;
    CInstance* other;
    int object;
    int type;
    int number;
  };

  CompiledEvents() {
    Fill(std::make_integer_sequence<int, kCount>{});
    savedVars_ = g_pLLVMVars;
    savedQJC_ = g_fQJC;
    savedCount_ = g_nQJCode;
    Install();
    Calls().clear();
    Hooks().fill(nullptr);
  }
  ~CompiledEvents() {
    Uninstall();
    g_pLLVMVars = savedVars_;
    g_fQJC = savedQJC_;
    g_nQJCode = savedCount_;
    Calls().clear();
    Hooks().fill(nullptr);
  }
  // Makes the table the program's compiled code again (after a loader reset freed the descriptor). The
  // descriptor comes from the memory manager, as the runner's does, since a reset frees it.
  void Install() {
    Uninstall();
    vars_ = static_cast<SLLVMVars*>(MemoryManager::Alloc(sizeof(SLLVMVars), MX_TAG, true));
    vars_->nQJCode = kCount;
    vars_->pZSLFuncs = table_.data();
    g_pLLVMVars = vars_;
    g_fQJC = true;
    g_nQJCode = kCount;
  }
  CompiledEvents(const CompiledEvents&) = delete;
  CompiledEvents& operator=(const CompiledEvents&) = delete;

  // A handler owned by `owner` running code index `code`.
  static CEvent* Event(int code, int owner) {
    auto* event = new CEvent();
    event->m_pCode = new CCode(code, false);
    event->m_OwnerObjectID = owner;
    return event;
  }
  static std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
  }
  using Hook = std::function<void(CInstance* self, CInstance* other)>;
  static std::array<Hook, kCount>& Hooks() {
    static std::array<Hook, kCount> hooks;
    return hooks;
  }
  // The code indices called, in order.
  static std::vector<int> Codes() {
    std::vector<int> codes;
    for (const Call& c : Calls()) codes.push_back(c.code);
    return codes;
  }

 private:
  template <int I>
  static void Handler(CInstance* self, CInstance* other) {
    Calls().push_back(Call{I, self, other, Current_Object, Current_Event_Type, Current_Event_Number});
    if (Hooks()[I]) Hooks()[I](self, other);
  }
  template <int... I>
  void Fill(std::integer_sequence<int, I...>) {
    ((table_[I] = SZSLFunc{"zsl_Object_test", reinterpret_cast<void*>(&Handler<I>)}), ...);
  }

  void Uninstall() {
    if (vars_ != nullptr && g_pLLVMVars == vars_) {
      MemoryManager::Free(vars_);
      g_pLLVMVars = nullptr;
    }
    vars_ = nullptr;
  }

  std::array<SZSLFunc, kCount> table_{};
  SLLVMVars* vars_ = nullptr;
  SLLVMVars* savedVars_ = nullptr;
  bool savedQJC_ = false;
  int32_t savedCount_ = 0;
};
