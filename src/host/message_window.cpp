#include "host/message_window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "core/console.h"
#include "gfx/display_state.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_region.h"
#include "gfx/shape_draw.h"
#include "gfx/text.h"
#include "host/engine_host.h"
#include "host/gl_view.h"
#include "host/panels.h"
#include "host/sdl_input.h"
#include "input/io_feed.h"
#include "input/io_state.h"
#include "resource/background.h"
#include "resource/sprite.h"
#include "runner/load/game_flags.h"
#include "runner/run/run_state.h"

WindowMessage windowMessage;

namespace {

constexpr size_t kMessageBytes = 250;
constexpr size_t kCaptionBytes = 100;
constexpr int kKeyEnter = 13;
constexpr int kKeyDelete = 46;
constexpr int kMessageSeparation = 20;
constexpr float kTextInsetX = 30;    // the message's lines keep this far from the box's sides
constexpr float kTextTop = 50;       // and start this far below its top
constexpr float kButtonsBottom = 20;  // the buttons end this far above the box's bottom
constexpr float kButtonHeight = 20;   // without a sprite
constexpr float kFieldHeight = 20;    // the string entry's text field
constexpr float kFieldGap = 4;        // above a field moved down below the message's lines
constexpr float kViewMargin = 4;      // a box grown to its content keeps this far from the view's edges
constexpr int kButtonGap = 8;         // least room between two buttons, or a lone button and the box's sides
constexpr int kCaptionPad = 6;        // room each side of a caption that widened its button
int g_passCounter = 0;

// The first `limit` bytes of UTF-8 text, cut before a character that would be split.
std::string Head(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

void SetColour(int r, int g, int b) {
  Draw_Color = 0xFF000000u | (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(g) << 8) |
               static_cast<uint32_t>(r);
  Draw_Alpha = 255;
}

void Text(float x, float y, std::string text, int sep, int width) { GR_Text_Draw(x, y, text.data(), sep, width); }

bool Drawing() { return g_GraphicsInitialised; }

// Measures in the renderer's current font (0 without a renderer: nothing is drawn then). `wrap` is the line
// width the text is wrapped at, -1 for none.
int TextWidth(std::string text, int sep, int wrap) {
  return Drawing() && !text.empty() ? GR_Text_Width(text.data(), sep, wrap) : 0;
}
int TextHeight(std::string text, int sep, int wrap) {
  return Drawing() && !text.empty() ? GR_Text_Height(text.data(), sep, wrap) : 0;
}

// In the older model an unescaped '#' breaks a line, as '\n' does; "\#" is a '#' drawn.
bool HashBreaks(const std::string& text, size_t at) {
  return !g_isVorn && text[at] == '#' && (at == 0 || text[at - 1] != '\\');
}

// The offsets at which UTF-8 text may be cut, 0 and its length included: never inside a character, nor
// between the backslash and the '#' of an escaped '#' in the older model.
std::vector<size_t> CutPoints(const std::string& text) {
  std::vector<size_t> cuts;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (!g_isVorn && i > 0 && i < text.size() && text[i] == '#' && text[i - 1] == '\\') continue;
    cuts.push_back(i);
  }
  return cuts;
}

// The longest head of `text` that `fits` (which holds for the empty text and for no longer head once it
// fails for a shorter one).
template <typename Fits>
std::string LongestHeadThatFits(const std::string& text, Fits fits) {
  if (fits(text)) return text;
  const std::vector<size_t> cuts = CutPoints(text);
  size_t lo = 0, hi = cuts.size() - 1;  // cuts[lo] fits, cuts[hi] does not
  while (hi - lo > 1) {
    const size_t mid = (lo + hi) / 2;
    (fits(text.substr(0, cuts[mid])) ? lo : hi) = mid;
  }
  return text.substr(0, cuts[lo]);
}

// A word wider than `wrap` (a web address, a long word, a language written without spaces) broken into pieces
// that each fit, one per line: the renderer wraps only at spaces, and would run such a word past the box.
std::string BreakWord(std::string word, int wrap) {
  const auto fits = [&](const std::string& t) { return TextWidth(t, -1, -1) <= wrap; };
  std::string broken;
  while (!fits(word)) {
    std::string head = LongestHeadThatFits(word, fits);
    if (head.empty()) head = word.substr(0, CutPoints(word)[1]);  // a character wider than the line: alone
    if (head.size() == word.size()) break;
    broken += head;
    broken += '\n';
    word.erase(0, head.size());
  }
  return broken + word;
}

// The message with every word wider than `wrap` broken inside it; a message whose words all fit is left as
// it is, and is wrapped at its spaces as ever.
std::string BreakLongWords(const std::string& text, int wrap) {
  std::string out;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = std::min(text.find_first_of(" \n", at), text.size());
    const std::string word = text.substr(at, end - at);
    out += !word.empty() && TextWidth(word, -1, -1) > wrap ? BreakWord(word, wrap) : word;
    if (end < text.size()) out += text[end];
    at = end + 1;
  }
  return out;
}

// A caption as one line: its line breaks (CR LF, LF CR, CR, LF, and the older model's '#') drawn as spaces.
std::string OneLine(const std::string& text) {
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) ++i;
      line += ' ';
    } else {
      line += HashBreaks(text, i) ? ' ' : c;
    }
  }
  return line;
}

// The message cut to `height`: after the last word that fits, so no line ends inside a word when a break
// was to be had.
std::string MessageCutToHeight(const std::string& text, int wrap, float height) {
  std::string head = LongestHeadThatFits(
      text, [&](const std::string& t) {
        return static_cast<float>(TextHeight(t, kMessageSeparation, wrap)) <= height;
      });
  if (head.size() < text.size() && text[head.size()] != ' ' && text[head.size()] != '\n') {
    const size_t space = head.find_last_of(" \n");
    if (space != std::string::npos) head.resize(space);
  }
  while (!head.empty() && (head.back() == ' ' || head.back() == '\n')) head.pop_back();
  return head;
}

// A caption's one line, cut to `width`.
std::string CaptionCutToWidth(const std::string& text, float width) {
  return LongestHeadThatFits(text,
                             [&](const std::string& t) { return static_cast<float>(TextWidth(t, -1, -1)) <= width; });
}

void DeleteLast(std::string& text) {
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((byte & 0xC0) != 0x80) break;
  }
}

// Typed keys into the entered text; each edge read is cleared so one press gives one character.
bool UpdateGetStringChars() {
  std::string& text = windowMessage.getStringText;
  const bool enter = g_mac_keysDownEdge[kKeyEnter] != 0;
  if (g_mac_keysDownEdge[kKeyDelete] != 0) {
    g_mac_keysDownEdge[kKeyDelete] = 0;
    DeleteLast(text);
  }
  for (int k = 'A'; k <= 'Z'; ++k)
    if (g_mac_keysDownEdge[k] != 0) {
      g_mac_keysDownEdge[k] = 0;
      text += static_cast<char>(k);
    }
  for (int k = '0'; k <= '9'; ++k)
    if (g_mac_keysDownEdge[k] != 0) {
      g_mac_keysDownEdge[k] = 0;
      text += static_cast<char>(k);
    }
  if (g_mac_keysDownEdge[' '] != 0) {
    g_mac_keysDownEdge[' '] = 0;
    text += ' ';
  }
  return enter;
}

// One button: drawn, hit-tested from the feed; true when it was clicked: released over it (up now, the
// pointer inside) after a press held at the previous pass or a press and release since it (`quickClick`).
bool RenderButton(MessageWindowButton& button, const MessageRect& b, const std::string& caption, float captionX,
                  bool quickClick) {
  const bool inside = b.Contains(static_cast<float>(g_MouseX), static_cast<float>(g_MouseY));
  const bool down = g_DoMouseButton != 0;
  const bool clicked = !down && inside && (button.bMouseWasDownOver || quickClick);
  if (Drawing()) {
    CSprite* sprite = windowMessage.buttonSprite;
    if (sprite != nullptr) {
      int frame = down && inside ? 2 : (inside ? 1 : 0);
      if (frame >= sprite->m_numb) frame = 0;
      sprite->DrawStretched(frame, b.x, b.y, b.width, b.height, 0xFFFFFFu, 1.0f);
    } else {
      if (!inside)
        SetColour(64, 64, 64);
      else if (!down)
        SetColour(192, 192, 255);
      else
        SetColour(192, 192, 192);
      QJZSL_draw_rectangle(b.x, b.y, b.x + b.width, b.y + b.height, false);
      SetColour(0, 0, 0);
      QJZSL_draw_rectangle(b.x, b.y, b.x + b.width, b.y + b.height, true);
    }
    // One line: a caption is never wrapped inside its button (its lines would overprint there).
    Text(captionX, b.y, caption, -1, -1);
  }
  button.bMouseWasDownOver = down;
  return clicked;
}

// The buttons' widths in a box `wi` wide, and the width a box needs so that each button holds `content` (a
// sprite's width, or a caption's with its padding) apart from its neighbours.
struct ButtonWidths {
  float standard;  // without a sprite, for captions that fit it
  float widest;    // the most a button may widen to, keeping its centre
};
ButtonWidths ButtonWidthsIn(float w, int n, bool entry) {
  const int wi = static_cast<int>(w);
  if (entry || n == 1) {
    // A lone button (the text entry's "Ok" too): the box's width less a quarter of it (whole pixels) each side.
    const float standard = w - static_cast<float>(2 * (wi / 4));
    // The entry's is centred at three quarters: it reaches the box's right side already.
    if (entry) return {standard, standard};
    return {standard, std::max(standard, static_cast<float>(wi - 2 * kButtonGap))};
  }
  const int d = wi / (n + 1);  // the distance between two centres
  return {static_cast<float>(d - d / 4), static_cast<float>(std::max(d - d / 4, d - kButtonGap))};
}
// The width a box needs for buttons that hold a caption `content` wide with its padding, apart from their
// neighbours.
float BoxWidthForButtons(int content, int n, bool entry) {
  if (entry) return 2.0f * static_cast<float>(content);
  if (n == 1) return static_cast<float>(content + 2 * kButtonGap);
  return static_cast<float>((n + 1) * (content + kButtonGap));
}
// The width a box needs for sprite buttons of `spriteWidth`, which keep their size: as wide as the sprite for a
// lone one, twice that for the entry's (centred at three quarters), and with two or three a sprite's width
// between centres, so that they neither overlap nor leave the box.
float BoxWidthForSprites(int spriteWidth, int n, bool entry) {
  if (entry) return 2.0f * static_cast<float>(spriteWidth);
  return static_cast<float>((n == 1 ? 1 : n + 1) * spriteWidth);
}

// The buttons of R; without a sprite each is widened to hold a caption `captionWidth` wide where the box
// allows.
MessageButtonLayout ButtonLayout(const MessageRect& r, int spriteWidth, int spriteHeight, int captionWidth) {
  MessageButtonLayout l;
  for (int i = 0; i < 3; ++i)
    if (!windowMessage.button[i].text.empty()) l.caption[l.count++] = i;
  if (l.count == 0) l.count = 1;  // no caption: the one "OK" button
  const int n = l.count;
  const bool entry = windowMessage.messageMode == 1;
  const int wi = static_cast<int>(r.width);
  float bw = static_cast<float>(spriteWidth);
  if (spriteWidth <= 0) {
    const ButtonWidths widths = ButtonWidthsIn(r.width, n, entry);
    float width = widths.standard;
    const auto caption = static_cast<float>(captionWidth);
    if (caption > width) width = std::min(caption + static_cast<float>(2 * kCaptionPad), widths.widest);
    bw = std::max(width, widths.standard);
  }
  const float bh = spriteHeight > 0 ? static_cast<float>(spriteHeight) : kButtonHeight;
  for (int i = 0; i < n; ++i) {
    int cx = 0;
    if (entry)
      cx = 3 * wi / 4;
    else if (n == 1)
      cx = wi / 2;
    else if (n == 2)
      cx = (wi / 3) * (i + 1);
    else
      cx = (wi / 4) * (i + 1);
    l.rect[i] = {r.x + static_cast<float>(cx) - static_cast<float>(static_cast<int>(bw) / 2),
                 r.y + r.height - kButtonsBottom - bh, bw, bh};
  }
  return l;
}

}  // namespace

MessageRect getMesageWindowRect(float w, float h) {
  const WindowMessage& m = windowMessage;
  MessageRect r;
  r.x = m.positionX != 0 ? static_cast<float>(m.positionX) : w / 4;
  r.y = m.positionY != 0 ? static_cast<float>(m.positionY) : h / 4;
  r.width = m.width != 0 ? static_cast<float>(m.width) : w / 2;
  r.height = m.height != 0 ? static_cast<float>(m.height) : h / 2;
  return r;
}

MessageRect messageStringFieldRect(const MessageRect& r) { return {r.x + 40, r.y - 10 + r.height / 2, r.width - 80, 20}; }

MessageButtonLayout messageButtonLayout(const MessageRect& r, int spriteWidth, int spriteHeight) {
  return ButtonLayout(r, spriteWidth, spriteHeight, 0);
}

MessageWindowLayout messageWindowLayout(float viewWidth, float viewHeight, int spriteWidth, int spriteHeight) {
  const WindowMessage& m = windowMessage;
  MessageWindowLayout l;
  const MessageRect standard = getMesageWindowRect(viewWidth, viewHeight);
  const bool entry = m.messageMode == 1;
  const std::string message = Head(m.message, kMessageBytes);

  const MessageButtonLayout base = ButtonLayout(standard, spriteWidth, spriteHeight, 0);
  const int n = base.count;
  int widestCaption = 0;
  for (int i = 0; i < n; ++i) {
    const std::string& text = m.button[base.caption[i]].text;
    l.caption[i] = OneLine(Head(text.empty() ? "OK" : text, kCaptionBytes));
    widestCaption = std::max(widestCaption, TextWidth(l.caption[i], -1, -1));
  }
  const float bh = spriteHeight > 0 ? static_cast<float>(spriteHeight) : kButtonHeight;
  auto wrapIn = [](float boxWidth) { return std::max(1, static_cast<int>(boxWidth - 2 * kTextInsetX)); };
  // The width a box of width w needs for its buttons and for the message's widest line (a word longer than
  // the line width), and the height for every line above the buttons (or the field, which in turn stays
  // above the buttons), with the words still wider than a line broken.
  auto neededWidth = [&](float w) {
    const ButtonWidths widths = ButtonWidthsIn(w, n, entry);
    float need = 0;
    if (spriteWidth > 0)
      need = BoxWidthForSprites(spriteWidth, n, entry);
    else if (static_cast<float>(widestCaption) > widths.standard)
      need = BoxWidthForButtons(widestCaption + 2 * kCaptionPad, n, entry);
    const int wrap = wrapIn(w);
    const int textWidth = TextWidth(message, kMessageSeparation, wrap);
    if (textWidth > wrap) need = std::max(need, static_cast<float>(textWidth) + 2 * kTextInsetX);
    return need;
  };
  auto neededHeight = [&](float w) {
    const int wrap = wrapIn(w);
    const float text = static_cast<float>(TextHeight(BreakLongWords(message, wrap), kMessageSeparation, wrap));
    // The field stays at the box's middle, above the buttons, while the lines (if any) end above it; else it
    // moves down below them. The box needs the lesser height of the two.
    if (entry) {
      const float middle = std::max(2 * (kButtonsBottom + kFieldHeight / 2 + bh),
                                    text > 0 ? 2 * (kTextTop + text + kFieldHeight / 2) : 0.0f);
      if (text <= 0) return middle;
      return std::min(middle, kTextTop + text + kFieldGap + kFieldHeight + kButtonsBottom + bh);
    }
    return (text > 0 ? kTextTop + text : static_cast<float>(kButtonGap)) + kButtonsBottom + bh;
  };
  const float widest = std::max(standard.width, std::floor(viewWidth - 2 * kViewMargin));
  const float tallest = std::max(standard.height, std::floor(viewHeight - 2 * kViewMargin));
  float w = standard.width;
  for (int i = 0; i < 3 && w < widest; ++i) {
    const float wanted = neededWidth(w);
    if (wanted <= w) break;
    w = std::min(std::ceil(wanted), widest);
  }
  float need = neededHeight(w);
  if (need > standard.height) {
    // Lines that run under the buttons: the box first widens towards the message's own line length (its
    // lines unwrapped), so that it wraps into fewer lines, then grows in height.
    const float natural = static_cast<float>(TextWidth(message, kMessageSeparation, -1)) + 2 * kTextInsetX;
    w = std::max(w, std::min(std::ceil(natural), widest));
    need = neededHeight(w);
  }
  if (need > tallest && w < widest) {
    // Still too tall at the view's height: the widest box, whose lines are longer and fewer.
    w = widest;
    need = neededHeight(w);
  }
  const float h = std::clamp(std::ceil(need), standard.height, tallest);
  MessageRect r = standard;
  if (w > standard.width) {
    r.width = w;
    r.x = std::floor((viewWidth - w) / 2);
  }
  if (h > standard.height) {
    r.height = h;
    r.y = std::floor((viewHeight - h) / 2);
  }
  l.box = r;

  l.buttons = ButtonLayout(r, spriteWidth, spriteHeight, spriteWidth > 0 ? 0 : widestCaption);
  for (int i = 0; i < n; ++i) {
    const MessageRect& b = l.buttons.rect[i];
    l.caption[i] = CaptionCutToWidth(l.caption[i], b.width);
    const int width = TextWidth(l.caption[i], -1, -1);
    l.captionX[i] = b.x + b.width / 2 - static_cast<float>(width / 2);
  }
  const float innerWidth = r.width - 2 * kTextInsetX;
  const int wrap = wrapIn(r.width);
  const std::string lines = BreakLongWords(message, wrap);
  l.messageY = r.y + kTextTop;
  const float text = static_cast<float>(TextHeight(lines, kMessageSeparation, wrap));
  if (entry) {
    l.field = messageStringFieldRect(r);
    if (text > 0 && l.messageY + text > l.field.y)
      l.field.y = std::min(l.messageY + text + kFieldGap, l.buttons.rect[0].y - kFieldHeight);
  }
  l.messageBottom = entry ? l.field.y : l.buttons.rect[0].y;
  l.message = lines;
  if (text > l.messageBottom - l.messageY) l.message = MessageCutToHeight(lines, wrap, l.messageBottom - l.messageY);
  const int width = TextWidth(l.message, kMessageSeparation, wrap);
  l.messageX = r.x + kTextInsetX + innerWidth / 2 - static_cast<float>(width / 2);
  return l;
}

bool updateRenderMessageWindow(float w, float h) {
  WindowMessage& m = windowMessage;
  if (!m.bIsInMessageMode) return false;
  ++g_passCounter;
  const int halign = Graphics_Text::halign, valign = Graphics_Text::valign;
  Graphics_Text::halign = Graphics_Text::valign = 0;
  int spriteWidth = 0, spriteHeight = 0;
  if (m.buttonSprite != nullptr) {
    spriteWidth = m.buttonSprite->m_width;
    spriteHeight = m.buttonSprite->m_height;
  }
  const MessageWindowLayout l = messageWindowLayout(w, h, spriteWidth, spriteHeight);
  const MessageRect& r = l.box;
  if (Drawing()) {
    if (m.backgroundTexture != nullptr) {
      m.backgroundTexture->DrawStretched(r.x, r.y, r.width, r.height, 0xFFFFFFu, 1.0f);
    } else {
      SetColour(128, 128, 128);
      QJZSL_draw_rectangle(r.x, r.y, r.x + r.width, r.y + r.height, false);
    }
    SetColour(0, 0, 0);
    Text(l.messageX, l.messageY, l.message, kMessageSeparation,
         std::max(1, static_cast<int>(r.width - 2 * kTextInsetX)));
  }
  bool enter = false;
  if (m.messageMode == 1) {
    const MessageRect& box = l.field;
    if (Drawing()) {
      SetColour(192, 192, 192);
      QJZSL_draw_rectangle(box.x, box.y, box.x + box.width, box.y + box.height, false);
      SetColour(0, 0, 0);
      const std::string text = Head(m.getStringText, kMessageBytes);
      Text(box.x + 10, box.y, text, 20, static_cast<int>(box.width - 20));
      if (g_passCounter % 3 == 0) {
        const float tw = static_cast<float>(TextWidth(text, 20, static_cast<int>(box.width - 20)));
        QJZSL_draw_rectangle(box.x + 10 + tw, box.y + 2, box.x + 12 + tw, box.y + 18, false);
      }
    }
    enter = UpdateGetStringChars();
  }
  // A press and a release that both arrived since the last pass (a tap, a quick click) count as a click
  // where the pointer is; the edges are the window's, so the game does not see its clicks afterwards.
  const bool quickClick = g_MouseButtonDownEdge != 0 && g_MouseButtonUpEdge != 0;
  g_MouseButtonDownEdge = g_MouseButtonUpEdge = 0;
  int hit = 0;
  for (int i = 0; i < l.buttons.count; ++i) {
    MessageWindowButton& button = m.button[l.buttons.caption[i]];
    if (RenderButton(button, l.buttons.rect[i], l.caption[i], l.captionX[i], quickClick) && hit == 0)
      hit = l.buttons.caption[i] + 1;
  }
  if (Drawing()) Graphics::Flush();
  Graphics_Text::halign = halign;
  Graphics_Text::valign = valign;
  if ((m.messageMode == 1 && enter) || hit != 0) {
    m.nButtonHit = hit;
    exitMessageWindowMode();
    clearKeys();
    return true;
  }
  return false;
}

void enterMessageWindowMode(int mode) {
  windowMessage.messageMode = mode;
  windowMessage.bIsInMessageMode = true;
  windowMessage.nButtonHit = 0;
  for (MessageWindowButton& b : windowMessage.button) b.bMouseWasDownOver = false;
  // Clicks count from the window's opening on.
  g_MouseButtonDownEdge = g_MouseButtonUpEdge = 0;
  Run_Paused = true;
}

void exitMessageWindowMode() {
  windowMessage.bIsInMessageMode = false;
  Run_Paused = false;
}

void performMessageStep() {
  // The frame's start reads the window's drawable size anew (after a resize, a fit or full screen).
  if (g_pEngineHost != nullptr) g_pEngineHost->beginFrame();
  // The window's own pixels, those the pointer is read in; the game's render size only while no drawable
  // size is known.
  float w = static_cast<float>(g_DeviceWidth), h = static_cast<float>(g_DeviceHeight);
  if ((w <= 0 || h <= 0) && g_pHostView != nullptr && g_pHostView->renderWidth() > 0) {
    w = static_cast<float>(g_pHostView->renderWidth());
    h = static_cast<float>(g_pHostView->renderHeight());
  }
  if (g_pEngineHost != nullptr) {
    GR_D3D_Set_View_Port(0, 0, static_cast<int>(w), static_cast<int>(h));
    GR_D3D_Set_View_Area(0.0f, 0.0f, w, h, 0.0f);
  }
  updateRenderMessageWindow(w, h);
  if (g_pEngineHost != nullptr) g_pEngineHost->endFrame();
}

namespace {
bool ToFeed(const SDL_Event& event) { return HostInput_HandleEvent(event); }

void RunLoop() {
  while (windowMessage.bIsInMessageMode) {
    // The feed is written only by the event handlers, so each pass first pumps SDL's events into it.
    Host_PumpModalEvents(ToFeed);
    std::this_thread::sleep_for(std::chrono::duration<double>(static_cast<double>(0.05f)));
    performMessageStep();
  }
}

void ReleaseOldMessageData() {
  windowMessage.message.clear();
  windowMessage.getStringText.clear();
  for (MessageWindowButton& b : windowMessage.button) b.text.clear();
}
}  // namespace

int showMessageWindow() {
  enterMessageWindowMode(0);
  RunLoop();
  return 0;
}

void showGetStringWindow() {
  enterMessageWindowMode(1);
  RunLoop();
  dbg_csol->Output("Exiting message loop\n");
}

int Message_ShowMessage(const char* text, const char* caption1, const char* caption2, const char* caption3) {
  if (!Run_Running) {
    dbg_csol->Output("Messages are disabled whilst game is quitting on Mac (%s)\n", text != nullptr ? text : "");
    return 0;
  }
  if (Panels_WindowUnseen()) {
    Panels_AnsweredUnseen("Message", text, "with no button");
    return 0;
  }
  ReleaseOldMessageData();
  windowMessage.message = text != nullptr ? text : "";
  const char* captions[3] = {caption1, caption2, caption3};
  for (int i = 0; i < 3; ++i) windowMessage.button[i].text = captions[i] != nullptr ? captions[i] : "";
  showMessageWindow();
  return windowMessage.nButtonHit;
}

void Message_GetString(const char* text, const char* defaultText, char* out, int size) {
  if (Panels_WindowUnseen()) {
    Panels_AnsweredUnseen("Input", text, "with its default");
    const std::string entered =
        Head(defaultText != nullptr ? defaultText : "", size > 0 ? static_cast<size_t>(size - 1) : 0);
    if (out != nullptr && size > 0) std::memcpy(out, entered.c_str(), entered.size() + 1);
    return;
  }
  ReleaseOldMessageData();
  windowMessage.message = text != nullptr ? text : "";
  windowMessage.button[0].text = "Ok";
  windowMessage.getStringText = defaultText != nullptr ? defaultText : "";
  showGetStringWindow();
  if (out == nullptr || size <= 0) return;
  const std::string entered = Head(windowMessage.getStringText, static_cast<size_t>(size - 1));
  std::memcpy(out, entered.c_str(), entered.size() + 1);
}

void Message_SetBackground(CBackground* background) { windowMessage.backgroundTexture = background; }
void Message_SetButtonSprite(CSprite* sprite) { windowMessage.buttonSprite = sprite; }

void beginFrameHighScore() {
  if (g_pEngineHost != nullptr) g_pEngineHost->beginFrame();
}
void endFrameHighScore() {
  if (g_pEngineHost != nullptr) g_pEngineHost->endFrame();
}

void processHighScoreChars() {
  int length = 0;
  while (length < IO_INPUT_STRING_MAX && _IO_InputString[length] != 0) ++length;
  for (int k = 28; k <= 127; ++k) {
    if (g_mac_keysDownEdge[k] == 0) continue;
    g_mac_keysDownEdge[k] = 0;
    if (k == kKeyDelete) {
      if (length > 0) _IO_InputString[--length] = 0;
    } else if (length <= 1023 && length < IO_INPUT_STRING_MAX) {
      _IO_InputString[length++] = static_cast<uint16_t>(k);
      _IO_InputString[length] = 0;
    }
  }
}

void MessageWindow_Reset() {
  windowMessage = WindowMessage{};
  g_passCounter = 0;
}
