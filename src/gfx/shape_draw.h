#pragma once
// Untextured 2D drawing: the draw colour and alpha, the circle precision and its tables, clears, points,
// lines, triangles, rectangles, circles, ellipses, rounded rectangles, arrows, buttons, health bars and the
// user primitive a script builds vertex by vertex. Every shape writes straight into the vertex batch on the
// 1 x 1 white texture at the drawing depth, so consecutive shapes of one kind join one draw call.
//
// Colour words hold red in bits 0-7, green 8-15, blue 16-23 and alpha 24-31. Outlines, points, lines,
// triangles, arrows and buttons are nudged by 0.01 in x and y so that they land on pixel centres' rows;
// filled rectangles reach one pixel further right and down. Main thread only.
#include <cstdint>

#include "gfx/texture_page.h"
#include "gfx/vertex_batch.h"

// The draw alpha as a byte; always the top byte of Draw_Color (gfx/gfx_lifecycle.h) after any setter.
extern int32_t Draw_Alpha;
// The circle precision: segments of a full circle, 4..64 and a multiple of 4.
extern int32_t g_circle_steps;
// cos and sin of 2 pi i / precision for i = 0..precision (the last entry repeats the first).
constexpr int kCircleTableSize = 65;
extern float g_circle_cos[kCircleTableSize];
extern float g_circle_sin[kCircleTableSize];

// The user primitive: at most kMaxPrimVertices vertices; further ones are dropped.
constexpr int kMaxPrimVertices = 1001;
extern SVertex prim_v[kMaxPrimVertices];
extern int32_t g_NumPrims;
extern int32_t g_PrimType;
extern int32_t g_PrimTexture;          // texture-table slot, -1 none
extern QJTPageEntry* g_pPrimTPE;      // the page entry texture coordinates map into, or null
extern float g_PrimTexturewidth;
extern float g_PrimTextureheight;

// -- state -------------------------------------------------------------------------------------------------
void QJZSL_draw_set_colour(int colour);
// alpha clamped to 0..1 (not-a-number counts as 1), times 255, truncated.
void QJZSL_draw_set_alpha(float alpha);
// Draw_Color = p << 16 | q << 8 | r with the alpha byte: p lands in the blue byte.
void GR_Draw_Set_Color4(int p, int q, int r, float alpha);
void GR_Draw_Set_Color3(int p, int q, int r);
uint32_t GR_Draw_Get_Color();
int GR_Draw_Get_Color_Red();    // bits 16-23 (the byte GR_Draw_Set_Color4's p lands in)
int GR_Draw_Get_Color_Green();  // bits 8-15
int GR_Draw_Get_Color_Blue();   // bits 0-7
uint32_t GR_Draw_Get_D3DColor();
// (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16: the script colour order.
uint32_t GR_Draw_Create_Color(int r, int g, int b);
// Below 4 gives 4, above 64 gives 64, otherwise rounded down to a multiple of 4; refills the tables.
void GR_Draw_Circle_Precision(int n);
int GR_Draw_Get_Circle_Precision();

// -- clears ------------------------------------------------------------------------------------------------
// Flushes the batch and clears colour (its alpha byte counts), depth 1 and stencil 0.
void GR_Draw_Clear(uint32_t colour);
// Clears with colour | ConvertAlpha(alpha) << 24.
void GR_Draw_Clear_Alpha(uint32_t colour, float alpha);

// -- shapes ------------------------------------------------------------------------------------------------
void QJZSL_draw_point(float x, float y);
void QJZSL_draw_point_ext(float x, float y, int colour);
void GR_Draw_Line(float x1, float y1, float x2, float y2);
void GR_Draw_Line_Ext(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
// A quad of the given width centred on the line; nothing for a line of length 0.
void GR_Draw_Line_Width(float x1, float y1, float x2, float y2, float width);
void GR_Draw_Line_Width_Ext(float x1, float y1, float x2, float y2, float width, uint32_t colour1,
                            uint32_t colour2);
void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void GR_Draw_Triangle_Ext(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t colour1,
                          uint32_t colour2, uint32_t colour3, bool outline);
void QJZSL_draw_rectangle(float x1, float y1, float x2, float y2, bool outline);
// Corners (x1, y1), (x2, y1), (x2, y2), (x1, y2) take colour1..colour4; a fill extends the second corner.
void GR_Draw_Rectangle_Ext(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2,
                           uint32_t colour3, uint32_t colour4, bool outline);
void GR_Draw_Circle(float x, float y, float radius, bool outline);
void GR_Draw_Circle_Ext(float x, float y, float radius, uint32_t centre, uint32_t edge, bool outline);
void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_Ellipse_Ext(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge,
                         bool outline);
// The cores take finished colour words (alpha included).
void _Draw_Ellipse(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline);
void _Draw_RoundRect(float x1, float y1, float x2, float y2, float xradius, float yradius, uint32_t centre,
                     uint32_t edge, bool outline);
// The radii are the corner arcs' widths and heights (at most the box's).
void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float xradius, float yradius, bool outline);
void GR_Draw_RoundRect_Ext(float x1, float y1, float x2, float y2, float xradius, float yradius,
                           uint32_t centre, uint32_t edge, bool outline);
// A line with a head of length min(size, length) and half-width a third of that; nothing for length 0.
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size);
// Light and dark bevel triangles with the face in the draw colour inset by 2 pixels.
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up);
// amount 0..100; direction 0 fills from the left, 1 the right, 2 the top, 3 the bottom.
void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t min,
                       uint32_t mid, uint32_t max, int direction, bool showBack, bool showBorder);

// -- the user primitive ------------------------------------------------------------------------------------
// texture: a texture-table slot in use, -1 for none, or a page-entry handle (gfx/texture_handle.h); any
// other value is the fatal "Illegal texture supplied.". Begin empties the primitive.
void GR_Draw_Primitive_Begin(int kind, int64_t texture);
void GR_Draw_Vertex(float x, float y);
void GR_Draw_Vertex_Color(float x, float y, uint32_t colour, float alpha);
void GR_Draw_Vertex_Texture(float x, float y, float u, float v);
void GR_Draw_Vertex_Texture_Color(float x, float y, float u, float v, uint32_t colour, float alpha);
// Draws the whole primitives collected (a list's incomplete last one is left out); keeps the vertices.
void GR_Draw_Primitive_End();
