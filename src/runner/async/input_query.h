#pragma once
// Asynchronous dialogs: scripts ask for a line of text, a number, a yes/no answer or a user name and password,
// or show a message, without stopping the game. Each request is a record of the asynchronous request list
// (runner/async/async_request.h) and an entry of the dialog queue; the host shows one panel at a time, the oldest
// request first, and its completion call finishes the record, which the step's asynchronous pass turns into
// event 63 with a ds_map of the answer.
//
// The host sits on the floor above: it registers its panel calls in g_DialogHostPanels at start-up and calls
// the completion entries (InputQueryHandleReturn, InputQueryQuestionHandleReturn, InputQuery::SetResult,
// InputQuery::SetUserNamePassword) directly. Main thread only; the completions take "HttpMutex".
#include <cstdint>

#include "runner/async/async_request.h"

// The asynchronous dialog event.
constexpr int ASYNC_EVENT_DIALOG = 63;

enum : int {
  DIALOG_INPUT = 0,
  DIALOG_QUESTION = 1,
  DIALOG_MESSAGE = 2,
  DIALOG_LOGIN = 3,
};

// One dialog request: a request-list record with the dialog queue's link, private copies of its texts (each
// may be null) and its kind.
struct DIALOG_REQ_CONTEXT : HTTP_REQ_CONTEXT {
  // A pending record at the head of the request list with the process callback of `type`; the texts are
  // copied. Takes "HttpMutex".
  DIALOG_REQ_CONTEXT(int type, const char* caption, const char* prompt, const char* defaultText);
  // Frees the three texts, then the base record.
  ~DIALOG_REQ_CONTEXT() override;

  // Shows the oldest queued dialog (the queue's last element) through the host's panel of its kind; an
  // empty queue or a kind outside 0 to 3 does nothing.
  static void Kick();

  DIALOG_REQ_CONTEXT* nextDialog = nullptr;
  char* caption = nullptr;
  char* prompt = nullptr;
  char* defaultText = nullptr;
  int dialogType = DIALOG_INPUT;
};

// The head of the dialog queue (new requests are pushed here, so the oldest is last).
extern DIALOG_REQ_CONTEXT* g_pFirstDialog;
// The id of the request whose panel the host is showing, -1 when none. A second shown request replaces it.
extern int g_idDialog;
// The last yes/no answer.
extern bool g_QuestionReturn;
// The text slot of a waiting blocking input call, null otherwise.
extern char** g_InputReturnPtr;

class CBackground;
class CSprite;

// The host's panels. Each entry may be null (nothing is shown and the visibility queries answer false).
struct DialogHostPanels {
  // The asynchronous message panel: records the id in g_idDialog and shows the text under the title.
  void (*showMessage)(const char* title, const char* text, int id) = nullptr;
  // The text-input panel with its label and the field's starting text (the caption is not shown).
  void (*displayMessageView)(const char* caption, const char* label, const char* message) = nullptr;
  // The yes/no panel with its text.
  void (*displayQuestionView)(const char* text) = nullptr;
  // The login panel with its starting user name and password; records the id in g_idDialog.
  void (*loginDialogAsync)(const char* user, const char* password, int id) = nullptr;
  // Whether the text-input or the yes/no panel is shown.
  bool (*inputQueryVisible)() = nullptr;
  bool (*questionQueryVisible)() = nullptr;
  // One wait of a blocking dialog's loop (0.01 s); the host also pumps its events and draws the panel.
  void (*sleepThread)() = nullptr;
  // The file-name panels: a new memory-manager copy of the chosen path (freed by the caller), or null.
  char* (*getOpenFileName)(const char* filter, const char* name, const char* folder, const char* title) = nullptr;
  char* (*getSaveFileName)(const char* filter, const char* name, const char* folder, const char* title) = nullptr;
  // The in-game message window: shows the text with up to three buttons (empty captions: none) until one is
  // clicked and answers its number from 1 (0 when refused).
  int (*messageShowMessage)(const char* text, const char* caption1, const char* caption2,
                            const char* caption3) = nullptr;
  // The message window's background (null: none) and button sprite.
  void (*messageSetBackground)(CBackground* background) = nullptr;
  void (*messageSetButtonSprite)(CSprite* sprite) = nullptr;
};
extern DialogHostPanels g_DialogHostPanels;

namespace InputQuery {
// The four asynchronous requests; each answers the new request's id. Each leaves full screen first, queues
// the request and shows it when the queue was empty.
int InputAsync(const char* caption, const char* prompt, const char* defaultText);
int QuestionAsync(const char* caption, const char* text);
int ShowMessageASync(const char* caption, const char* text);
int LoginASync(const char* user, const char* password);

// Completes the request with that id (done, result value `value`, data the text, which the request now owns,
// with its length plus one); an id no longer in the request list does nothing and frees the text.
void SetResult(int id, int value, char* text);
// Completes a login request: `buffer` (a memory-manager block the request now owns, or null) holds `length`
// bytes: the user name, a zero byte and the password. The data is copied into a block of length + 1 bytes
// ending in 0, so nothing is written past the caller's block. Result value length + 1 when length > 0, else 0.
void SetUserNamePassword(int id, int length, char* buffer);

// Blocking yes/no question: shows the host's panel, waits while it is shown, answers g_QuestionReturn.
bool Question(const char* caption, const char* text);
// Blocking text input: *slot becomes a copy of the default, the panel is shown, the call waits while it is
// shown and answers true; *slot then holds the text entered (a memory-manager block the caller frees).
bool Input(const char* caption, const char* prompt, const char* defaultText, char** slot);
}  // namespace InputQuery

// The text-input panel closed with `text` (the field on OK, "" on cancel).
void InputQueryHandleReturn(const char* text);
// The yes/no panel closed with `answer`.
void InputQueryQuestionHandleReturn(bool answer);

// Forgets the queue and the panel state (the records themselves belong to the request list). Tests.
void InputQuery_Reset();
