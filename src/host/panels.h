#pragma once
// The host's panels, drawn over each presented frame with the engine's own shapes and default font and
// operated from the pointer and the keyboard: the asynchronous message sheet (OK), the text-input panel
// (`MessageView`: label, field, OK, Cancel), the yes/no panel (`QuestionView`) and the login panel (user,
// password, OK, Cancel) and the download panel (`DownloadView`: label, message, progress bar, Exit, Change
// settings) with its settings sheet (address, port, OK, Cancel). While a panel is shown, keyboard, text and button events go to the front panel, not
// to the input feed; Return confirms and Escape cancels. Answers go to the dialog front
// (runner/async/input_query.h). Main thread only.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

enum HostPanelKind : int {
  PANEL_MESSAGE = 0,
  PANEL_INPUT = 1,
  PANEL_QUESTION = 2,
  PANEL_LOGIN = 3,
  PANEL_DOWNLOAD = 4,
  PANEL_DOWNLOAD_SETTINGS = 5,
  PANEL_KIND_COUNT = 6,
};

struct PanelRect {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool Contains(float x, float y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
};

// Where a panel's parts lie in a frame of width x height pixels (the panel centred). Fields and buttons
// a kind does not have are empty rectangles.
struct PanelLayout {
  PanelRect frame, titleBar, label;
  PanelRect field[2];  // input: field 0; login: user, password; download settings: address, port
  PanelRect fieldLabel[2];
  PanelRect ok, cancel;  // download: Change settings and Exit
  PanelRect message, progress;  // download only
};
PanelLayout Panel_Layout(HostPanelKind kind, int width, int height);

// The state of one panel.
struct HostPanel {
  bool visible = false;
  int order = 0;  // larger: shown later, in front
  std::string title, label;
  std::string field[2];
  int focus = 0;  // the field typed into
  std::string message;  // download: the message field
  double progress = 0;  // download: the bar's filled part, 0 to 1
  int scroll = 0;       // message: the first row shown
};
HostPanel& Panel_Get(HostPanelKind kind);

// The message panel's text in a frame of width x height, once the renderer is open (none before): its rows,
// every line of the text wrapped to the widest panel the frame holds (MessageLines: too wide rules are
// shortened, the text is drawn as it is, "#" included), and the `shown` rows from `first` that the frame's
// height holds with the panel's title and button. A longer text scrolls (wheel, arrow keys, Page Up and Page
// Down, Home and End) and shows a bar beside it. The message panel grows to its text up to the frame less a
// margin, its OK button inside the frame. The rows are laid out once for a text, width and font and shared by
// every call that asks for the same.
struct MessagePanelText {
  std::shared_ptr<const std::vector<std::string>> rows = std::make_shared<const std::vector<std::string>>();
  int first = 0, shown = 0;
  float lineHeight = 0, widest = 0;
};
MessagePanelText Panel_MessageText(int width, int height);

// True where nothing the run puts up can be seen: a headless run (no window asked for), or SDL's offscreen or
// dummy video driver. There no helper program's window (message box, file chooser) is started either.
bool Panels_RunUnseen();
// True where no panel can be seen: where the run is unseen (Panels_RunUnseen), or no window is open at all.
// There each modal is answered at once with its default (OK, "no", cancel), its text on the standard error
// stream, and never waited on.
bool Panels_WindowUnseen();
// Tests that show panels in a process without a window (drawn on the headless context, or only operated) say
// so here: the panels then count a window as open. The program never sets it.
void Panels_SetWindowStandIn(bool standIn);
// Tells on the standard error stream that such a modal was answered at once: "<what>: <text>" (left out when
// `what` is null), then "[no window to show it in: answered <answer>]".
void Panels_AnsweredUnseen(const char* what, const char* text, const char* answer);

// Error window: the asynchronous message sheet. Records the id in g_idDialog.
void showMessage(const char* title, const char* text, int id);
// show_message_async's sheet: the whole text logged as HostShowMessage logs it, the sheet showing what a box
// would (MessageBoxText); where no panel can be seen, answered at once with its OK.
void showMessageAsync(const char* title, const char* text, int id);
// The sheet's OK: completes the shown message (value 1, "OK") when g_idDialog holds one, then hides.
void errorWindowOKClicked();

// Login panel: records the id in g_idDialog and shows the two texts.
void loginDialogAsync(const char* user, const char* password, int id);
// OK completes the request with the user name, a zero byte and the password; Cancel with length 0.
void loginPanelOKClicked();
void loginPanelCancelClicked();

// Text-input panel.
void DisplayMessageView(const char* ignored, const char* label, const char* message);
void MessageView_pressOk();
void MessageView_pressExit();
bool InputQueryVisible();
// One wait of a blocking dialog: pumps SDL events to the panels, draws a frame with the panels over it when
// a window exists, and sleeps 0.01 s.
void SleepThread();

// The text panel as a file chooser (when no chooser program is installed): shows the title, a label and the
// start path in the field, and waits (SleepThread) until it closes. OK with a path gives a new copy of it
// (the caller frees it); Cancel, an empty field, no SDL event queue or a text panel already shown give null.
char* Panels_AskFileName(bool save, const char* title, const std::string& start);

// Yes/no panel.
void DisplayQuestionView(const char* text);
void QuestionView_pressOk();
void QuestionView_pressNo();
bool QuestionQueryVisible();

// Download panel (download mode, host/download_mode.h). Its buttons call DownloadView_PressExit and
// DownloadView_PressChangeSettings; Return is Change settings, Escape does nothing.
void DisplayDownloadView();
void HideDownloadView();
void DownloadView_SetLabel(const char* text);
// Sets the message field.
void DownloadView_SetMessage(const char* text);
// The bar's filled part, clamped to 0..1.
void DownloadView_SetProgress(double fraction);

// The download settings sheet: the two fields filled with the address and port, shown in front. OK and
// Return call DownloadSettings_PressOk (host/download_mode.h), Cancel and Escape hide it; Tab moves between
// the fields.
void DisplayDownloadSettings(const char* address, const char* port);
void HideDownloadSettings();

// Whether any panel is shown.
bool Panels_AnyVisible();
// Routes one event to the front panel: true when the panel took it (the feed must not see it). Key releases
// of keys pressed before the panel opened pass on, so no key stays held in the feed.
bool Panels_HandleEvent(const SDL_Event& event);
// Draws the shown panels, back to front, over the bound framebuffer of width x height pixels with the
// engine's renderer, then flushes; the matrices and text state are put back. Does nothing before the renderer
// is initialised.
void Panels_Draw(int width, int height);

// A modal loop's event pump: every pending SDL event goes to the window handlers, else to `route`. A quit or
// close request (the window's close button, SIGTERM, SIGINT) cancels every modal (Panels_CancelModals) and
// is put back for the host's own loop.
void Host_PumpModalEvents(bool (*route)(const SDL_Event& event));
// Answers every shown modal as cancelled: the panels' cancel (the message panel's OK), and the in-game
// message window closes with no button hit. The download panel is not a modal and stays.
void Panels_CancelModals();

// Registers the panels, the file dialogs and the error window with the dialog front and the message service.
void Host_InstallPanels();
// Hides every panel and forgets typed keys (tests).
void Panels_Reset();
// Draws the shown panels alone on a black frame of the window and presents it (the blocking dialogs' waits
// and download mode, when no engine frame is drawn). Does nothing without a window and its context.
void Panels_PresentAlone();
// Opens the renderer for panels drawn before the engine's start-up (download mode, an early fatal message),
// the rom disk of the panels' font registered first when the start-up has not done it; true when it is open.
bool Panels_OpenRenderer(int width, int height);
// Shows `text` in the message panel over the window (shown for it; the renderer opened for it when it is not
// yet) and waits until it is answered (OK, Return, Escape, or a quit or close request). False, at once,
// without a window and its context, or where the window cannot be seen (Panels_WindowUnseen).
bool Panels_ShowModalMessage(const char* title, const char* text);
