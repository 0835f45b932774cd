/*
 * Host-drawn modal panels (message, text input, question, login, download progress and download
 * settings) are kept as one record per kind. Showing a panel stamps it with a rising order number,
 * and the visible panel with the highest stamp is the front one: it takes keys, text and clicks.
 * Panels_HandleEvent maps Enter, Escape and button clicks to the per-kind Confirm and Cancel,
 * which answer the engine's pending request (through g_idDialog or the input-query handlers) and
 * hide the panel. Panels_Draw draws the visible panels in stamp order over the frame in drawable
 * pixels, then puts back the matrices and draw state it changed. Blocking waits loop on
 * SleepThread, which pumps events, redraws and sleeps, until their panel hides; with no visible
 * window a request is answered at once and logged on stderr.
 */
#include "host/panels.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "gfx/display_state.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/gl.h"
#include "gfx/graphics_display.h"
#include "gfx/graphics_flush.h"
#include "gfx/graphics_matrix.h"
#include "gfx/graphics_perf.h"
#include "gfx/matrix.h"
#include "gfx/render_region.h"
#include "gfx/render_setters.h"
#include "gfx/rom_disk.h"
#include "gfx/shape_draw.h"
#include "gfx/text.h"
#include "host/download_mode.h"
#include "host/error_window.h"
#include "host/file_dialogs.h"
#include "host/game_window.h"
#include "host/gl_context.h"
#include "host/message_lines.h"
#include "host/message_window.h"
#include "os/message.h"
#include "platform/window_handles.h"
#include "runner/async/input_query.h"
#include "runner/load/game_flags.h"
#include "runner/run/startup_flags.h"

namespace {

// One record per HostPanelKind, indexed by the kind; KindOf depends on every panel pointer it gets
// pointing into this array.
std::array<HostPanel, PANEL_KIND_COUNT> g_panels;
// The last stamp handed out by Show; Panels_Reset puts it back to 0, so a shown panel always has a
// stamp of at least 1.
int g_nextOrder = 0;
// Keys whose press a panel took: their releases are the panel's too.
std::array<bool, SDL_NUM_SCANCODES> g_keysTaken{};

// Layout sizes in drawable pixels; the panel width is fixed except for the message panel, which
// Panel_Layout widens to its text.
constexpr float kPanelWidth = 360.0f;
constexpr float kTitleHeight = 24.0f;
constexpr float kMargin = 12.0f;
constexpr float kButtonWidth = 80.0f;
constexpr float kButtonHeight = 24.0f;
constexpr float kFieldHeight = 24.0f;

// Colour words: red in the low byte, alpha on top.
constexpr uint32_t kBackground = 0xFFE6E6E6u;
constexpr uint32_t kBorder = 0xFF5A5A5Au;
constexpr uint32_t kTitleBar = 0xFF8C5A3Cu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kButton = 0xFFCCCCCCu;
constexpr uint32_t kFocus = 0xFFD07820u;

// Base panel height per kind; the input panel and the message panel take the default 150, and the
// message panel may grow in Panel_Layout.
float PanelHeight(HostPanelKind kind) {
  switch (kind) {
    case PANEL_QUESTION:
      return 120.0f;
    case PANEL_LOGIN:
    case PANEL_DOWNLOAD_SETTINGS:
      return 180.0f;
    case PANEL_DOWNLOAD:
      return 160.0f;
    default:
      return 150.0f;
  }
}

// A panel that is already visible gets a fresh stamp too, so showing it again brings it to the
// front.
void Show(HostPanelKind kind) {
  HostPanel& p = g_panels[kind];
  p.visible = true;
  p.order = ++g_nextOrder;
}

// Linear scan for the highest stamp among visible panels; null when none is visible, which
// Panels_AnyVisible and Panels_Draw test.
HostPanel* Front() {
  HostPanel* front = nullptr;
  for (HostPanel& p : g_panels)
    if (p.visible && (front == nullptr || p.order > front->order)) front = &p;
  return front;
}

// Pointer difference from the array's start, so the panel must be an element of g_panels.
HostPanelKind KindOf(const HostPanel* panel) { return static_cast<HostPanelKind>(panel - g_panels.data()); }

// Turns a null C string into "", so assigning it to a std::string or printing it with %s never
// sees null.
const char* Or(const char* text) { return text != nullptr ? text : ""; }

// The text panel asking for a file name in place of a file chooser: its OK and Cancel answer here, not the
// engine's input dialogs.
struct FileNameWait {
  bool active = false;
  bool confirmed = false;
  std::string text;
};
// Active only inside Panels_AskFileName; while it is, the input panel's OK and Exit store the
// answer here and do not call InputQueryHandleReturn.
FileNameWait g_fileNameWait;

// The drawable size the panels are laid out in: the window's pixels, else the engine's device size.
void FrameSize(int* width, int* height) {
  *width = g_DeviceWidth;
  *height = g_DeviceHeight;
  // The drawable can be larger than the window on high-density displays; a zero size (no drawable
  // yet) keeps the device size.
  if (g_pHostWindow != nullptr) {
    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(g_pHostWindow, &pw, &ph);
    if (pw > 0 && ph > 0) {
      *width = pw;
      *height = ph;
    }
  }
}

// A pointer position in window points as drawable pixels.
void PointerToPixels(int x, int y, float* px, float* py) {
  *px = static_cast<float>(x);
  *py = static_cast<float>(y);
  // Without a host window the position is taken as pixels already.
  if (g_pHostWindow == nullptr) return;
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(g_pHostWindow, &ww, &wh);
  SDL_GL_GetDrawableSize(g_pHostWindow, &pw, &ph);
  // Scales by drawable over window size: a window 800 points wide with a 1600-pixel drawable turns
  // x = 100 into 200. Any zero size leaves the point unscaled.
  if (ww > 0 && wh > 0 && pw > 0 && ph > 0) {
    *px = static_cast<float>(x) * static_cast<float>(pw) / static_cast<float>(ww);
    *py = static_cast<float>(y) * static_cast<float>(ph) / static_cast<float>(wh);
  }
}

// Kinds whose fields take typed text and Backspace.
bool HasFields(HostPanelKind kind) {
  return kind == PANEL_INPUT || kind == PANEL_LOGIN || kind == PANEL_DOWNLOAD_SETTINGS;
}
// Kinds with two labelled fields, where Tab and clicks move the focus.
bool TwoFields(HostPanelKind kind) { return kind == PANEL_LOGIN || kind == PANEL_DOWNLOAD_SETTINGS; }

// Shows a panel of two fields filled with the texts, the first one focused.
void ShowTwoFields(HostPanelKind kind, const char* title, const char* first, const char* second) {
  // The label is cleared because these kinds draw field labels instead.
  HostPanel& p = g_panels[kind];
  p.title = title;
  p.label.clear();
  p.field[0] = Or(first);
  p.field[1] = Or(second);
  p.focus = 0;
  Show(kind);
}

// What Enter or a click on OK does for each kind; the default branch handles PANEL_LOGIN and any
// kind not named above.
void Confirm(HostPanelKind kind) {
  switch (kind) {
    case PANEL_MESSAGE:
      errorWindowOKClicked();
      break;
    case PANEL_INPUT:
      MessageView_pressOk();
      break;
    case PANEL_QUESTION:
      QuestionView_pressOk();
      break;
    case PANEL_DOWNLOAD:
      DownloadView_PressChangeSettings();
      break;
    case PANEL_DOWNLOAD_SETTINGS:
      DownloadSettings_PressOk();
      break;
    default:
      loginPanelOKClicked();
      break;
  }
}

// What Escape (and Panels_CancelModals) does; for the download panel it does nothing, so Escape
// leaves it up.
void Cancel(HostPanelKind kind) {
  switch (kind) {
    case PANEL_MESSAGE:
      errorWindowOKClicked();  // closing the sheet is its OK
      break;
    case PANEL_INPUT:
      MessageView_pressExit();
      break;
    case PANEL_QUESTION:
      QuestionView_pressNo();
      break;
    case PANEL_DOWNLOAD:
      break;  // leaving the program takes its button
    case PANEL_DOWNLOAD_SETTINGS:
      HideDownloadSettings();
      break;
    default:
      loginPanelCancelClicked();
      break;
  }
}

// Drops the last UTF-8 character of the text.
void DropLastCharacter(std::string& text) {
  // Pops UTF-8 continuation bytes (10xxxxxx) until a lead or ASCII byte has been popped: "é" (C3
  // A9) pops A9, then C3. An empty text stays empty.
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((byte & 0xC0) != 0x80) break;
  }
}

// Counts the bytes that are not continuation bytes: "aé" is 2. The password field uses it to draw
// one '*' per character.
size_t CharacterCount(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// -- drawing ------------------------------------------------------------------------------------------------

void FillRect(const PanelRect& r, uint32_t colour) {
  // The far corner is passed as x2 - 1, y2 - 1, so a rectangle from 10 to 20 is given the corners
  // 10 and 19.
  GR_Draw_Rectangle_Ext(r.x1, r.y1, r.x2 - 1.0f, r.y2 - 1.0f, colour, colour, colour, colour, false);
}
void OutlineRect(const PanelRect& r, uint32_t colour) {
  GR_Draw_Rectangle_Ext(r.x1, r.y1, r.x2 - 1.0f, r.y2 - 1.0f, colour, colour, colour, colour, true);
}

// Text at (x, y) in the colour, aligned as asked, wrapped at `width` (-1: not wrapped).
void Text(float x, float y, const std::string& text, uint32_t colour, int halign, int valign, int width = -1) {
  // Sets the global alignment and draw colour, which Panels_Draw saves before and restores after;
  // the text is passed as a writable, null-terminated copy.
  if (text.empty()) return;
  Graphics_Text::halign = halign;
  Graphics_Text::valign = valign;
  Draw_Color = colour;
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  GR_Text_Draw(x, y, copy.data(), -1, width);
}

int TextWidth(const std::string& text) {
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  return GR_Text_Width(copy.data(), -1, -1);
}

// Text drawn as it is: the text draws of a file of the older generation read "#" as a line break, which the
// message panel's texts (an error form's rows of "#") do not mean; "\#" draws a "#" there.
std::string Literal(const std::string& text) {
  // Unchanged for g_isVorn; otherwise each '#' gets a backslash before it: "a#b" becomes "a\#b".
  if (g_isVorn) return text;
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '#') out += '\\';
    out += c;
  }
  return out;
}

// Gap kept between the message panel and the frame's edges, and the scroll bar's width.
constexpr float kScreenMargin = 16.0f;
constexpr float kScrollBarWidth = 6.0f;

// What the message panel is besides its text: title bar, gaps and the button row.
float MessageChromeHeight() { return kTitleHeight + 10.0f + 8.0f + kButtonHeight + kMargin; }

}  // namespace

// Wraps the message panel's label into rows that fit its widest possible text area, then gives the
// rows shown at the frame's height and the first of them. Before the renderer is up it returns the
// record unfilled; DrawPanel and Panel_Layout test g_GraphicsInitialised first.
MessagePanelText Panel_MessageText(int width, int height) {
  MessagePanelText m;
  const HostPanel& p = g_panels[PANEL_MESSAGE];
  if (!g_GraphicsInitialised) return m;
  // For a 1024-pixel frame: 992 here, and room = 992 - 24 - 12 = 956 below, never under 32.
  const float frameWidth = static_cast<float>(width) - 2 * kScreenMargin;
  // Room for a scroll bar is kept beside the text, whether it is needed or not.
  const float room = std::max(frameWidth - 2 * kMargin - 2 * kScrollBarWidth, 32.0f);
  // The chrome is 24 + 10 + 8 + 24 + 12 = 78, so a 768-pixel frame leaves 768 - 32 - 78 = 658 for
  // rows.
  const float roomHeight = static_cast<float>(height) - 2 * kScreenMargin - MessageChromeHeight();
  char probe[] = "A";
  // Line height from one glyph, at least 1, so the division below never divides by zero.
  m.lineHeight = static_cast<float>(std::max(GR_Text_Height(probe, -1, -1), 1));
  // The rows are laid out once per text, width and font: the panel asks for them several times a frame.
  static struct {
    std::string label;
    float room = -1;
    int32_t font = 0;
    bool literal = false;
    std::shared_ptr<const std::vector<std::string>> rows;
    float widest = 0;
  } laid;
  // The cache key is the text, the room, the font and the literal mode; a change to any of them
  // lays the rows out again.
  if (laid.rows == nullptr || laid.room != room || laid.font != Graphics_Text::fontid ||
      laid.literal != g_isVorn || laid.label != p.label) {
    // A row fits when its width as drawn (after Literal) is at most the room.
    auto rows = std::make_shared<std::vector<std::string>>(MessageLines(p.label, [&](const std::string& row) {
      return static_cast<float>(TextWidth(Literal(row))) <= room;
    }));
    laid.widest = 0;
    for (const std::string& row : *rows)
      laid.widest = std::max(laid.widest, static_cast<float>(TextWidth(Literal(row))));
    // The rows are shared, so a record already returned keeps its rows after the cache is
    // refilled.
    laid.rows = std::move(rows);
    laid.label = p.label;
    laid.room = room;
    laid.font = Graphics_Text::fontid;
    laid.literal = g_isVorn;
  }
  m.rows = laid.rows;
  m.widest = laid.widest;
  const int count = static_cast<int>(m.rows->size());
  // With 658 pixels and 16-pixel lines, 41 rows fit; at least one row is always counted.
  const int fit = std::max(1, static_cast<int>(roomHeight / m.lineHeight));
  m.shown = std::min(count, fit);
  // shown is at most count, so the bounds stay ordered; with 100 rows, 41 shown and scroll 80,
  // first is 59. No rows gives 0.
  m.first = std::clamp(p.scroll, 0, count - m.shown);
  return m;
}

namespace {

// Moves the message panel's text by `rows` (negative: up), kept inside the text.
void ScrollMessage(int rows) {
  // The frame size is read as drawing reads it, so the bound matches the rows on screen.
  int width = 0, height = 0;
  FrameSize(&width, &height);
  const MessagePanelText m = Panel_MessageText(width, height);
  // The stored scroll is kept in 0 to rows - shown; Home and End pass 2^20 and land at an end.
  const int last = std::max(0, static_cast<int>(m.rows->size()) - m.shown);
  g_panels[PANEL_MESSAGE].scroll = std::clamp(m.first + rows, 0, last);
}

// The caption is centred both ways (alignment 1, 1) in the button.
void Button(const PanelRect& r, const char* caption) {
  FillRect(r, kButton);
  OutlineRect(r, kBorder);
  Text((r.x1 + r.x2) * 0.5f, (r.y1 + r.y2) * 0.5f, caption, kBlack, 1, 1);
}

void Field(const PanelRect& r, const std::string& text, bool focused, bool secret) {
  FillRect(r, kWhite);
  OutlineRect(r, focused ? kFocus : kBorder);
  // A secret field draws one '*' per UTF-8 character, not per byte.
  std::string shown = secret ? std::string(CharacterCount(text), '*') : text;
  // The tail of a text wider than the field.
  const int room = static_cast<int>(r.x2 - r.x1 - 2 * 4.0f - 2.0f);
  // Drops whole UTF-8 characters from the front until the rest fits, so the end of the text, where
  // typing happens, stays visible.
  while (!shown.empty() && TextWidth(shown) > room) {
    size_t cut = 1;
    while (cut < shown.size() && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) ++cut;
    shown.erase(0, cut);
  }
  const float midY = (r.y1 + r.y2) * 0.5f;
  Text(r.x1 + 4.0f, midY, shown, kBlack, 0, 1);
  if (focused) {
    const float caretX = r.x1 + 4.0f + static_cast<float>(TextWidth(shown)) + 1.0f;
    FillRect(PanelRect{caretX, r.y1 + 4.0f, caretX + 1.0f, r.y2 - 4.0f}, kBlack);
  }
}

void DrawPanel(HostPanelKind kind, const HostPanel& p, int width, int height) {
  const PanelLayout l = Panel_Layout(kind, width, height);
  // A translucent copy offset by 3 pixels, drawn first so the panel covers all but its right and
  // bottom edges.
  FillRect(PanelRect{l.frame.x1 + 3, l.frame.y1 + 3, l.frame.x2 + 3, l.frame.y2 + 3}, 0x60000000u);  // shadow
  FillRect(l.frame, kBackground);
  FillRect(l.titleBar, kTitleBar);
  OutlineRect(l.frame, kBorder);
  Text(l.titleBar.x1 + kMargin, (l.titleBar.y1 + l.titleBar.y2) * 0.5f, p.title, kWhite, 0, 1);
  if (kind == PANEL_MESSAGE && g_GraphicsInitialised) {
    // The rows that fit, and a bar beside them when the text is longer than the panel (the wheel, the arrow
    // keys, Page Up and Page Down, Home and End move it).
    const MessagePanelText m = Panel_MessageText(width, height);
    for (int i = 0; i < m.shown; ++i) {
      const std::string& row = (*m.rows)[static_cast<size_t>(m.first + i)];
      // Empty rows are skipped, not drawn.
      if (!row.empty()) Text(l.label.x1, l.label.y1 + static_cast<float>(i) * m.lineHeight, Literal(row), kBlack, 0, 0);
    }
    if (m.shown < static_cast<int>(m.rows->size())) {
      // The bar spans the shown rows; the thumb covers the shown share of all rows: with 100 rows,
      // 41 shown, first 59 and a 656-pixel track, it runs from top + 387 to the bottom, at least 2
      // pixels tall.
      const float top = l.label.y1, bottom = l.label.y1 + static_cast<float>(m.shown) * m.lineHeight;
      const PanelRect track{l.label.x2 - kScrollBarWidth, top, l.label.x2, bottom};
      FillRect(track, kButton);
      const float total = static_cast<float>(m.rows->size());
      const float y1 = top + (bottom - top) * static_cast<float>(m.first) / total;
      const float y2 = top + (bottom - top) * static_cast<float>(m.first + m.shown) / total;
      FillRect(PanelRect{track.x1, y1, track.x2, std::max(y2, y1 + 2.0f)}, kBorder);
    }
  } else {
    // Other kinds draw the label wrapped at the label rectangle's width, not cut to its height.
    Text(l.label.x1, l.label.y1, p.label, kBlack, 0, 0, static_cast<int>(l.label.x2 - l.label.x1));
  }
  // The input panel's single field is always drawn focused.
  if (kind == PANEL_INPUT) Field(l.field[0], p.field[0], true, false);
  if (TwoFields(kind)) {
    const bool login = kind == PANEL_LOGIN;
    Text(l.fieldLabel[0].x1, (l.fieldLabel[0].y1 + l.fieldLabel[0].y2) * 0.5f, login ? "User" : "Address", kBlack, 0,
         1);
    Text(l.fieldLabel[1].x1, (l.fieldLabel[1].y1 + l.fieldLabel[1].y2) * 0.5f, login ? "Password" : "Port", kBlack, 0,
         1);
    Field(l.field[0], p.field[0], p.focus == 0, false);
    // Only the login panel's second field (the password) is drawn as asterisks.
    Field(l.field[1], p.field[1], p.focus == 1, login);
  }
  if (kind == PANEL_DOWNLOAD) {
    Text(l.message.x1, l.message.y1, p.message, kBlack, 0, 0, static_cast<int>(l.message.x2 - l.message.x1));
    FillRect(l.progress, kWhite);
    // progress is kept in 0 to 1 by DownloadView_SetProgress; the fill is drawn only once it is a
    // pixel wide or more.
    const float filled = static_cast<float>(p.progress) * (l.progress.x2 - l.progress.x1);
    if (filled >= 1.0f) FillRect(PanelRect{l.progress.x1, l.progress.y1, l.progress.x1 + filled, l.progress.y2}, kFocus);
    OutlineRect(l.progress, kBorder);
    Button(l.ok, "Change settings");
    Button(l.cancel, "Exit");
    // The download panel draws its own two buttons and stops here.
    return;
  }
  Button(l.ok, kind == PANEL_QUESTION ? "Yes" : "OK");
  // The message panel has only an OK button.
  if (kind != PANEL_MESSAGE) Button(l.cancel, kind == PANEL_QUESTION ? "No" : "Cancel");
}

}  // namespace

// Centres the frame on whole pixels, puts OK at the bottom-right corner with Cancel 8 pixels to
// its left, and lays each kind's contents above them. Panels_HandleEvent hit-tests with this same
// layout, so clicks match what DrawPanel draws.
PanelLayout Panel_Layout(HostPanelKind kind, int width, int height) {
  PanelLayout l;
  float h = PanelHeight(kind);
  float w = kPanelWidth;
  // The message panel grows with its text, up to the frame less a margin, once the renderer can measure it.
  if (kind == PANEL_MESSAGE && g_GraphicsInitialised) {
    const MessagePanelText m = Panel_MessageText(width, height);
    const float frameWidth = static_cast<float>(width) - 2 * kScreenMargin;
    // Width from the widest row plus margins and scroll bar, between kPanelWidth and the frame
    // less its margins: a widest row of 500.3 gives 501 + 24 + 12 = 537.
    w = std::min(std::max(kPanelWidth, std::ceil(m.widest) + 2 * kMargin + 2 * kScrollBarWidth),
                 std::max(frameWidth, 2 * kMargin + 2 * kScrollBarWidth + 32.0f));
    // Grows to hold the shown rows: 41 rows of 16 pixels give 656 + 78 = 734.
    h = std::max(h, MessageChromeHeight() + static_cast<float>(m.shown) * m.lineHeight);
  }
  // Truncated to a whole pixel: a 1024-pixel frame and a 537-pixel panel give 243.5, so 243.
  const float x1 = static_cast<float>(static_cast<int>((static_cast<float>(width) - w) * 0.5f));
  const float y1 = static_cast<float>(static_cast<int>((static_cast<float>(height) - h) * 0.5f));
  const float x2 = x1 + w, y2 = y1 + h;
  l.frame = {x1, y1, x2, y2};
  l.titleBar = {x1, y1, x2, y1 + kTitleHeight};
  // The download panel's OK is twice as wide, for its "Change settings" caption.
  const float okWidth = kind == PANEL_DOWNLOAD ? 2 * kButtonWidth : kButtonWidth;
  l.ok = {x2 - kMargin - okWidth, y2 - kMargin - kButtonHeight, x2 - kMargin, y2 - kMargin};
  if (kind != PANEL_MESSAGE) l.cancel = {l.ok.x1 - 8.0f - kButtonWidth, l.ok.y1, l.ok.x1 - 8.0f, l.ok.y2};
  // Contents end 8 pixels above the button row.
  const float bottom = l.ok.y1 - 8.0f;
  switch (kind) {
    case PANEL_INPUT:
      l.field[0] = {x1 + kMargin, bottom - kFieldHeight, x2 - kMargin, bottom};
      l.label = {x1 + kMargin, y1 + kTitleHeight + 10.0f, x2 - kMargin, l.field[0].y1 - 4.0f};
      break;
    case PANEL_LOGIN:
    case PANEL_DOWNLOAD_SETTINGS: {
      // Two rows 36 pixels apart, labels from the margin to x1 + 100 and fields from there to the
      // right margin.
      const float top = y1 + kTitleHeight + 14.0f;
      for (int i = 0; i < 2; ++i) {
        const float fy = top + static_cast<float>(i) * (kFieldHeight + 12.0f);
        l.fieldLabel[i] = {x1 + kMargin, fy, x1 + 100.0f, fy + kFieldHeight};
        l.field[i] = {x1 + 100.0f, fy, x2 - kMargin, fy + kFieldHeight};
      }
      break;
    }
    case PANEL_DOWNLOAD: {
      const float top = y1 + kTitleHeight + 10.0f;
      l.label = {x1 + kMargin, top, x2 - kMargin, top + 18.0f};
      l.message = {x1 + kMargin, top + 22.0f, x2 - kMargin, top + 40.0f};
      l.progress = {x1 + kMargin, top + 48.0f, x2 - kMargin, top + 62.0f};
      break;
    }
    default:
      l.label = {x1 + kMargin, y1 + kTitleHeight + 10.0f, x2 - kMargin, bottom};
      break;
  }
  return l;
}

HostPanel& Panel_Get(HostPanelKind kind) { return g_panels[kind]; }

// Logs the request (skipped when what is null) and the answer given in its place.
void Panels_AnsweredUnseen(const char* what, const char* text, const char* answer) {
  if (what != nullptr) std::fprintf(stderr, "%s: %s\n", what, Or(text));
  std::fprintf(stderr, "[no window to show it in: answered %s]\n", answer);
  std::fflush(stderr);
}

// True when the window is disabled or the video driver is offscreen or dummy, compared without
// case; the environment is read only before SDL video starts, and no driver gives false.
bool Panels_RunUnseen() {
  if (g_fDisableWindow) return true;
  // The driver SDL runs on, else the one it is asked for.
  const char* driver =
      SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
  return driver != nullptr && (strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0);
}

namespace {
// Lets panels count as seen without a host window (Panels_SetWindowStandIn).
bool s_windowStandIn = false;
}  // namespace

void Panels_SetWindowStandIn(bool standIn) { s_windowStandIn = standIn; }

bool Panels_WindowUnseen() {
  // A panel waited on without a window would wait for an answer nobody can give.
  return Panels_RunUnseen() || (g_pHostWindow == nullptr && !s_windowStandIn);
}

// The scroll goes back to 0 so a new text starts at its top; id -1 means there is no request to
// answer.
void showMessage(const char* title, const char* text, int id) {
  g_idDialog = id;
  HostPanel& p = g_panels[PANEL_MESSAGE];
  p.title = Or(title);
  p.label = Or(text);
  p.scroll = 0;
  Show(PANEL_MESSAGE);
}

// The request is answered once and its id cleared, so a second OK answers nothing.
void errorWindowOKClicked() {
  if (g_idDialog >= 0) {
    InputQuery::SetResult(g_idDialog, 1, QJStrDup("OK"));
    g_idDialog = -1;
  }
  g_panels[PANEL_MESSAGE].visible = false;
}

void showMessageAsync(const char* title, const char* text, int id) {
  // The text is logged before any panel shows, so the unseen case below has it on stderr.
  std::fprintf(stderr, "Tarnwick: %s\n", Or(text));
  std::fflush(stderr);
  if (Panels_WindowUnseen()) {
    Panels_AnsweredUnseen(nullptr, nullptr, "OK");  // the text is logged above
    g_idDialog = id;
    errorWindowOKClicked();
    return;
  }
  // The same path as a click on OK answers the request when there is no window to show it in.
  showMessage(title, MessageBoxText(Or(text)).c_str(), id);
}

void loginDialogAsync(const char* user, const char* password, int id) {
  // Set before the unseen test, so loginPanelCancelClicked answers this request.
  g_idDialog = id;
  if (Panels_WindowUnseen()) {
    Panels_AnsweredUnseen("Login", user, "Cancel");
    loginPanelCancelClicked();
    return;
  }
  ShowTwoFields(PANEL_LOGIN, "Login", user, password);
}

void loginPanelOKClicked() {
  HostPanel& p = g_panels[PANEL_LOGIN];
  p.visible = false;
  if (g_idDialog < 0) return;
  // One block: the user's bytes, a '\0', then the password's bytes with no terminator; "ab" and
  // "cd" give the 5 bytes a, b, \0, c, d.
  const size_t length = p.field[0].size() + 1 + p.field[1].size();
  auto* block = static_cast<char*>(MemoryManager::Alloc(length, MX_TAG, false));
  std::memcpy(block, p.field[0].data(), p.field[0].size());
  block[p.field[0].size()] = '\0';
  std::memcpy(block + p.field[0].size() + 1, p.field[1].data(), p.field[1].size());
  InputQuery::SetUserNamePassword(g_idDialog, static_cast<int>(length), block);
  g_idDialog = -1;
}

void loginPanelCancelClicked() {
  g_panels[PANEL_LOGIN].visible = false;
  if (g_idDialog < 0) return;
  // A cancelled login is answered with length 0 and no block.
  InputQuery::SetUserNamePassword(g_idDialog, 0, nullptr);
  g_idDialog = -1;
}

void DisplayMessageView(const char*, const char* label, const char* message) {
  // Without a window the request is answered with "", as Exit does; the first argument is not used
  // and the title is cleared.
  if (Panels_WindowUnseen()) {
    Panels_AnsweredUnseen("Input", label, "Cancel");
    InputQueryHandleReturn("");
    return;
  }
  HostPanel& p = g_panels[PANEL_INPUT];
  p.title.clear();
  p.label = Or(label);
  p.field[0] = Or(message);
  p.focus = 0;
  Show(PANEL_INPUT);
}

void MessageView_pressOk() {
  HostPanel& p = g_panels[PANEL_INPUT];
  p.visible = false;
  const std::string text = p.field[0];
  if (g_fileNameWait.active) {
    g_fileNameWait.confirmed = true;
    g_fileNameWait.text = text;
    return;
  }
  InputQueryHandleReturn(text.c_str());
}

void MessageView_pressExit() {
  g_panels[PANEL_INPUT].visible = false;
  // In a file-name wait, Exit leaves confirmed false, so Panels_AskFileName answers null.
  if (g_fileNameWait.active) return;
  InputQueryHandleReturn("");
}

// Blocks on SleepThread until the input panel hides (OK, Exit or Panels_CancelModals), then
// answers a QJStrDup copy of the entered path, or null when cancelled or empty.
char* Panels_AskFileName(bool save, const char* title, const std::string& start) {
  HostPanel& p = g_panels[PANEL_INPUT];
  // Without an event queue nothing could answer; a text panel already shown belongs to another dialog.
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0 || p.visible || g_fileNameWait.active) return nullptr;
  const char* label = save ? "Save as (file path):" : "Open (file path):";
  if (Panels_WindowUnseen()) {
    Panels_AnsweredUnseen(label, start.c_str(), "Cancel");
    return nullptr;
  }
  // The wait is made active before the panel shows, so its OK and Exit already answer here.
  g_fileNameWait = FileNameWait{true, false, ""};
  p.title = Or(title);
  p.label = label;
  p.field[0] = start;
  p.focus = 0;
  Show(PANEL_INPUT);
  while (p.visible) SleepThread();
  // Copied out, then cleared, so a later input panel answers the engine's input query again.
  const FileNameWait answer = g_fileNameWait;
  g_fileNameWait = FileNameWait{};
  return answer.confirmed && !answer.text.empty() ? QJStrDup(answer.text.c_str()) : nullptr;
}

bool InputQueryVisible() { return g_panels[PANEL_INPUT].visible; }

void DisplayQuestionView(const char* text) {
  if (Panels_WindowUnseen()) {
    Panels_AnsweredUnseen("Question", text, "No");
    InputQueryQuestionHandleReturn(false);
    return;
  }
  HostPanel& p = g_panels[PANEL_QUESTION];
  p.title.clear();  // the caption is not shown
  p.label = Or(text);
  Show(PANEL_QUESTION);
}

void QuestionView_pressOk() {
  // The answer is handed over before the panel hides.
  InputQueryQuestionHandleReturn(true);
  g_panels[PANEL_QUESTION].visible = false;
}

void QuestionView_pressNo() {
  InputQueryQuestionHandleReturn(false);
  g_panels[PANEL_QUESTION].visible = false;
}

bool QuestionQueryVisible() { return g_panels[PANEL_QUESTION].visible; }

void DisplayDownloadView() {
  HostPanel& p = g_panels[PANEL_DOWNLOAD];
  // A panel already shown is left where it is, without a new stamp.
  if (p.visible) return;
  p.title = "Download";
  Show(PANEL_DOWNLOAD);
  // The settings sheet stays in front of the panel it belongs to.
  if (g_panels[PANEL_DOWNLOAD_SETTINGS].visible) Show(PANEL_DOWNLOAD_SETTINGS);
}

void HideDownloadView() { g_panels[PANEL_DOWNLOAD].visible = false; }
void DownloadView_SetLabel(const char* text) { g_panels[PANEL_DOWNLOAD].label = Or(text); }
void DownloadView_SetMessage(const char* text) { g_panels[PANEL_DOWNLOAD].message = Or(text); }
void DownloadView_SetProgress(double fraction) {
  // Kept in 0 to 1; a NaN fails fraction > 0 and becomes 0.
  g_panels[PANEL_DOWNLOAD].progress = fraction > 0 ? (fraction < 1 ? fraction : 1) : 0;
}

void DisplayDownloadSettings(const char* address, const char* port) {
  ShowTwoFields(PANEL_DOWNLOAD_SETTINGS, "Download settings", address, port);
}

void HideDownloadSettings() { g_panels[PANEL_DOWNLOAD_SETTINGS].visible = false; }

bool Panels_AnyVisible() { return Front() != nullptr; }

// True when the event belongs to the panels and must not reach the game; false passes it on.
bool Panels_HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_KEYUP) {
    const SDL_Scancode code = event.key.keysym.scancode;
    // A release is swallowed only when a panel took its press, even after that panel closed, so
    // the game never sees a release without its press.
    if (code < 0 || code >= SDL_NUM_SCANCODES || !g_keysTaken[code]) return false;
    g_keysTaken[code] = false;
    return true;
  }
  // The remaining events go to the front panel alone; with no panel up they are the game's.
  HostPanel* front = Front();
  if (front == nullptr) return false;
  const HostPanelKind kind = KindOf(front);
  switch (event.type) {
    case SDL_KEYDOWN: {
      const SDL_Scancode code = event.key.keysym.scancode;
      // Every press is taken, including keys that do nothing here.
      if (code >= 0 && code < SDL_NUM_SCANCODES) g_keysTaken[code] = true;
      // By position, so the keyboard layout does not matter.
      if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) {
        Confirm(kind);
      } else if (code == SDL_SCANCODE_ESCAPE) {
        Cancel(kind);
      } else if (code == SDL_SCANCODE_BACKSPACE && HasFields(kind)) {
        DropLastCharacter(front->field[front->focus]);
      } else if (code == SDL_SCANCODE_TAB && TwoFields(kind)) {
        front->focus = 1 - front->focus;
      } else if (kind == PANEL_MESSAGE) {
        const int page = 8;
        if (code == SDL_SCANCODE_UP) ScrollMessage(-1);
        if (code == SDL_SCANCODE_DOWN) ScrollMessage(1);
        if (code == SDL_SCANCODE_PAGEUP) ScrollMessage(-page);
        if (code == SDL_SCANCODE_PAGEDOWN) ScrollMessage(page);
        if (code == SDL_SCANCODE_HOME) ScrollMessage(-(1 << 20));
        if (code == SDL_SCANCODE_END) ScrollMessage(1 << 20);
      }
      return true;
    }
    case SDL_TEXTINPUT:
      if (HasFields(kind)) front->field[front->focus] += event.text.text;
      return true;
    case SDL_MOUSEWHEEL:
      // A positive wheel y (away from the user) scrolls up, 3 rows a notch.
      if (kind == PANEL_MESSAGE) ScrollMessage(-3 * event.wheel.y);
      return true;
    case SDL_TEXTEDITING:
    case SDL_MOUSEBUTTONUP:
      return true;
    case SDL_MOUSEBUTTONDOWN: {
      // Other mouse buttons are swallowed without effect.
      if (event.button.button != SDL_BUTTON_LEFT) return true;
      int width = 0, height = 0;
      FrameSize(&width, &height);
      float x = 0, y = 0;
      PointerToPixels(event.button.x, event.button.y, &x, &y);
      const PanelLayout l = Panel_Layout(kind, width, height);
      if (l.ok.Contains(x, y)) {
        Confirm(kind);
      } else if (kind == PANEL_DOWNLOAD && l.cancel.Contains(x, y)) {
        DownloadView_PressExit();
      } else if (kind != PANEL_MESSAGE && l.cancel.Contains(x, y)) {
        Cancel(kind);
      } else if (TwoFields(kind)) {
        // A click in either field of a two-field panel focuses it.
        for (int i = 0; i < 2; ++i)
          if (l.field[i].Contains(x, y)) front->focus = i;
      }
      return true;
    }
    default:
      // Other event types (window events among them) still reach the game.
      return false;
  }
}

// Draws every visible panel over the current frame in drawable pixels and leaves matrices, colour,
// alpha, depth, font and alignment as it found them.
void Panels_Draw(int width, int height) {
  if (!g_GraphicsInitialised || Front() == nullptr) return;
  std::vector<HostPanelKind> order;
  for (int k = 0; k < PANEL_KIND_COUNT; ++k)
    if (g_panels[k].visible) order.push_back(static_cast<HostPanelKind>(k));
  // Ascending stamps, so the front panel is drawn last and lies on top.
  std::sort(order.begin(), order.end(),
            [](HostPanelKind a, HostPanelKind b) { return g_panels[a].order < g_panels[b].order; });

  // Pending draws are flushed before the matrices change, and the panels' own draws are flushed
  // before the state comes back.
  Graphics::Flush();
  float saved[3][16];
  const eMatrix kept[3] = {eMatrix_View, eMatrix_Projection, eMatrix_World};
  for (int i = 0; i < 3; ++i) Graphics::GetMatrix(kept[i], saved[i]);
  const uint32_t colour = Draw_Color;
  const int32_t alpha = Draw_Alpha;
  const float depth = GR_Depth;
  const int32_t font = Graphics_Text::fontid, halign = Graphics_Text::halign, valign = Graphics_Text::valign;

  // Viewport and view span the whole frame and the world matrix is the identity, so panel
  // coordinates are drawable pixels.
  GR_D3D_Set_View_Port(0, 0, width, height);
  GR_D3D_Set_View_Area(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f);
  Graphics::SetMatrix(eMatrix_World, QJ_IDENTITY_MATRIX.m);
  GraphicsPerf::BeginDebugDraw();
  GR_Text_Set_Font(-1);
  Draw_Alpha = 255;
  GR_Depth = 0.0f;
  for (HostPanelKind kind : order) DrawPanel(kind, g_panels[kind], width, height);
  Graphics::Flush();
  GraphicsPerf::EndDebugDraw();

  for (int i = 0; i < 3; ++i) Graphics::SetMatrix(kept[i], saved[i]);
  Draw_Color = colour;
  Draw_Alpha = alpha;
  GR_Depth = depth;
  Graphics_Text::fontid = font;
  Graphics_Text::halign = halign;
  Graphics_Text::valign = valign;
}

// Answers every visible panel except the download panel as cancelled, then ends the in-game
// message window with no button hit (0).
void Panels_CancelModals() {
  for (int k = 0; k < PANEL_KIND_COUNT; ++k) {
    const auto kind = static_cast<HostPanelKind>(k);
    if (kind != PANEL_DOWNLOAD && g_panels[kind].visible) Cancel(kind);
  }
  if (windowMessage.bIsInMessageMode) {
    windowMessage.nButtonHit = 0;
    exitMessageWindowMode();
  }
}

void Host_PumpModalEvents(bool (*route)(const SDL_Event& event)) {
  SDL_Event event;
  std::vector<SDL_Event> later;
  while (SDL_PollEvent(&event) != 0) {
    // A quit or close request is not routed to the panels or the game.
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      // The modal answers as cancelled and its loop ends; the request goes back to the host's loop, which
      // quits (or closes) once the game's code has its answer. Kept, it would come back on every pass.
      later.push_back(event);
      Panels_CancelModals();
    } else if (!HostWindow_HandleEvent(event)) {
      route(event);
    }
  }
  // Pushed back after the loop, so this poll loop does not read them again.
  for (SDL_Event& e : later) SDL_PushEvent(&e);
}

// Draws the panels alone on a cleared black default framebuffer and swaps; skipped without a
// window or a current GL context.
void Panels_PresentAlone() {
  if (g_pHostWindow != nullptr && HostGL_IsOpen() && HostGL_MakeCurrent()) {
    int width = 0, height = 0;
    FrameSize(&width, &height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Panels_Draw(width, height);
    HostGL_Swap();
  }
}

bool Panels_OpenRenderer(int width, int height) {
  // The panels' text is drawn with the built-in debug font, an image of the rom disk, which the engine's own
  // start-up registers: before it (download mode, a load that failed early) the glyphs would be an empty
  // texture.
  if (RomDisk::ms_pRomDiskBase == nullptr) RomDisk::Init(g_RomDisk);
  // Succeeds only when initialisation returns true and the renderer reports itself initialised.
  return GR_D3D_Init(nullptr, width, height, 0) && g_GraphicsInitialised;
}

// Blocks until the message panel's OK; false when there is no window, no current GL context or the
// renderer cannot be opened.
bool Panels_ShowModalMessage(const char* title, const char* text) {
  if (Panels_WindowUnseen()) {
    Panels_AnsweredUnseen(nullptr, nullptr, "OK");  // the caller logged the text
    return false;
  }
  if (!HostGL_IsOpen() || !HostGL_MakeCurrent()) return false;
  // Before the game's start-up (a load that failed) the renderer is closed: it is opened for the panel.
  const bool opened = !g_GraphicsInitialised;
  if (opened) {
    int width = 0, height = 0;
    FrameSize(&width, &height);
    if (!Panels_OpenRenderer(width, height)) return false;
  }
  if (g_pHostWindow != nullptr) SDL_ShowWindow(g_pHostWindow);
  // Not an asynchronous dialog: the OK answers no request, and a pending one keeps its id.
  const int pending = g_idDialog;
  showMessage(title, text, -1);
  while (g_panels[PANEL_MESSAGE].visible) SleepThread();
  // The pending request's id comes back, as showMessage had set it to -1.
  g_idDialog = pending;
  // The renderer is closed only when it was opened here.
  if (opened) GR_D3D_End();
  return true;
}

// One pass of a blocking wait: events to the panels, a frame with the panels alone, then 10 ms of
// sleep.
void SleepThread() {
  Host_PumpModalEvents(Panels_HandleEvent);
  Panels_PresentAlone();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void Panels_Reset() {
  for (HostPanel& p : g_panels) p = HostPanel{};
  g_fileNameWait = FileNameWait{};
  g_nextOrder = 0;
  g_keysTaken.fill(false);
}

// Points the engine's dialog table at this file's handlers and at the file dialogs and in-game
// message window.
void Host_InstallPanels() {
  DialogHostPanels host;
  host.showMessage = showMessageAsync;
  host.displayMessageView = DisplayMessageView;
  host.displayQuestionView = DisplayQuestionView;
  host.loginDialogAsync = loginDialogAsync;
  host.inputQueryVisible = InputQueryVisible;
  host.questionQueryVisible = QuestionQueryVisible;
  host.sleepThread = SleepThread;
  host.getOpenFileName = QJGetOpenFileName;
  host.getSaveFileName = QJGetSaveFileName;
  host.messageShowMessage = Message_ShowMessage;
  host.messageSetBackground = Message_SetBackground;
  host.messageSetButtonSprite = Message_SetButtonSprite;
  g_DialogHostPanels = host;
  SetShowMessageHandler(HostShowMessage);
}
