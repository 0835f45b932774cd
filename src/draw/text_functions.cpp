/*
 * Turns script values into owned text buffers and passes them to the text layer. GetTextFromArg
 * builds a value's text form in a memory-manager block. DrawText owns one such block, or a
 * duplicate of a C string, for the length of one handler and frees it when it goes out of scope.
 * Measuring handlers take a string argument, while drawing handlers take the raw third argument of
 * any kind. The font and alignment handlers only read or set the text layer's state, and the
 * QJZSL_ entries give compiled code the same draws from a C string.
 */
#include "draw/text_functions.h"

#include <cstring>

#include "code/builtin_result.h"
#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "core/rvalue_conversions.h"
#include "gfx/text.h"

// Example: a value whose text is "abc" is built in a 1024-byte block, which is then cut to a
// 4-byte one.
void GetTextFromArg(RValue const* value, int capacity, char** out) {
  // A capacity below 2 is raised to 2, so the block can always hold at least the terminator.
  if (capacity < 2) capacity = 2;
  char* buffer = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(capacity), MX_TAG, false));
  // The block starts as an empty string, so it is a valid string even if the conversion writes
  // nothing.
  buffer[0] = 0;
  char* cursor = buffer;
  // The buffer and capacity are passed by address, so the conversion may leave a different block
  // or size behind. The cut below works on whatever buffer holds afterwards.
  STRING_RValue(&cursor, &buffer, &capacity, value);
  // Cut the block to its text.
  const size_t length = std::strlen(buffer) + 1;
  *out = static_cast<char*>(MemoryManager::ReAlloc(buffer, length, MX_TAG, false));
}

namespace {
// A private copy of a value's text form for one draw; freed when it goes out of scope.
class DrawText {
 public:
  // The conversion starts with a 1024-byte block.
  explicit DrawText(RValue const* value) { GetTextFromArg(value, 1024, &text_); }
  // A null C string is taken as empty, so this constructor always leaves a string to draw.
  explicit DrawText(char const* text) : text_(QJStrDup(text != nullptr ? text : "")) {}
  // Each object frees its one block.
  ~DrawText() { MemoryManager::Free(text_); }
  // Copying is deleted so that two objects never free the same block.
  DrawText(const DrawText&) = delete;
  DrawText& operator=(const DrawText&) = delete;
  char* get() { return text_; }

 private:
  char* text_ = nullptr;
};

// A measuring built-in's string argument, copied.
DrawText MeasureText(RValue* args, int i) { return DrawText(QJGetString(args, i)); }

float Real(RValue* args, int i) { return QJGetFloat(args, i); }
int Int(RValue* args, int i) { return QJGetInt32(args, i); }
uint32_t Colour(RValue* args, int i) { return static_cast<uint32_t>(QJGetInt32(args, i)); }

// The font and alignment handlers pass ints straight through; the getters return the current value
// as a real.
MX_BUILTIN(F_DrawGetFont) { Result_SetReal(result, GR_Text_Get_Font()); }
MX_BUILTIN(F_DrawSetFont) { GR_Text_Set_Font(Int(args, 0)); }
MX_BUILTIN(F_DrawGetHAlign) { Result_SetReal(result, GR_Text_Get_HAlign()); }
MX_BUILTIN(F_DrawSetHAlign) { GR_Text_Set_HAlign(Int(args, 0)); }
MX_BUILTIN(F_DrawGetVAlign) { Result_SetReal(result, GR_Text_Get_VAlign()); }
MX_BUILTIN(F_DrawSetVAlign) { GR_Text_Set_VAlign(Int(args, 0)); }

MX_BUILTIN(F_StringWidth) {
  // MeasureText returns DrawText by value. With copying deleted and no move constructor, this
  // builds only because C++17 constructs the returned object in place.
  DrawText text = MeasureText(args, 0);
  // -1 goes in the separation and width places; the _ext forms pass their second and third
  // arguments there.
  Result_SetReal(result, GR_Text_Width(text.get(), -1, -1));
}
MX_BUILTIN(F_StringHeight) {
  DrawText text = MeasureText(args, 0);
  Result_SetReal(result, GR_Text_Height(text.get(), -1, -1));
}
MX_BUILTIN(F_StringWidthExt) {
  DrawText text = MeasureText(args, 0);
  const int sep = Int(args, 1);
  Result_SetReal(result, GR_Text_Width(text.get(), sep, Int(args, 2)));
}
MX_BUILTIN(F_StringHeightExt) {
  DrawText text = MeasureText(args, 0);
  const int sep = Int(args, 1);
  Result_SetReal(result, GR_Text_Height(text.get(), sep, Int(args, 2)));
}

MX_BUILTIN(F_DrawText) {
  const float x = Real(args, 0), y = Real(args, 1);
  // The handler takes the raw value, not a string getter, so numbers and other kinds draw as their
  // text form.
  DrawText text(&args[2]);
  GR_Text_Draw(x, y, text.get(), -1, -1);
}
MX_BUILTIN(F_DrawTextExt) {
  const float x = Real(args, 0), y = Real(args, 1);
  DrawText text(&args[2]);
  // Separation and width pass through as ints, as in the measuring _ext forms.
  const int sep = Int(args, 3), w = Int(args, 4);
  GR_Text_Draw(x, y, text.get(), sep, w);
}
MX_BUILTIN(F_DrawTextTransformed) {
  const float x = Real(args, 0), y = Real(args, 1);
  DrawText text(&args[2]);
  // Scale and angle follow the text; separation and width stay -1.
  const float xs = Real(args, 3), ys = Real(args, 4), angle = Real(args, 5);
  GR_Text_Draw_Transformed(x, y, text.get(), -1, -1, xs, ys, angle);
}
MX_BUILTIN(F_DrawTextExtTransformed) {
  const float x = Real(args, 0), y = Real(args, 1);
  DrawText text(&args[2]);
  const int sep = Int(args, 3), w = Int(args, 4);
  const float xs = Real(args, 5), ys = Real(args, 6), angle = Real(args, 7);
  GR_Text_Draw_Transformed(x, y, text.get(), sep, w, xs, ys, angle);
}
MX_BUILTIN(F_DrawTextColor) {
  const float x = Real(args, 0), y = Real(args, 1);
  DrawText text(&args[2]);
  const uint32_t c1 = Colour(args, 3), c2 = Colour(args, 4), c3 = Colour(args, 5), c4 = Colour(args, 6);
  // Corner colours c1 to c4 come next, then the alpha, read inside the call as the last argument.
  GR_Text_Draw_Color(x, y, text.get(), -1, -1, c1, c2, c3, c4, Real(args, 7));
}
MX_BUILTIN(F_DrawTextTransformedColor) {
  const float x = Real(args, 0), y = Real(args, 1);
  DrawText text(&args[2]);
  const float xs = Real(args, 3), ys = Real(args, 4), angle = Real(args, 5);
  const uint32_t c1 = Colour(args, 6), c2 = Colour(args, 7), c3 = Colour(args, 8), c4 = Colour(args, 9);
  // The same layout as the coloured draw, with scale and angle between the text and the colours.
  GR_Text_Draw_Transformed_Color(x, y, text.get(), -1, -1, xs, ys, angle, c1, c2, c3, c4, Real(args, 10));
}
MX_BUILTIN(F_DrawTextExtColor) {
  const float x = Real(args, 0), y = Real(args, 1);
  DrawText text(&args[2]);
  const int sep = Int(args, 3), w = Int(args, 4);
  const uint32_t c1 = Colour(args, 5), c2 = Colour(args, 6), c3 = Colour(args, 7), c4 = Colour(args, 8);
  GR_Text_Draw_Color(x, y, text.get(), sep, w, c1, c2, c3, c4, Real(args, 9));
}
MX_BUILTIN(F_DrawTextExtTransformedColor) {
  const float x = Real(args, 0), y = Real(args, 1);
  DrawText text(&args[2]);
  const int sep = Int(args, 3), w = Int(args, 4);
  const float xs = Real(args, 5), ys = Real(args, 6), angle = Real(args, 7);
  const uint32_t c1 = Colour(args, 8), c2 = Colour(args, 9), c3 = Colour(args, 10), c4 = Colour(args, 11);
  GR_Text_Draw_Transformed_Color(x, y, text.get(), sep, w, xs, ys, angle, c1, c2, c3, c4, Real(args, 12));
}
}  // namespace

// Both spellings of each colour name share one handler, which is why there are more rows than
// handlers. The array is sized by TEXT_FUNCTION_COUNT, so the rows must match it.
const ConditionalRegistration g_TextFunctionRows[TEXT_FUNCTION_COUNT] = {
    {{"draw_get_font", F_DrawGetFont, 0, false}, kAlways},
    {{"draw_set_font", F_DrawSetFont, 1, false}, kAlways},
    {{"draw_get_halign", F_DrawGetHAlign, 0, false}, kAlways},
    {{"draw_set_halign", F_DrawSetHAlign, 1, false}, kAlways},
    {{"draw_get_valign", F_DrawGetVAlign, 0, false}, kAlways},
    {{"draw_set_valign", F_DrawSetVAlign, 1, false}, kAlways},
    {{"string_width", F_StringWidth, 1, false}, kAlways},
    {{"string_height", F_StringHeight, 1, false}, kAlways},
    {{"string_width_ext", F_StringWidthExt, 3, false}, kAlways},
    {{"string_height_ext", F_StringHeightExt, 3, false}, kAlways},
    {{"draw_text", F_DrawText, 3, false}, kAlways},
    {{"draw_text_ext", F_DrawTextExt, 5, false}, kAlways},
    {{"draw_text_transformed", F_DrawTextTransformed, 6, true}, kAlways},
    {{"draw_text_ext_transformed", F_DrawTextExtTransformed, 8, true}, kAlways},
    {{"draw_text_color", F_DrawTextColor, 8, true}, kAlways},
    {{"draw_text_colour", F_DrawTextColor, 8, true}, kAlways},
    {{"draw_text_transformed_color", F_DrawTextTransformedColor, 11, true}, kAlways},
    {{"draw_text_transformed_colour", F_DrawTextTransformedColor, 11, true}, kAlways},
    {{"draw_text_ext_color", F_DrawTextExtColor, 10, true}, kAlways},
    {{"draw_text_ext_colour", F_DrawTextExtColor, 10, true}, kAlways},
    {{"draw_text_ext_transformed_color", F_DrawTextExtTransformedColor, 13, true}, kAlways},
    {{"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColor, 13, true}, kAlways},
};

// The setters forward directly; they need no copy.
void QJZSL_draw_set_font(int font) { GR_Text_Set_Font(font); }
void QJZSL_draw_set_halign(int align) { GR_Text_Set_HAlign(align); }
void QJZSL_draw_set_valign(int align) { GR_Text_Set_VAlign(align); }
void QJZSL_draw_text(float x, float y, char const* text) {
  // The text layer receives the copy, so the caller's string is never handed to it.
  DrawText copy(text);
  GR_Text_Draw(x, y, copy.get(), -1, -1);
}
void QJZSL_draw_text_transformed(float x, float y, char const* text, float xscale, float yscale, float angle) {
  DrawText copy(text);
  GR_Text_Draw_Transformed(x, y, copy.get(), -1, -1, xscale, yscale, angle);
}
void QJZSL_draw_text_color(float x, float y, char const* text, int c1, int c2, int c3, int c4, float alpha) {
  DrawText copy(text);
  // The int colours are reinterpreted as unsigned, as Colour() does for script arguments.
  GR_Text_Draw_Color(x, y, copy.get(), -1, -1, static_cast<uint32_t>(c1), static_cast<uint32_t>(c2),
                     static_cast<uint32_t>(c3), static_cast<uint32_t>(c4), alpha);
}
void QJZSL_draw_text_transformed_color(float x, float y, char const* text, float xscale, float yscale, float angle,
                                       int c1, int c2, int c3, int c4, float alpha) {
  DrawText copy(text);
  GR_Text_Draw_Transformed_Color(x, y, copy.get(), -1, -1, xscale, yscale, angle, static_cast<uint32_t>(c1),
                                 static_cast<uint32_t>(c2), static_cast<uint32_t>(c3), static_cast<uint32_t>(c4),
                                 alpha);
}
void QJZSL_draw_text_ext_color(float x, float y, char const* text, int sep, int w, int c1, int c2, int c3, int c4,
                               float alpha) {
  // Separation and width are passed as given, unlike the plain forms, which use -1.
  DrawText copy(text);
  GR_Text_Draw_Color(x, y, copy.get(), sep, w, static_cast<uint32_t>(c1), static_cast<uint32_t>(c2),
                     static_cast<uint32_t>(c3), static_cast<uint32_t>(c4), alpha);
}
void QJZSL_draw_text_ext_transformed_color(float x, float y, char const* text, int sep, int w, float xscale,
                                           float yscale, float angle, int c1, int c2, int c3, int c4, float alpha) {
  DrawText copy(text);
  GR_Text_Draw_Transformed_Color(x, y, copy.get(), sep, w, xscale, yscale, angle, static_cast<uint32_t>(c1),
                                 static_cast<uint32_t>(c2), static_cast<uint32_t>(c3), static_cast<uint32_t>(c4),
                                 alpha);
}
