#pragma once
// The vector data of a vector sprite (kind 1): a dictionary of shape and bitmap items and a timeline of
// frames, each a list of placed objects. Shapes arrive tessellated into triangle meshes with optional fringe
// edges for anti-aliasing. Everything here is the sprite's own copy; the block it was read from may go.
#include <cstdint>
#include <vector>

#include "gfx/matrix.h"

struct Texture;

constexpr int32_t SWF_ITEM_SHAPE = 1;
constexpr int32_t SWF_ITEM_BITMAP = 2;

constexpr int32_t SWF_FILL_SOLID = 1;
constexpr int32_t SWF_FILL_GRADIENT = 2;
constexpr int32_t SWF_FILL_BITMAP = 3;

constexpr int32_t SWF_GRADIENT_LINEAR = 0;
constexpr int32_t SWF_GRADIENT_RADIAL = 1;

// Twips (1/20 pixel) to pixels and back.
constexpr float g_SWF_twipscale = 0.05f;
constexpr float g_inv_SWF_twipscale = 20.0f;

// The scratch arrays hold at most this many vertices of one mesh.
constexpr int SWF_MAX_VERTS = 65536;

struct SWF_GradientStop {
  int32_t ratio;    // 0..255
  uint32_t colour;  // colour word
};

// A gradient fill (`SWF_GradientFillStyleData`).
struct SWF_GradientFillStyleData {
  int32_t gradientKind = SWF_GRADIENT_LINEAR;
  int32_t tpeIndex = -1;  // the sprite's frame entry holding the gradient (-1: its own texture)
  qjMatrix matrix = QJ_IDENTITY_MATRIX;
  std::vector<SWF_GradientStop> stops;
  int32_t textureId = -1;
  Texture* texture = nullptr;
};

// A bitmap fill.
struct SWF_BitmapFillStyleData {
  int32_t fillKind = 0;  // 0 and 2 repeat, anything else clamps
  int32_t bitmapId = 0;
  int32_t bitmapIndex = -1;  // dictionary index of the bitmap item, -1 none
  qjMatrix matrix = QJ_IDENTITY_MATRIX;
};

// A fill style; a kind other than the three leaves a null entry that draws nothing.
struct SWF_FillStyle {
  int32_t kind = 0;
  uint32_t colour = 0;  // solid
  SWF_GradientFillStyleData gradient;
  SWF_BitmapFillStyleData bitmap;
};

// A triangle mesh. Vertex and offset arrays hold x, y pairs; index arrays hold u16 values (triangles three
// each, fringe edges two each).
struct SWF_Mesh {
  int32_t stored = 0;  // kept, not used
  int32_t fillStyle = -1;
  int32_t lineStyle = -1;
  std::vector<float> fillVerts;
  std::vector<uint16_t> pairs;  // kept, not used
  std::vector<uint16_t> fillTris;
  std::vector<float> lineVerts;
  std::vector<uint16_t> lineTris;
  std::vector<uint16_t> fillAAEdges;
  std::vector<float> fillAAOffsets;
  std::vector<uint16_t> lineAAEdges;
  std::vector<float> lineAAOffsets;

  int NumFillVerts() const { return static_cast<int>(fillVerts.size() / 2); }
  int NumLineVerts() const { return static_cast<int>(lineVerts.size() / 2); }
};

struct SWF_SubShape {
  std::vector<SWF_FillStyle> fillStyles;
  std::vector<uint32_t> lineColours;
  std::vector<SWF_Mesh> meshes;
};

// A dictionary item (`SWF_DictionaryItem`): a shape, a bitmap (`SWF_Bitmap`) or an empty item (any other
// type).
struct SWF_DictionaryItem {
  int32_t type = 0;
  int32_t id = 0;
  // Shape.
  float bounds[4] = {};  // kept, not used
  std::vector<SWF_SubShape> subShapes;
  // Bitmap.
  int32_t textureId = -1;
  Texture* texture = nullptr;
  int32_t tpeIndex = -1;  // the sprite's frame entry holding the bitmap (-1: its own texture)
  int32_t width = 0;
  int32_t height = 0;
};

// A placed object (`SWF_TimelineObject`). Colour vectors are red, green, blue, alpha; 256 multiplies by 1.
struct SWF_TimelineObject {
  int32_t hasItem = 0;
  int32_t itemIndex = 0;
  int32_t depth = 0;
  int32_t clipDepth = 0;  // above 0: a clip layer masking the objects after it up to this depth
  int32_t colourMul[4] = {256, 256, 256, 256};
  int32_t colourAdd[4] = {};
  int32_t fringeAdd[4] = {};                     // the add vector of the fringes' outer vertices
  float minX = 0, maxX = 0, minY = 0, maxY = 0;  // pixels
  qjMatrix transform = QJ_IDENTITY_MATRIX;
};

struct SWF_TimelineFrame {
  float minX = 0, maxX = 0, minY = 0, maxY = 0;  // pixels
  std::vector<SWF_TimelineObject> objects;
};

struct SWF_Timeline {
  int32_t numFrames = 0;
  float minX = 0, maxX = 0, minY = 0, maxY = 0;  // pixels
  int32_t kept = 0;                              // kept, not used
  std::vector<SWF_TimelineFrame> frames;
};

// A 4 x 4 matrix holding the block's 2 x 3 affine (x' = a x + c y + tx, y' = b x + d y + ty).
inline qjMatrix SWF_AffineMatrix(float a, float c, float tx, float b, float d, float ty) {
  qjMatrix m = QJ_IDENTITY_MATRIX;
  m.m[0] = a;
  m.m[1] = b;
  m.m[4] = c;
  m.m[5] = d;
  m.m[12] = tx;
  m.m[13] = ty;
  return m;
}

// The colour vectors of one draw (red, green, blue, alpha each).
struct SWF_ColourVectors {
  int32_t a[4];           // draw colour with alpha
  int32_t b[4];           // draw colour with alpha 0
  const int32_t* mul;     // multiply
  const int32_t* add;     // add
  const int32_t* fringe;  // fringe add
};

// The `draw_shape` mask objects: at most this many at once.
constexpr int SWF_MAX_MASK_OBJECTS = 256;
extern int g_numActiveMaskObjects;
// Drops every mask object (tests and the fuzz target start from none).
void SWF_ResetMaskObjects();
