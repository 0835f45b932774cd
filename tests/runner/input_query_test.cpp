// Asynchronous dialogs through a fake host: the queue shows one panel at a time, oldest first; each completion
// becomes event 63 with the answer's map; login answers stay inside their data; the blocking variants wait
// while their panel is shown.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/ds_native.h"
#include "runner/async/input_query.h"
#include "runner/async/async_dispatch.h"
#include "runner/async_test_world.h"
#include "runner/event/event_state.h"

namespace {

using Entries = std::map<std::string, std::string>;

// What the fake host was asked to show, in order.
std::vector<std::string> g_shown;
// The fake host sets this when it shows an input or question panel. Both visibility callbacks
// return it, so a blocking call keeps sleeping until g_onSleep clears it.
bool g_panelVisible = false;
// This counts calls to the host's sleep callback, and the third call runs g_onSleep.
int g_sleeps = 0;
// Run on the n-th sleep of a blocking loop (closes the panel).
std::function<void()> g_onSleep;

// A null pointer is mapped to "(null)", so the recorded lines show whether a null title or text
// reached the host.
std::string Text(const char* t) { return t != nullptr ? t : "(null)"; }

class InputQueryTest : public ::testing::Test {
 protected:
  // The message and login panels only record what they were asked to show, while the input and
  // question panels also mark a panel visible. RecordEvents collects the map of each dialog async
  // event into events.
  void SetUp() override {
    InputQuery_Reset();
    g_shown.clear();
    g_panelVisible = false;
    g_sleeps = 0;
    g_onSleep = nullptr;
    DialogHostPanels host;
    host.showMessage = [](const char* title, const char* text, int id) {
      g_shown.push_back("message " + Text(title) + " " + Text(text) + " " + std::to_string(id));
    };
    host.displayMessageView = [](const char* caption, const char* label, const char* message) {
      g_shown.push_back("input " + Text(caption) + " " + Text(label) + " " + Text(message));
      g_panelVisible = true;
    };
    host.displayQuestionView = [](const char* text) {
      g_shown.push_back("question " + Text(text));
      g_panelVisible = true;
    };
    host.loginDialogAsync = [](const char* user, const char* password, int id) {
      g_shown.push_back("login " + Text(user) + " " + Text(password) + " " + std::to_string(id));
    };
    host.inputQueryVisible = [] { return g_panelVisible; };
    host.questionQueryVisible = [] { return g_panelVisible; };
    host.sleepThread = [] {
      ++g_sleeps;
      if (g_sleeps == 3 && g_onSleep) g_onSleep();
    };
    g_DialogHostPanels = host;
    async.RecordEvents(ASYNC_EVENT_DIALOG, events);
  }
  // The host is emptied and pending requests are finalised before the queue is reset, so a dialog
  // left queued by a failing test cannot reach the next one.
  void TearDown() override {
    g_DialogHostPanels = DialogHostPanels{};
    FINALIZE_Async_Requests();
    InputQuery_Reset();
    g_onSleep = nullptr;
  }

  // Expected map values carry a type prefix: "r:" for numbers and "s:" for strings.
  static std::string Id(int id) { return "r:" + std::to_string(id); }

  AsyncWorld async;
  std::vector<Entries> events;
};

TEST_F(InputQueryTest, QueuedMessagesShowOneAfterAnotherAndAnswerInCallOrder) {
  const int a = InputQuery::ShowMessageASync("Game", "one");
  const int b = InputQuery::ShowMessageASync("Game", "two");
  const int c = InputQuery::ShowMessageASync(nullptr, "three");
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  // Only the first is shown until it is answered.
  EXPECT_EQ(g_shown, (std::vector<std::string>{"message Game one " + std::to_string(a)}));
  EXPECT_EQ(g_idDialog, a);
  // Each round answers whichever dialog is current. HandleAsyncEvents then delivers the event and
  // shows the next queued message, so three rounds drain the queue in call order.
  for (int round = 0; round < 3; ++round) {
    InputQuery::SetResult(g_idDialog, 1, QJStrDup("OK"));
    HandleAsyncEvents();
  }
  EXPECT_EQ(g_shown, (std::vector<std::string>{"message Game one " + std::to_string(a),
                                               "message Game two " + std::to_string(b),
                                               "message (null) three " + std::to_string(c)}));
  ASSERT_EQ(events.size(), 3u);
  // A message's map holds its id and status only.
  EXPECT_EQ(events[0], (Entries{{"id", Id(a)}, {"status", "r:1"}}));
  EXPECT_EQ(events[1], (Entries{{"id", Id(b)}, {"status", "r:1"}}));
  EXPECT_EQ(events[2], (Entries{{"id", Id(c)}, {"status", "r:1"}}));
  // An empty dialog list and an empty request list after the last round mean that completions
  // leave nothing pending.
  EXPECT_EQ(g_pFirstDialog, nullptr);
  EXPECT_EQ(g_pHttpHead, nullptr);
}

// The value is the numeric prefix of the typed text: "12abc" gives 12, "-2.5e1x" gives -25 and
// "abc" gives 0.
TEST_F(InputQueryTest, TextAnswersGiveResultValueAndStatus) {
  struct Case {
    const char* typed;  // null: the panel was cancelled
    Entries expected;
  };
  const std::vector<Case> cases = {
      {nullptr, {{"result", "s:"}, {"value", "r:0"}, {"status", "r:0"}}},
      {"12abc", {{"result", "s:12abc"}, {"value", "r:12"}, {"status", "r:1"}}},
      {"-2.5e1x", {{"result", "s:-2.5e1x"}, {"value", "r:-25"}, {"status", "r:1"}}},
      {"abc", {{"result", "s:abc"}, {"value", "r:0"}, {"status", "r:1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.typed));
    events.clear();
    g_shown.clear();
    const int id = InputQuery::InputAsync("Caption", "Number?", "7");
    EXPECT_EQ(g_shown, (std::vector<std::string>{"input Caption Number? 7"}));
    // A cancelled panel is simulated by an empty answer, and it must give status 0 with an empty
    // result.
    InputQueryHandleReturn(c.typed != nullptr ? c.typed : "");
    // The current dialog id is cleared as soon as the answer arrives, before the event is handled.
    EXPECT_EQ(g_idDialog, -1);
    HandleAsyncEvents();
    ASSERT_EQ(events.size(), 1u);
    Entries expected = c.expected;
    expected["id"] = Id(id);
    EXPECT_EQ(events[0], expected);
  }
}

TEST_F(InputQueryTest, QuestionAnswersAndTheCaptionIsNotShown) {
  for (const bool yes : {true, false}) {
    events.clear();
    g_shown.clear();
    const int id = InputQuery::QuestionAsync("Caption", "Sure?");
    EXPECT_EQ(g_shown, (std::vector<std::string>{"question Sure?"}));
    // The answer is also kept in g_QuestionReturn. In the map, the result is the string "1" or
    // "0", and the value and status both equal the answer.
    InputQueryQuestionHandleReturn(yes);
    EXPECT_EQ(g_QuestionReturn, yes);
    HandleAsyncEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (Entries{{"id", Id(id)},
                                  {"result", yes ? "s:1" : "s:0"},
                                  {"value", yes ? "r:1" : "r:0"},
                                  {"status", yes ? "r:1" : "r:0"}}));
  }
}

// Makes a login answer block as the host does: user, a zero byte, password, in a block of exactly that size.
char* LoginBlock(const std::string& user, const std::string& password, int* length) {
  *length = static_cast<int>(user.size() + 1 + password.size());
  // The block is exactly user + 1 + password bytes, with no trailing terminator: "bob" and
  // "secret" give 3 + 1 + 6 = 10.
  auto* block = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(*length), MX_TAG, false));
  std::memcpy(block, user.data(), user.size());
  block[user.size()] = '\0';
  std::memcpy(block + user.size() + 1, password.data(), password.size());
  return block;
}

TEST_F(InputQueryTest, LoginCompletesAndTheDialogQueuedBehindItIsShown) {
  const int login = InputQuery::LoginASync("ann", "pw");
  const int message = InputQuery::ShowMessageASync("Game", "after");
  EXPECT_EQ(g_shown, (std::vector<std::string>{"login ann pw " + std::to_string(login)}));
  // Cancel: length 0 and no block.
  InputQuery::SetUserNamePassword(login, 0, nullptr);
  // Handling the cancel sends the login's event and must also show the message queued behind the
  // login.
  HandleAsyncEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (Entries{{"id", Id(login)}, {"username", "s:"}, {"password", "s:"}, {"status", "r:0"}}));
  EXPECT_EQ(g_shown.back(), "message Game after " + std::to_string(message));

  events.clear();
  InputQuery::SetResult(message, 1, QJStrDup("OK"));
  HandleAsyncEvents();
  // A login with null user and password is accepted.
  const int second = InputQuery::LoginASync(nullptr, nullptr);
  // The block is exactly as long as the data: no terminator may be written past it (ASan watches).
  int length = 0;
  char* block = LoginBlock("bob", "secret", &length);
  InputQuery::SetUserNamePassword(second, length, block);
  HandleAsyncEvents();
  ASSERT_EQ(events.size(), 2u);
  // In both cases shown the status is the block length plus one: 10 gives 11 here, and 4 gives 5
  // in the next test.
  EXPECT_EQ(events[1],
            (Entries{{"id", Id(second)}, {"username", "s:bob"}, {"password", "s:secret"}, {"status", "r:11"}}));
}

// A 4-byte block with no zero byte is read wholly as the user name, and the password comes out
// empty.
TEST_F(InputQueryTest, ALoginBlockWithoutItsZeroByteIsNotReadPastItsEnd) {
  const int id = InputQuery::LoginASync("", "");
  auto* block = static_cast<char*>(MemoryManager::Alloc(4, MX_TAG, false));
  std::memcpy(block, "carl", 4);
  InputQuery::SetUserNamePassword(id, 4, block);
  HandleAsyncEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (Entries{{"id", Id(id)}, {"username", "s:carl"}, {"password", "s:"}, {"status", "r:5"}}));
}

TEST_F(InputQueryTest, CompletionsOfUnknownIdsAndRepeatedOnesDoNothing) {
  const int id = InputQuery::ShowMessageASync("Game", "once");
  // Completions for an id that was never issued must produce no event and must not disturb the
  // pending message.
  InputQuery::SetResult(id + 100, 1, QJStrDup("OK"));
  InputQuery::SetUserNamePassword(id + 100, 0, nullptr);
  HandleAsyncEvents();
  EXPECT_TRUE(events.empty());
  InputQuery::SetResult(id, 1, QJStrDup("OK"));
  HandleAsyncEvents();
  // A second answer to an already completed id is ignored, so exactly one event remains.
  InputQuery::SetResult(id, 1, QJStrDup("OK"));
  HandleAsyncEvents();
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(InputQueryTest, BlockingCallsWaitWhileThePanelIsShownAndAnswer) {
  // On the third sleep the hook hides the panel and posts the answer. The call must wait exactly
  // three sleeps, so it loops while the panel is visible and returns the answer once it is hidden.
  g_onSleep = [] {
    g_panelVisible = false;
    InputQueryQuestionHandleReturn(true);
  };
  EXPECT_TRUE(InputQuery::Question("Caption", "Go on?"));
  EXPECT_EQ(g_sleeps, 3);
  EXPECT_EQ(g_shown.back(), "question Go on?");

  g_sleeps = 0;
  g_onSleep = [] {
    g_panelVisible = false;
    InputQueryHandleReturn("typed");
  };
  char* slot = nullptr;
  // Input writes the typed text into slot, and the test frees it with MemoryManager::Free.
  // g_InputReturnPtr must be cleared after the text is handed over.
  EXPECT_TRUE(InputQuery::Input("Caption", "Name?", "default", &slot));
  EXPECT_EQ(g_sleeps, 3);
  EXPECT_EQ(g_InputReturnPtr, nullptr);
  ASSERT_NE(slot, nullptr);
  EXPECT_STREQ(slot, "typed");
  MemoryManager::Free(slot);
  // No asynchronous dialog was pending, so nothing was completed.
  EXPECT_EQ(g_pHttpHead, nullptr);
}

}  // namespace
