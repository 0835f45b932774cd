#pragma once
// Drawing surfaces like images: each draw is one of the textured-quad draws on the surface's texture-table
// slot. Draws on an unknown id, or a surface without texture, do nothing. Angles are degrees.
#include <cstdint>

class IBitmap;

void GR_Surface_DrawSimple(int id, float x, float y);
void GR_Surface_Draw(int id, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
void GR_Surface_DrawStretched(int id, float x, float y, float width, float height, uint32_t colour, float alpha);
// Unknown ids report "Trying to use non-existing surface." (not fatal) and give false.
bool QJZSL_draw_surface_part_ext(int id, float left, float top, float width, float height, float x, float y,
                                 float xscale, float yscale, uint32_t colour, float alpha);
void GR_Surface_DrawGeneral(int id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha);
void GR_Surface_DrawTiled(int id, float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float rx,
                          float ry, float rw, float rh, uint32_t colour, float alpha);
// A new 32-bit bitmap (the caller deletes it) of the rectangle's pixels, top row first; pixels outside the
// surface's texture are transparent black. Null before graphics start, for an unknown id, a surface without
// texture or a rectangle whose pixel block cannot be had.
IBitmap* GR_Surface_Screenshot_Part(int id, int x, int y, int width, int height);
