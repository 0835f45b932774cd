#pragma once
// Shared ground of the gamepad suites: the request list for the pads' asynchronous events (read back as
// "event_type" and "pad_index" pairs), an empty mapping database and pad table before and after each test.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "code/function_table.h"
#include "input/gamepad.h"
#include "input/gamepad_backend.h"
#include "input/gamepad_functions.h"
#include "input/gamepad_mapping.h"
#include "runner/async_test_world.h"
#include "support/shared_state.h"

// Each posted event as its type text and pad index, in posting order; the list is emptied.
inline std::vector<std::pair<std::string, int>> TakePadEvents() {
  std::vector<std::pair<std::string, int>> events;
  for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->m_pNext) {
    const auto* posted = static_cast<const SPostedEventData*>(r->m_pUserData);
    EXPECT_EQ(posted->eventNumber, 75);
    auto entries = MapEntries(posted->map);
    EXPECT_EQ(entries.size(), 2u);
    const std::string type = entries["event_type"].substr(2);
    events.emplace_back(type, std::stoi(entries["pad_index"].substr(2)));
  }
  FINALIZE_Async_Requests();
  INITIALIZE_Async_Requests();
  return events;
}

// The gamepad built-ins in the function table, for calls by name: added when the table lacks them (other
// suites of the binary empty the table between their cases).
inline void RegisterGamepadBuiltins() {
  int index = -1;
  if (Code_Function_Find(g_GamepadFunctions[0].name, &index)) return;
  for (const BuiltinRegistration& row : g_GamepadFunctions) Function_Add(row.name, row.routine, row.argc, row.flag);
}

using PadEvents = std::vector<std::pair<std::string, int>>;

class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    EmptyTable();
  }
  void TearDown() override {
    EmptyTable();
    ResetSharedState();
  }
  // Pads this test made are deleted; the table is emptied.
  void EmptyTable() {
    for (TWGamePad* pad : owned_) delete pad;
    owned_.clear();
    TWGamePad::SetGamePadCount(0);
  }
  TWGamePad* AddPad(int buttons, int axes) {
    const int slot = TWGamePad::msGamePadCount;
    TWGamePad::SetGamePadCount(slot + 1);
    auto* pad = new TWGamePad(buttons, axes);
    owned_.push_back(pad);
    TWGamePad::ms_ppGamePads[slot] = pad;
    return pad;
  }

  AsyncWorld world;

 private:
  std::vector<TWGamePad*> owned_;
};
