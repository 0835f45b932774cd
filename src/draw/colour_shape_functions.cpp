/*
 * Implements the colour, blend-state and shape built-ins. Each handler reads its script arguments
 * by index, mostly through the small Real, Colour, Bool and AboveZero readers, and passes them to
 * the drawing layer or a render-state setter. Only the getters and the colour makers write a real
 * into result. Handlers keep no state of their own: the draw colour and alpha are read back from
 * Draw_Color and Draw_Alpha. The table at the end binds each script name to its handler and
 * argument count. It is declared with COLOUR_SHAPE_FUNCTION_COUNT, so an extra row fails to
 * compile and a missing one leaves a zero-filled row.
 */
#include "draw/colour_shape_functions.h"

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/color.h"
#include "gameplay/path.h"
#include "gfx/color_word.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/render_setters.h"
#include "gfx/shape_draw.h"

// Example: red 255, green 128, blue 0 gives 255 + 32768 = 33023. The script form make_color sums
// in double instead, so the two agree only while the exact sum fits in an int.
int QJZSL_make_color_rgb(int red, int green, int blue) {
  // Unsigned arithmetic: out-of-range channels wrap as the word does instead of overflowing.
  return static_cast<int>(static_cast<uint32_t>(red) + static_cast<uint32_t>(green) * 256u +
                          static_cast<uint32_t>(blue) * 65536u);
}
// Byte 0 is red: for 33023 this gives 33023 & 0xFF = 255. Only the masked byte matters, so all
// three getters ignore any bits above bit 23.
int QJZSL_color_get_red(int64_t colour) { return static_cast<int>(colour & 0xFF); }
// Byte 1: (33023 >> 8) & 0xFF = 128.
int QJZSL_color_get_green(int64_t colour) { return static_cast<int>((colour >> 8) & 0xFF); }
// Byte 2: (33023 >> 16) & 0xFF = 0.
int QJZSL_color_get_blue(int64_t colour) { return static_cast<int>((colour >> 16) & 0xFF); }
// The mode number goes to GR_D3D_Set_Blend unchecked.
void QJZSL_draw_set_blend_mode(int mode) { GR_D3D_Set_Blend(mode); }

namespace {
// Argument i as a float; every coordinate, radius, width and alpha below is read this way.
float Real(RValue* args, int i) { return QJGetFloat(args, i); }
// Reads a signed 32-bit argument and keeps its bit pattern as the colour word, so -1 becomes
// 0xFFFFFFFF.
uint32_t Colour(RValue* args, int i) { return static_cast<uint32_t>(QJGetInt32(args, i)); }
// Truth as QJGetBool decides it; the few flags read through AboveZero use a different test.
bool Bool(RValue* args, int i) { return QJGetBool(args, i); }
// The outline flags that count as true above 0 rather than above 0.5.
bool AboveZero(RValue* args, int i) { return QJGetFloat(args, i) > 0.0f; }

// -- colour and state -------------------------------------------------------------------------------------

MX_BUILTIN(F_DrawSetColor) { QJZSL_draw_set_colour(QJGetInt32(args, 0)); }
// The float goes on as given; draw_get_alpha later reports Draw_Alpha divided by 255.
MX_BUILTIN(F_DrawSetAlpha) { QJZSL_draw_set_alpha(Real(args, 0)); }
// Keeps the low 24 bits and drops the top byte of Draw_Color. These are the red, green and blue
// bytes that the channel getters read.
MX_BUILTIN(F_DrawGetColor) { Result_SetReal(result, static_cast<double>(Draw_Color & 0xFFFFFFu)); }
// The division is done in float before widening, so a stored 255 reads back as 1 and 128 as about
// 0.502.
MX_BUILTIN(F_DrawGetAlpha) { Result_SetReal(result, static_cast<float>(Draw_Alpha) / 255.0f); }
// Summed in double with no masking, so make_color(300, 0, 0) answers 300, which color_get_red then
// reads as 300 & 0xFF = 44.
MX_BUILTIN(F_MakeColorRGB) {
  const int32_t red = QJGetInt32(args, 0), green = QJGetInt32(args, 1), blue = QJGetInt32(args, 2);
  Result_SetReal(result, static_cast<double>(red) + static_cast<double>(green) * 256.0 +
                             static_cast<double>(blue) * 65536.0);
}
// Builds the HSV triple from the three reals and converts it in one step; no range check happens
// here.
MX_BUILTIN(F_MakeColorHSV) {
  const float hue = Real(args, 0), saturation = Real(args, 1), value = Real(args, 2);
  THSV hsv = Color_HSV(hue, saturation, value);
  Result_SetReal(result, Color_HSVToColor(hsv));
}
// Each channel getter narrows its argument to a 32-bit integer before masking, so the answer is
// always 0 to 255.
MX_BUILTIN(F_ColorGetRed) { Result_SetReal(result, QJZSL_color_get_red(QJGetInt32(args, 0))); }
MX_BUILTIN(F_ColorGetGreen) { Result_SetReal(result, QJZSL_color_get_green(QJGetInt32(args, 0))); }
MX_BUILTIN(F_ColorGetBlue) { Result_SetReal(result, QJZSL_color_get_blue(QJGetInt32(args, 0))); }
// Each of the hue, saturation and value getters runs a full conversion and keeps one field of it.
MX_BUILTIN(F_ColorGetHue) { Result_SetReal(result, Color_ColorToHSV(Colour(args, 0)).hue); }
MX_BUILTIN(F_ColorGetSaturation) { Result_SetReal(result, Color_ColorToHSV(Colour(args, 0)).saturation); }
MX_BUILTIN(F_ColorGetValue) { Result_SetReal(result, Color_ColorToHSV(Colour(args, 0)).value); }
MX_BUILTIN(F_MergeColor) {
  const uint32_t c1 = Colour(args, 0), c2 = Colour(args, 1);
  // Channels wrap modulo 256 for amounts outside 0..1.
  Result_SetReal(result, GR_Color_Merge(c1, c2, Real(args, 2)));
}
MX_BUILTIN(F_DrawSetBlendMode) { QJZSL_draw_set_blend_mode(QJGetInt32(args, 0)); }
// The source factor is read into a local so it is taken before the destination factor, as in the
// shapes below.
MX_BUILTIN(F_DrawSetBlendModeExt) {
  const int32_t src = QJGetInt32(args, 0);
  GR_D3D_Set_Blend_Ext(src, QJGetInt32(args, 1));
}
MX_BUILTIN(F_DrawSetColourWriteEnable) {
  // The three channel flags are read in order; the fourth flag is read last, inside the call.
  const bool red = Bool(args, 0), green = Bool(args, 1), blue = Bool(args, 2);
  GR_D3D_Set_Colour_Write_Enable(red, green, blue, Bool(args, 3));
}
MX_BUILTIN(F_DrawSetAlphaTest) { GR_D3D_Set_Alpha_Test_Enable(Bool(args, 0)); }
MX_BUILTIN(F_DrawSetAlphaTestRefValue) {
  // A negative script value becomes a large unsigned number before the setter sees it, e.g. -1
  // gives 4294967295.
  GR_D3D_Set_Alpha_Test_Ref(static_cast<unsigned>(QJGetInt32(args, 0)));
}
// Scripts get the switch as a real, 1 or 0.
MX_BUILTIN(F_DrawGetAlphaTest) { Result_SetReal(result, GR_D3D_Get_Alpha_Test_Enable() ? 1.0 : 0.0); }
MX_BUILTIN(F_DrawGetAlphaTestRefValue) { Result_SetReal(result, GR_D3D_Get_Alpha_Test_Ref()); }
// The top byte of the word is always forced to 0xFF, whatever the argument held. draw_clear_alpha
// instead passes the word as read, together with a separate alpha.
MX_BUILTIN(F_DrawClear) { GR_Draw_Clear(Colour(args, 0) | 0xFF000000u); }
MX_BUILTIN(F_DrawClearAlpha) {
  const uint32_t colour = Colour(args, 0);
  GR_Draw_Clear_Alpha(colour, Real(args, 1));
}
// The precision goes through unchecked; draw_get_circle_precision reports whatever the drawing
// layer then holds.
MX_BUILTIN(F_DrawSetCirclePrecision) { GR_Draw_Circle_Precision(QJGetInt32(args, 0)); }
MX_BUILTIN(F_DrawGetCirclePrecision) { Result_SetReal(result, GR_Draw_Get_Circle_Precision()); }

// -- shapes -------------------------------------------------------------------------------------------------
// Arguments are read into locals one statement at a time so that the first wrong one is the one reported.

MX_BUILTIN(F_DrawPoint) {
  // Only the last argument is read inside the call. C++ leaves the order of a call's arguments
  // unspecified, so two reads there could run in either order. A single read there still comes
  // after the locals.
  const float x = Real(args, 0);
  QJZSL_draw_point(x, Real(args, 1));
}
MX_BUILTIN(F_DrawPointColor) {
  const float x = Real(args, 0), y = Real(args, 1);
  // The colour is read as a plain signed integer here, not through Colour.
  QJZSL_draw_point_ext(x, y, QJGetInt32(args, 2));
}
MX_BUILTIN(F_DrawLine) {
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  GR_Draw_Line(x1, y1, x2, y2);
}
MX_BUILTIN(F_DrawLineWidth) {
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  // The width is the fifth argument and the only one read inside the call.
  GR_Draw_Line_Width(x1, y1, x2, y2, Real(args, 4));
}
MX_BUILTIN(F_DrawLineColor) {
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  const uint32_t c1 = Colour(args, 4), c2 = Colour(args, 5);
  GR_Draw_Line_Ext(x1, y1, x2, y2, c1, c2);
}
MX_BUILTIN(F_DrawLineWidthColor) {
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  // The width sits between the end points and the two colours in argument order.
  const float width = Real(args, 4);
  const uint32_t c1 = Colour(args, 5), c2 = Colour(args, 6);
  GR_Draw_Line_Width_Ext(x1, y1, x2, y2, width, c1, c2);
}
MX_BUILTIN(F_DrawRectangle) {
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  // The fifth argument chooses outline or filled, read through Bool.
  QJZSL_draw_rectangle(x1, y1, x2, y2, Bool(args, 4));
}
MX_BUILTIN(F_DrawRectangleColor) {
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  const uint32_t c1 = Colour(args, 4), c2 = Colour(args, 5), c3 = Colour(args, 6), c4 = Colour(args, 7);
  GR_Draw_Rectangle_Ext(x1, y1, x2, y2, c1, c2, c3, c4, Bool(args, 8));
}
MX_BUILTIN(F_DrawRoundRect) {
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  // Both radii are fixed at 10; draw_roundrect_ext lets the script choose them.
  GR_Draw_RoundRect(x1, y1, x2, y2, 10.0f, 10.0f, Bool(args, 4));
}
MX_BUILTIN(F_DrawRoundRectExt) {
  // Arguments 4 and 5 are read before the corners, so when both a radius and a corner argument are
  // wrong, the radius is the one reported.
  const float xradius = Real(args, 4), yradius = Real(args, 5);
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  // The outline flag goes through AboveZero, so any positive value, even 0.25, counts as outline.
  GR_Draw_RoundRect(x1, y1, x2, y2, xradius, yradius, AboveZero(args, 6));
}
MX_BUILTIN(F_DrawRoundRectColor) {
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  const uint32_t centre = Colour(args, 4), edge = Colour(args, 5);
  // Uses the same fixed radii of 10 as draw_roundrect, with a centre and an edge colour.
  GR_Draw_RoundRect_Ext(x1, y1, x2, y2, 10.0f, 10.0f, centre, edge, Bool(args, 6));
}
MX_BUILTIN(F_DrawRoundRectColorExt) {
  // The radii are read first again, but the outline flag at argument 8 goes through Bool, unlike
  // draw_roundrect_ext.
  const float xradius = Real(args, 4), yradius = Real(args, 5);
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  const uint32_t centre = Colour(args, 6), edge = Colour(args, 7);
  GR_Draw_RoundRect_Ext(x1, y1, x2, y2, xradius, yradius, centre, edge, Bool(args, 8));
}
MX_BUILTIN(F_DrawTriangle) {
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  const float x3 = Real(args, 4), y3 = Real(args, 5);
  // As in draw_roundrect_ext, the outline flag uses AboveZero.
  GR_Draw_Triangle(x1, y1, x2, y2, x3, y3, AboveZero(args, 6));
}
MX_BUILTIN(F_DrawTriangleColor) {
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  const float x3 = Real(args, 4), y3 = Real(args, 5);
  const uint32_t c1 = Colour(args, 6), c2 = Colour(args, 7), c3 = Colour(args, 8);
  // The coloured triangle reads its outline flag through Bool instead.
  GR_Draw_Triangle_Ext(x1, y1, x2, y2, x3, y3, c1, c2, c3, Bool(args, 9));
}
MX_BUILTIN(F_DrawCircle) {
  const float x = Real(args, 0), y = Real(args, 1), radius = Real(args, 2);
  GR_Draw_Circle(x, y, radius, Bool(args, 3));
}
MX_BUILTIN(F_DrawCircleColor) {
  const float x = Real(args, 0), y = Real(args, 1), radius = Real(args, 2);
  // The centre colour comes before the edge colour in the arguments.
  const uint32_t centre = Colour(args, 3), edge = Colour(args, 4);
  GR_Draw_Circle_Ext(x, y, radius, centre, edge, Bool(args, 5));
}
MX_BUILTIN(F_DrawEllipse) {
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  GR_Draw_Ellipse(x1, y1, x2, y2, Bool(args, 4));
}
MX_BUILTIN(F_DrawEllipseColor) {
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  const uint32_t centre = Colour(args, 4), edge = Colour(args, 5);
  GR_Draw_Ellipse_Ext(x1, y1, x2, y2, centre, edge, Bool(args, 6));
}
MX_BUILTIN(F_DrawArrow) {
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  GR_Draw_Arrow(x1, y1, x2, y2, Real(args, 4));
}
MX_BUILTIN(F_DrawButton) {
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  GR_Draw_Button(x1, y1, x2, y2, Bool(args, 4));
}
MX_BUILTIN(F_DrawHealthbar) {
  const float x1 = Real(args, 0), y1 = Real(args, 1), x2 = Real(args, 2), y2 = Real(args, 3);
  // Argument order: the box, the amount, the back, minimum and maximum colours, the direction,
  // then the two show flags.
  const float amount = Real(args, 4);
  const uint32_t back = Colour(args, 5), min = Colour(args, 6), max = Colour(args, 7);
  const int32_t direction = QJGetInt32(args, 8);
  const bool showBack = Bool(args, 9), showBorder = Bool(args, 10);
  // The script supplies only the two end colours; the middle one is made here as the half-way
  // merge of min and max.
  GR_Draw_Healthbar(x1, y1, x2, y2, amount, back, min, GR_Color_Merge(min, max, 0.5f), max, direction, showBack,
                    showBorder);
}
MX_BUILTIN(F_DrawPath) {
  // The path index is read and looked up first. An unknown one shows the error, and nothing after
  // it is read or drawn.
  const CPath* path = Path_Data(QJGetInt32(args, 0));
  if (path == nullptr) {
    Error_Show_Action("Trying to drawn non-existing path.", false);
    return;
  }
  // When argument 3 is true the path is drawn at the origin with the true flag, and the position
  // arguments 1 and 2 are never read.
  if (Bool(args, 3)) {
    path->Draw(0.0f, 0.0f, true);
    return;
  }
  // Otherwise the path is drawn offset by the given position.
  const float x = Real(args, 1), y = Real(args, 2);
  path->Draw(x, y, false);
}

// -- the user primitive -------------------------------------------------------------------------------------

MX_BUILTIN(F_DrawPrimitiveBegin) { GR_Draw_Primitive_Begin(QJGetInt32(args, 0), -1); }
// draw_primitive_begin passes -1 as the texture; here the kind is read before the texture
// argument.
MX_BUILTIN(F_DrawPrimitiveBeginTexture) {
  const int32_t kind = QJGetInt32(args, 0);
  GR_Draw_Primitive_Begin(kind, QJGetPtrOrInt(args, 1));
}
MX_BUILTIN(F_DrawPrimitiveEnd) { GR_Draw_Primitive_End(); }
// The vertex handlers only pass values to GR_Draw_Vertex*; any pairing with begin and end is kept
// by the drawing layer.
MX_BUILTIN(F_DrawVertex) {
  const float x = Real(args, 0);
  GR_Draw_Vertex(x, Real(args, 1));
}
MX_BUILTIN(F_DrawVertexColor) {
  const float x = Real(args, 0), y = Real(args, 1);
  const uint32_t colour = Colour(args, 2);
  // The colour is read before the alpha, which comes last.
  GR_Draw_Vertex_Color(x, y, colour, Real(args, 3));
}
MX_BUILTIN(F_DrawVertexTexture) {
  // Position first, then texture coordinates, all as floats.
  const float x = Real(args, 0), y = Real(args, 1), u = Real(args, 2), v = Real(args, 3);
  GR_Draw_Vertex_Texture(x, y, u, v);
}
MX_BUILTIN(F_DrawVertexTextureColor) {
  const float x = Real(args, 0), y = Real(args, 1), u = Real(args, 2), v = Real(args, 3);
  const uint32_t colour = Colour(args, 4);
  GR_Draw_Vertex_Texture_Color(x, y, u, v, colour, Real(args, 5));
}
}  // namespace

// Each row pairs a script name with its handler and argument count. The count is the highest index
// the handler reads plus one. draw_healthbar reads 0 to 10, hence 11. draw_path reads 0 to 3,
// hence 4, even though a true argument 3 stops it before it reads 1 and 2.
const ConditionalRegistration g_ColourShapeFunctionRows[COLOUR_SHAPE_FUNCTION_COUNT] = {
    {{"draw_set_color", F_DrawSetColor, 1, false}, kAlways},
    {{"draw_set_colour", F_DrawSetColor, 1, false}, kAlways},
    {{"draw_set_alpha", F_DrawSetAlpha, 1, false}, kAlways},
    {{"draw_get_color", F_DrawGetColor, 0, false}, kAlways},
    {{"draw_get_colour", F_DrawGetColor, 0, false}, kAlways},
    {{"draw_get_alpha", F_DrawGetAlpha, 0, false}, kAlways},
    {{"make_color", F_MakeColorRGB, 3, false}, kAlways},
    {{"make_colour", F_MakeColorRGB, 3, false}, kAlways},
    {{"make_color_rgb", F_MakeColorRGB, 3, false}, kAlways},
    {{"make_colour_rgb", F_MakeColorRGB, 3, false}, kAlways},
    {{"make_color_hsv", F_MakeColorHSV, 3, false}, kAlways},
    {{"make_colour_hsv", F_MakeColorHSV, 3, false}, kAlways},
    {{"color_get_red", F_ColorGetRed, 1, false}, kAlways},
    {{"colour_get_red", F_ColorGetRed, 1, false}, kAlways},
    {{"color_get_green", F_ColorGetGreen, 1, false}, kAlways},
    {{"colour_get_green", F_ColorGetGreen, 1, false}, kAlways},
    {{"color_get_blue", F_ColorGetBlue, 1, false}, kAlways},
    {{"colour_get_blue", F_ColorGetBlue, 1, false}, kAlways},
    {{"color_get_hue", F_ColorGetHue, 1, false}, kAlways},
    {{"colour_get_hue", F_ColorGetHue, 1, false}, kAlways},
    {{"color_get_saturation", F_ColorGetSaturation, 1, false}, kAlways},
    {{"colour_get_saturation", F_ColorGetSaturation, 1, false}, kAlways},
    {{"color_get_value", F_ColorGetValue, 1, false}, kAlways},
    {{"colour_get_value", F_ColorGetValue, 1, false}, kAlways},
    {{"merge_color", F_MergeColor, 3, false}, kAlways},
    {{"merge_colour", F_MergeColor, 3, false}, kAlways},
    {{"draw_set_blend_mode", F_DrawSetBlendMode, 1, true}, kAlways},
    {{"draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2, true}, kAlways},
    {{"draw_set_color_write_enable", F_DrawSetColourWriteEnable, 4, true}, kAlways},
    {{"draw_set_colour_write_enable", F_DrawSetColourWriteEnable, 4, true}, kAlways},
    {{"draw_set_alpha_test", F_DrawSetAlphaTest, 1, false}, kAlways},
    {{"draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRefValue, 1, false}, kAlways},
    {{"draw_get_alpha_test", F_DrawGetAlphaTest, 0, false}, kAlways},
    {{"draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRefValue, 0, false}, kAlways},
    {{"draw_clear", F_DrawClear, 1, false}, kAlways},
    {{"draw_clear_alpha", F_DrawClearAlpha, 2, false}, kAlways},
    {{"draw_point", F_DrawPoint, 2, false}, kAlways},
    {{"draw_line", F_DrawLine, 4, false}, kAlways},
    {{"draw_line_width", F_DrawLineWidth, 5, false}, kAlways},
    {{"draw_rectangle", F_DrawRectangle, 5, false}, kAlways},
    {{"draw_roundrect", F_DrawRoundRect, 5, false}, kAlways},
    {{"draw_roundrect_ext", F_DrawRoundRectExt, 7, false}, kAlways},
    {{"draw_triangle", F_DrawTriangle, 7, false}, kAlways},
    {{"draw_circle", F_DrawCircle, 4, false}, kAlways},
    {{"draw_ellipse", F_DrawEllipse, 5, false}, kAlways},
    {{"draw_arrow", F_DrawArrow, 5, false}, kAlways},
    {{"draw_button", F_DrawButton, 5, false}, kAlways},
    {{"draw_healthbar", F_DrawHealthbar, 11, false}, kAlways},
    {{"draw_path", F_DrawPath, 4, false}, kAlways},
    {{"draw_point_color", F_DrawPointColor, 3, true}, kAlways},
    {{"draw_point_colour", F_DrawPointColor, 3, true}, kAlways},
    {{"draw_line_color", F_DrawLineColor, 6, true}, kAlways},
    {{"draw_line_colour", F_DrawLineColor, 6, true}, kAlways},
    {{"draw_line_width_color", F_DrawLineWidthColor, 7, true}, kAlways},
    {{"draw_line_width_colour", F_DrawLineWidthColor, 7, true}, kAlways},
    {{"draw_rectangle_color", F_DrawRectangleColor, 9, true}, kAlways},
    {{"draw_rectangle_colour", F_DrawRectangleColor, 9, true}, kAlways},
    {{"draw_roundrect_color", F_DrawRoundRectColor, 7, true}, kAlways},
    {{"draw_roundrect_colour", F_DrawRoundRectColor, 7, true}, kAlways},
    {{"draw_roundrect_color_ext", F_DrawRoundRectColorExt, 9, true}, kAlways},
    {{"draw_roundrect_colour_ext", F_DrawRoundRectColorExt, 9, true}, kAlways},
    {{"draw_triangle_color", F_DrawTriangleColor, 10, true}, kAlways},
    {{"draw_triangle_colour", F_DrawTriangleColor, 10, true}, kAlways},
    {{"draw_circle_color", F_DrawCircleColor, 6, true}, kAlways},
    {{"draw_circle_colour", F_DrawCircleColor, 6, true}, kAlways},
    {{"draw_ellipse_color", F_DrawEllipseColor, 7, true}, kAlways},
    {{"draw_ellipse_colour", F_DrawEllipseColor, 7, true}, kAlways},
    {{"draw_get_circle_precision", F_DrawGetCirclePrecision, 0, true}, kAlways},
    {{"draw_set_circle_precision", F_DrawSetCirclePrecision, 1, true}, kAlways},
    {{"draw_primitive_begin", F_DrawPrimitiveBegin, 1, true}, kAlways},
    {{"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2, true}, kAlways},
    {{"draw_primitive_end", F_DrawPrimitiveEnd, 0, true}, kAlways},
    {{"draw_vertex", F_DrawVertex, 2, true}, kAlways},
    {{"draw_vertex_color", F_DrawVertexColor, 4, true}, kAlways},
    {{"draw_vertex_colour", F_DrawVertexColor, 4, true}, kAlways},
    {{"draw_vertex_texture", F_DrawVertexTexture, 4, true}, kAlways},
    {{"draw_vertex_texture_color", F_DrawVertexTextureColor, 6, true}, kAlways},
    {{"draw_vertex_texture_colour", F_DrawVertexTextureColor, 6, true}, kAlways},
};
