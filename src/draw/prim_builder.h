#pragma once
// The legacy 3D primitive builder: a script (or a shape, or a model being recorded) opens a primitive of a
// kind with a texture, appends 36-byte vertices with optional normal, colour and texture coordinates, and
// ends it. The vertices collect in one fixed array; a full array is submitted and restarted so that strips
// and fans continue unbroken. Submissions go to the vertex batch, or to the recorder of a model being
// recorded. Bit 0 of a vertex colour marks a vertex with its own colour (a draw-colour vertex has it clear).
// The six shapes build on it, each flushing the batch before and after itself with texture repeat on.
#include <cstdint>

#include "gfx/texture_page.h"
#include "gfx/vertex_batch.h"

class GraphicsRecorder;

// The builder's state (one, kept between calls).
constexpr int kPrimBuilderVertices = 1001;
extern int prim_kind;
extern int prim_numb;
extern int prim_tex;
// The page entry and its page size are the 3D builder's own, apart from those of the 2D user primitive.
namespace prim3d {
extern QJTPageEntry* g_pPrimTPE;
extern float g_PrimTexturewidth;
extern float g_PrimTextureheight;
}  // namespace prim3d
extern int g_CurrMaxPBVerts;
extern SVertexNormal_Float g_prim_v[kPrimBuilderVertices];
// While set, submissions are recorded here instead of going to the batch.
extern GraphicsRecorder* g_pRecorder;
// Where submissions go when nothing records: n vertices of a kind 1..6 with the texture slot (-1 none).
// The default reserves them in the vertex batch; tests capture them here.
using PrimBatchSink = void (*)(int kind, int textureSlot, int n, const SVertexNormal_Float* v);
extern PrimBatchSink g_PrimBatchSink;
void PrimBatchSink_Batch(int kind, int textureSlot, int n, const SVertexNormal_Float* v);
// Vertex limit per kind 0..7 (a triangle list holds whole triangles).
extern const int sg_nMaxVertsOfKind[8];

// Opens a primitive: texture -1 none, a slot in use, or a live page entry (anything else is no texture).
void GR_3D_Primitive_Begin(int kind, int64_t texture);
void GR_3D_Primitive_End();
void GR_3D_Vertex(float x, float y, float z);
void GR_3D_Vertex_Color(float x, float y, float z, int colour, float alpha);
void GR_3D_Vertex_Texture(float x, float y, float z, float u, float v);
void GR_3D_Vertex_Texture_Color(float x, float y, float z, float u, float v, int colour, float alpha);
void GR_3D_Vertex_N(float x, float y, float z, float nx, float ny, float nz);
void GR_3D_Vertex_N_Color(float x, float y, float z, float nx, float ny, float nz, int colour, float alpha);
void GR_3D_Vertex_N_Texture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void GR_3D_Vertex_N_Texture_Color(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                  int colour, float alpha);

// Shapes between two opposite corners of their box; the texture repeats hrepeat x vrepeat times.
void GR_3D_Draw_Block(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                      float vrepeat);
void GR_3D_Draw_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture,
                         float hrepeat, float vrepeat, bool closed, int steps);
void GR_3D_Draw_Cone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                     float vrepeat, bool closed, int steps);
void GR_3D_Draw_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture,
                          float hrepeat, float vrepeat, int steps);
void GR_3D_Draw_Wall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                     float vrepeat);
void GR_3D_Draw_Floor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                      float vrepeat);

// The builder back at its start (no primitive, no recorder).
void ResetPrimBuilder();
