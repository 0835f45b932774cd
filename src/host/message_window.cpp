#include "host/message_window.h"

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <thread>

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
#include "runner/run/run_state.h"

WindowMessage windowMessage;

namespace {

constexpr size_t kMessageBytes = 250;
constexpr size_t kCaptionBytes = 100;
constexpr int kKeyEnter = 13;
constexpr int kKeyDelete = 46;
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

int TextWidth(std::string text, int sep, int width) { return GR_Text_Width(text.data(), sep, width); }
void Text(float x, float y, std::string text, int sep, int width) { GR_Text_Draw(x, y, text.data(), sep, width); }

bool Drawing() { return g_GraphicsInitialised; }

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

// One button: drawn, hit-tested from the feed; true when a press held over it in the previous pass was
// released over it.
bool RenderButton(MessageWindowButton& button, const MessageRect& b, const std::string& caption) {
  const bool inside = b.Contains(static_cast<float>(g_MouseX), static_cast<float>(g_MouseY));
  const bool down = g_DoMouseButton != 0;
  const bool clicked = !down && button.bMouseWasDownOver && inside;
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
    const std::string text = Head(caption, kCaptionBytes);
    const int width = TextWidth(text, 10, static_cast<int>(b.width));
    Text(b.x + b.width / 2 - static_cast<float>(width / 2), b.y, text, 10, static_cast<int>(b.width));
  }
  button.bMouseWasDownOver = down;
  return clicked;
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
  MessageButtonLayout l;
  for (int i = 0; i < 3; ++i)
    if (!windowMessage.button[i].text.empty()) l.caption[l.count++] = i;
  const int n = l.count == 0 ? 1 : l.count;  // no caption: the one "OK" button
  if (l.count == 0) l.count = 1;
  const int wi = static_cast<int>(r.width);
  const int spacing = static_cast<int>(r.width) / (n == 1 ? 4 : n + 1);
  const float bw = spriteWidth > 0 ? static_cast<float>(spriteWidth)
                                   : (r.width - static_cast<float>(spacing * (n + 1))) / static_cast<float>(n);
  const float bh = spriteHeight > 0 ? static_cast<float>(spriteHeight) : 20.0f;
  for (int i = 0; i < n; ++i) {
    int cx = 0;
    if (windowMessage.messageMode == 1)
      cx = 3 * wi / 4;
    else if (n == 1)
      cx = wi / 2;
    else if (n == 2)
      cx = (wi / 3) * (i + 1);
    else
      cx = (wi / 4) * (i + 1);
    l.rect[i] = {r.x + static_cast<float>(cx) - static_cast<float>(static_cast<int>(bw) / 2),
                 r.y + r.height - 20 - bh, bw, bh};
  }
  return l;
}

bool updateRenderMessageWindow(float w, float h) {
  WindowMessage& m = windowMessage;
  if (!m.bIsInMessageMode) return false;
  ++g_passCounter;
  const MessageRect r = getMesageWindowRect(w, h);
  const int halign = Graphics_Text::halign, valign = Graphics_Text::valign;
  Graphics_Text::halign = Graphics_Text::valign = 0;
  if (Drawing()) {
    if (m.backgroundTexture != nullptr) {
      m.backgroundTexture->DrawStretched(r.x, r.y, r.width, r.height, 0xFFFFFFu, 1.0f);
    } else {
      SetColour(128, 128, 128);
      QJZSL_draw_rectangle(r.x, r.y, r.x + r.width, r.y + r.height, false);
    }
    const MessageRect inner{r.x + 30, r.y + 50, r.width - 60, r.height - 100};
    const std::string text = Head(m.message, kMessageBytes);
    SetColour(0, 0, 0);
    const int width = TextWidth(text, 20, static_cast<int>(inner.width));
    Text(inner.x + inner.width / 2 - static_cast<float>(width / 2), inner.y, text, 20, static_cast<int>(inner.width));
  }
  bool enter = false;
  if (m.messageMode == 1) {
    const MessageRect box = messageStringFieldRect(r);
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
  int spriteWidth = 0, spriteHeight = 0;
  if (m.buttonSprite != nullptr) {
    spriteWidth = m.buttonSprite->m_width;
    spriteHeight = m.buttonSprite->m_height;
  }
  const MessageButtonLayout layout = messageButtonLayout(r, spriteWidth, spriteHeight);
  int hit = 0;
  for (int i = 0; i < layout.count; ++i) {
    MessageWindowButton& button = m.button[layout.caption[i]];
    const std::string caption = button.text.empty() ? "OK" : button.text;
    if (RenderButton(button, layout.rect[i], caption) && hit == 0) hit = layout.caption[i] + 1;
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
  Run_Paused = true;
}

void exitMessageWindowMode() {
  windowMessage.bIsInMessageMode = false;
  Run_Paused = false;
}

void performMessageStep() {
  float w = static_cast<float>(g_DeviceWidth), h = static_cast<float>(g_DeviceHeight);
  if (g_pHostView != nullptr && g_pHostView->renderWidth() > 0) {
    w = static_cast<float>(g_pHostView->renderWidth());
    h = static_cast<float>(g_pHostView->renderHeight());
  }
  if (g_pEngineHost != nullptr) {
    g_pEngineHost->beginFrame();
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
