#pragma once
// Text layout and drawing: the text state (current font, alignments), splitting UTF-8 text into lines (at
// line breaks, and at spaces under a width limit), measuring text blocks and drawing them line by line
// through the font's string draws. The default font is made on first need. Every operation takes text that
// it may rewrite (the splitter does), so callers hand over a private copy. Main thread only.
#include <cstdint>

class CFontTW;
struct Texture;

namespace Graphics_Text {
extern int32_t fontid;     // -1: the default font
extern CFontTW* deffont;   // made on first need
extern CFontTW* thefont;   // the font of the operation in progress
extern int32_t halign;     // 0 left, 1 centre, 2 right
extern int32_t valign;     // 0 top, 1 middle, 2 bottom
}  // namespace Graphics_Text

// The debug glyph texture the older default font draws from (entry 15 of the built-in images).
extern Texture* g_pDebugFont;

// The lines of one text: the decoded characters in one buffer, each line a pointer into it ending at a 0.
struct TStringNode {
  TStringNode* next;
  uint16_t* text;
};
struct TStringList {
  TStringNode* head = nullptr;
  TStringNode* tail = nullptr;
  int count = 0;
  uint16_t* buffer = nullptr;
  TStringList() = default;
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;
  ~TStringList() { Clear(); }
  void Clear();
};

// Fills the list with the lines of text (null leaves the list untouched); width < 0 means no wrapping.
void Split_TextBlock(char* text, int width, TStringList* list);

bool GR_Text_Set_Font(int font);
int GR_Text_Get_Font();
void GR_Text_Set_HAlign(int align);
void GR_Text_Set_VAlign(int align);
int GR_Text_Get_HAlign();
int GR_Text_Get_VAlign();
// The current font into thefont (the default font when fontid names none).
CFontTW* SetFont();
void MakeDefaultFont();

int GR_Text_Width(char* text, int sep, int width);
int GR_Text_Height(char* text, int sep, int width);
void GR_Text_Draw(float x, float y, char* text, int sep, int width);
void GR_Text_Draw_Transformed(float x, float y, char* text, int sep, int width, float xscale, float yscale,
                              float angle);
void GR_Text_Draw_Color(float x, float y, char* text, int sep, int width, uint32_t c1, uint32_t c2, uint32_t c3,
                        uint32_t c4, float alpha);
void GR_Text_Draw_Transformed_Color(float x, float y, char* text, int sep, int width, float xscale, float yscale,
                                    float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
