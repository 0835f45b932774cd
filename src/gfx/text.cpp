// The text state, line splitting, measuring and the four block draws.
#include "gfx/text.h"

#include <cmath>
#include <cstring>

#include "core/memory_manager.h"
#include "core/utf8.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_perf.h"
#include "gfx/rom_disk.h"
#include "gfx/shape_draw.h"
#include "gfx/string_replace_hash.h"
#include "gfx/texture_draw.h"
#include "gfx/texture_table.h"
#include "resource/font.h"
#include "runner/load/game_flags.h"

namespace Graphics_Text {
int32_t fontid = -1;
CFontTW* deffont = nullptr;
// Whether deffont is the newer model's font: a font made before a game was loaded (download mode's panels
// draw with the older one) is remade once the loaded game's layer model differs.
bool deffont_newer = false;
// Set by SetFont; Shift measures glyphs with it while splitting.
CFontTW* thefont = nullptr;
int32_t halign = 0;
int32_t valign = 0;
}  // namespace Graphics_Text

Texture* g_pDebugFont = nullptr;

using namespace Graphics_Text;

// Every line points into buffer, so no line text survives Clear.
void TStringList::Clear() {
  while (head != nullptr) {
    TStringNode* next = head->next;
    MemoryManager::Free(head);
    head = next;
  }
  tail = nullptr;
  count = 0;
  MemoryManager::Free(buffer);
  buffer = nullptr;
}

namespace {
// Width < 0 maps to this and selects the break-only path, which measures no glyphs.
constexpr int kUnlimited = 10000000;

// The node only points into the shared buffer; appending at the tail keeps the lines in text
// order.
void AddLine(TStringList* list, uint16_t* text) {
  auto* node = static_cast<TStringNode*>(MemoryManager::Alloc(sizeof(TStringNode), MX_TAG, false));
  node->next = nullptr;
  node->text = text;
  if (list->tail != nullptr)
    list->tail->next = node;
  else
    list->head = node;
  list->tail = node;
  ++list->count;
}

// Without a font every glyph advances 0, so wrapping finds no width used.
int Shift(uint16_t ch) { return thefont != nullptr ? thefont->GetShift(ch) : 0; }
}  // namespace

void Split_TextBlock(char* text, int width, TStringList* list) {
  if (text == nullptr || list == nullptr) return;
  // Cleared first, so the old lines go even when the new text yields none.
  list->Clear();
  // String_Replace_Hash rewrites text in place; its result is the number of characters decoded
  // below.
  const int n = String_Replace_Hash(text);
  if (n <= 0) return;
  // n + 1 units, so a 0 can end the last line.
  uint16_t* buf = static_cast<uint16_t*>(MemoryManager::Alloc(static_cast<size_t>(n + 1) * 2, MX_TAG, true));
  if (buf == nullptr) return;  // refused (reported): no lines
  list->buffer = buf;
  const char* cursor = text;
  for (int i = 0; i < n; ++i) buf[i] = utf8_extract_char(&cursor);
  buf[n] = 0;
  const int W = width >= 0 ? width : kUnlimited;

  if (W == kUnlimited) {
    int start = 0;
    // r holds the break character that ended the previous line (or buf[0] at the start); the pair
    // check below compares it with the new position.
    uint16_t r = buf[0];
    while (start < n) {
      int e = start;
      while (e < n && buf[e] != 10 && buf[e] != 13) r = buf[++e];
      // The second half of a CR LF or LF CR pair right after the previous line's break: skipped.
      if ((r == 10 && buf[e] == 13) || (r == 13 && buf[e] == 10)) {
        // r can differ from buf[e] only when the line is empty, so just a break right after a
        // break is checked: "a\r\nb" gives "a" and "b", while "a\n\nb" keeps its empty middle
        // line.
        start = e + 1;
        continue;
      }
      r = buf[e];
      buf[e] = 0;
      AddLine(list, buf + start);
      // A trailing break adds no empty last line: "a\n" gives one line.
      start = e + 1;
    }
    return;
  }

  int start = 0;
  while (start < n) {
    int e = start;
    while (e < n && buf[e] == 32) ++e;
    if (e < n && W > 0) {
      int sum = 0;
      do {
        if (buf[e] == 10) break;
        sum += Shift(buf[e]);
        ++e;
      } while (e < n && sum < W);
      if (sum > W) --e;
    }
    // Only LF ends a line on this path; at the end buf[n] is 0, so the test reads no further.
    if (buf[e] == 10) {
      buf[e] = 0;
      AddLine(list, buf + start);
      start = e + 1;
      continue;
    }
    if (e == start) {
      // Nothing fits. With no room at all (width 0) splitting ends; a first glyph wider than the width
      // instead takes its word onto a line of its own, so no text is dropped.
      if (W <= 0) return;
      while (buf[e] != 32 && buf[e] != 10 && buf[e] != 0) ++e;
      if (e == start) return;
      buf[e] = 0;
      AddLine(list, buf + start);
      start = e + 1;
      continue;
    }
    // Stopped inside a word: walk back to the last space before it.
    if (e < n && buf[e] != 32) {
      while (e > start) {
        --e;
        if (buf[e] == 32) break;
      }
    }
    if (e == start) {
      // No break point: the word stands whole on its own line.
      while (buf[e] != 32 && buf[e] != 10 && buf[e] != 0) ++e;
    } else {
      while (e > start && buf[e - 1] == 32) --e;
    }
    if (e == start) {
      // A line with nothing left after trimming is dropped one character at a time.
      ++start;
      continue;
    }
    // The break character, space or end, becomes the line's 0 and is not carried to the next line.
    buf[e] = 0;
    AddLine(list, buf + start);
    start = e + 1;
  }
}

// -- state -----------------------------------------------------------------------------------------------

void MakeDefaultFont() {
  if (deffont != nullptr) {
    // The font stays while the model matches; otherwise it is remade.
    if (deffont_newer == g_isVorn) return;
    // thefont is cleared so it does not point at the deleted font.
    if (thefont == deffont) thefont = nullptr;
    delete deffont;
    deffont = nullptr;
  }
  deffont_newer = g_isVorn;
  if (g_isVorn) {
    deffont = new CFontTW(&Font_builtin);
    return;
  }
  // The debug texture is loaded once and kept across remakes.
  if (g_pDebugFont == nullptr) g_pDebugFont = RomDisk::LoadTexture(kRomDiskDebugFont);
  const int slot = GR_Texture_Add(g_pDebugFont, 256, 128);
  deffont = new CFontTW(GeneralFontTable, kGeneralFontFirst, kGeneralFontLast, slot);
}

CFontTW* SetFont() {
  if (Font_Exists(fontid)) {
    thefont = Font_Data(fontid);
  } else {
    MakeDefaultFont();
    thefont = deffont;
  }
  return thefont;
}

// An unknown font makes the default font ready, sets fontid to -1 and gives false.
bool GR_Text_Set_Font(int font) {
  if (Font_Exists(font)) {
    fontid = font;
    return true;
  }
  MakeDefaultFont();
  fontid = -1;
  return false;
}
int GR_Text_Get_Font() { return fontid; }
// Any value but 1 or 2 becomes 0; the same holds for the vertical alignment.
void GR_Text_Set_HAlign(int align) { halign = align == 1 || align == 2 ? align : 0; }
void GR_Text_Set_VAlign(int align) { valign = align == 1 || align == 2 ? align : 0; }
int GR_Text_Get_HAlign() { return halign; }
int GR_Text_Get_VAlign() { return valign; }

void GR_Text_ResetToDefault() {
  fontid = -1;
  halign = valign = 0;
  Draw_Color = 0xFF000000u;
  Draw_Alpha = 255;
}

void FINALIZE_Graphics_Text() {
  g_pDebugFont = nullptr;
  delete deffont;
  deffont = nullptr;
  thefont = nullptr;
  GR_Text_ResetToDefault();
}

// -- measuring -------------------------------------------------------------------------------------------

int GR_Text_Width(char* text, int, int width) {
  CFontTW* font = SetFont();
  TStringList lines;
  Split_TextBlock(text, width, &lines);
  int widest = 0;
  for (TStringNode* node = lines.head; node != nullptr; node = node->next) {
    const int w = font->TextWidth(node->text);
    if (w > widest) widest = w;
  }
  return widest;
}

int GR_Text_Height(char* text, int sep, int width) {
  CFontTW* font = SetFont();
  TStringList lines;
  Split_TextBlock(text, width, &lines);
  if (lines.count == 0) return 0;
  const int height = font->TextHeight(nullptr);
  if (sep < 0) sep = height;
  // The last line counts the font height rather than sep: 3 lines with sep 20 and height 16 give
  // 20 * 2 + 16 = 56.
  return sep * (lines.count - 1) + height;
}

// -- drawing ---------------------------------------------------------------------------------------------

namespace {
// The start of a block of L lines under the vertical alignment (integer halving in the plain draws).
float AlignedTop(float y, int sep, int count) {
  if (valign == 2) return y - static_cast<float>(sep * count);
  // Integer halving: sep 15 over 3 lines moves the block up 45 / 2 = 22.
  if (valign == 1) return y - static_cast<float>((sep * count) / 2);
  return y;
}
int LineShift(int w) {
  // Centring halves with integer division: a 51-wide line moves left 25.
  if (halign == 1) return -(w / 2);
  if (halign == 2) return -w;
  return 0;
}

template <typename DrawLine>
void DrawBlock(float x, float y, char* text, int sep, int width, DrawLine draw) {
  CFontTW* font = SetFont();
  TStringList lines;
  Split_TextBlock(text, width, &lines);
  if (sep < 0) sep = font->TextHeight(nullptr);
  y = AlignedTop(y, sep, lines.count);
  for (TStringNode* node = lines.head; node != nullptr; node = node->next) {
    // Empty lines are not drawn but still move y down by sep.
    if (node->text[0] != 0) draw(font, x + static_cast<float>(LineShift(font->TextWidth(node->text))), y, node->text);
    y += static_cast<float>(sep);
  }
}

template <typename DrawLine>
void DrawBlockTransformed(float x, float y, char* text, int sep, int width, float xscale, float yscale, float angle,
                          DrawLine draw) {
  CFontTW* font = SetFont();
  TStringList lines;
  Split_TextBlock(text, width, &lines);
  if (sep < 0) sep = font->TextHeight(nullptr);
  // Degrees to radians.
  const float s = std::sin(angle * 0.017453292f), c = std::cos(angle * 0.017453292f);
  // One line's step along the rotated vertical axis, scaled by yscale; at angle 0 it is (0, sep *
  // yscale).
  const float vx = static_cast<float>(sep) * yscale * s, vy = static_cast<float>(sep) * yscale * c;
  const float L = static_cast<float>(lines.count);
  float px = x, py = y;
  if (valign == 2) {
    // The block start moves back by L steps (half of that when middle-aligned) along the same
    // rotated axis.
    px -= L * vx;
    py -= L * vy;
  } else if (valign == 1) {
    px -= L * 0.5f * vx;
    py -= L * 0.5f * vy;
  }
  for (TStringNode* node = lines.head; node != nullptr; node = node->next) {
    if (node->text[0] != 0) {
      const float w = static_cast<float>(font->TextWidth(node->text));
      float d = 0.0f;
      if (halign == 1) d = -0.5f * xscale * w;
      if (halign == 2) d = -(w * xscale);
      // The alignment offset d runs along the rotated horizontal axis (c, -s); the glyph scale is
      // the font's own times the caller's.
      draw(font, px + d * c, py - d * s, node->text, font->m_xscale * xscale, font->m_yscale * yscale);
    }
    px += vx;
    py += vy;
  }
}
}  // namespace

void GR_Text_Draw(float x, float y, char* text, int sep, int width) {
  GraphicsPerf::Push(0xFFFF00, "Text");
  // Colour and alpha are read once from the draw state for every line; the colour variants take
  // theirs from the caller and add no performance marker.
  const uint32_t colour = GR_Draw_Get_Color();
  const float alpha = GR_Draw_Get_Alpha();
  DrawBlock(x, y, text, sep, width, [&](CFontTW* font, float lx, float ly, const uint16_t* line) {
    font->Draw_String(lx, ly, line, colour, alpha);
  });
  GraphicsPerf::Pop();
}

void GR_Text_Draw_Color(float x, float y, char* text, int sep, int width, uint32_t c1, uint32_t c2, uint32_t c3,
                        uint32_t c4, float alpha) {
  DrawBlock(x, y, text, sep, width, [&](CFontTW* font, float lx, float ly, const uint16_t* line) {
    font->Draw_String_Color(lx, ly, line, c1, c2, c3, c4, alpha);
  });
}

void GR_Text_Draw_Transformed(float x, float y, char* text, int sep, int width, float xscale, float yscale,
                              float angle) {
  GraphicsPerf::Push(0xFFFF00, "Text");
  const uint32_t colour = GR_Draw_Get_Color();
  const float alpha = GR_Draw_Get_Alpha();
  DrawBlockTransformed(x, y, text, sep, width, xscale, yscale, angle,
                       [&](CFontTW* font, float lx, float ly, const uint16_t* line, float xs, float ys) {
                         font->Draw_String_Transformed(lx, ly, line, xs, ys, angle, colour, alpha);
                       });
  GraphicsPerf::Pop();
}

void GR_Text_Draw_Transformed_Color(float x, float y, char* text, int sep, int width, float xscale, float yscale,
                                    float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  DrawBlockTransformed(x, y, text, sep, width, xscale, yscale, angle,
                       [&](CFontTW* font, float lx, float ly, const uint16_t* line, float xs, float ys) {
                         font->Draw_String_Transformed_Color(lx, ly, line, xs, ys, angle, c1, c2, c3, c4, alpha);
                       });
}
