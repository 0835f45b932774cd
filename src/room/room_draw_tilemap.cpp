// Drawing tile maps and single tiles. Tiles of a tile set that is a texture of its own, or an untrimmed page
// region, go straight into the vertex batch as two triangles each; tiles of a trimmed region go through the
// background's part drawing, which knows where the trimmed image lies.
#include <algorithm>
#include <utility>

#include "core/float_to_int.h"
#include "gfx/texture_page.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "resource/background.h"
#include "room/layer.h"
#include "room/layer_manager.h"
#include "room/room_display.h"
#include "room/room_draw_backend.h"
#include "room/room_draw_elements.h"
#include "room/tile_data_functions.h"

namespace {
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kWhite = 0x00FFFFFFu;
constexpr int kQuadVertices = 6;

// The image tile that a tile index shows at a frame of the tile's animation: id-table entry index x frames
// per tile + frame. 0 (nothing to draw) for index 0, and for an entry outside the table (an index at or beyond
// the tile count, say after a map was cleared with a large word). A negative frame reads an entry before the
// tile's own frames.
int32_t ImageTile(const CBackground* tileset, uint32_t index, int64_t frame) {
  if (index == 0 || tileset->m_pTileIds == nullptr) return 0;
  const int64_t entry = int64_t{index} * tileset->m_framesPerTile + frame;
  if (entry < 0 || entry >= int64_t{std::max(0, tileset->m_tileCount)} * tileset->m_framesPerTile) return 0;
  const int32_t image = tileset->m_pTileIds[entry];
  return image > 0 ? image : 0;
}

// Texture coordinates of the quad's corners top-left, top-right, bottom-left, bottom-right for an image tile,
// after mirror (left and right exchanged), flip (top and bottom exchanged) and rotation (a quarter turn
// clockwise on screen).
struct Corners {
  float u[4];
  float v[4];
};
Corners TileCorners(const TilemapParams& p, int columns, int32_t image, uint32_t word) {
  float left = static_cast<float>(image % columns) * p.uStride + p.uOffset;
  float right = left + p.uSize;
  float top = static_cast<float>(image / columns) * p.vStride + p.vOffset;
  float bottom = top + p.vSize;
  if ((word & TILE_MIRROR) != 0) std::swap(left, right);
  if ((word & TILE_FLIP) != 0) std::swap(top, bottom);
  if ((word & TILE_ROTATE) != 0) return {{left, left, right, right}, {bottom, top, bottom, top}};
  return {{left, right, left, right}, {top, top, bottom, bottom}};
}

// Two triangles (x0,y0) (x1,y0) (x0,y1) and (x0,y1) (x1,y0) (x1,y1), white and opaque.
void WriteQuad(SVertex* v, float x0, float y0, float x1, float y1, float z, const Corners& c) {
  static constexpr int kCorner[kQuadVertices] = {0, 1, 2, 2, 1, 3};
  const float xs[4] = {x0, x1, x0, x1};
  const float ys[4] = {y0, y0, y1, y1};
  for (int i = 0; i < kQuadVertices; ++i) {
    const int k = kCorner[i];
    v[i] = SVertex{xs[k], ys[k], z, kOpaqueWhite, c.u[k], c.v[k]};
  }
}

// One tile of a trimmed region through the background's part drawing: the source part scaled by the trim
// factors, the scales undoing them (negative for mirror and flip), -90 degrees for rotation, and the
// position moved so that the picture covers the tile's cell.
void DrawGeneralTile(CBackground* tileset, const TilemapParams& p, int32_t image, uint32_t word, float x,
                     float y) {
  const int64_t tw = tileset->m_tileWidth, th = tileset->m_tileHeight;
  const int64_t bx = tileset->m_borderX, by = tileset->m_borderY, columns = tileset->m_tileColumns;
  const bool mirror = (word & TILE_MIRROR) != 0, flip = (word & TILE_FLIP) != 0;
  const bool rotate = (word & TILE_ROTATE) != 0;
  const float left = static_cast<float>(image % columns * (tw + 2 * bx) + bx) * p.trimX;
  const float top = static_cast<float>(image / columns * (th + 2 * by) + by) * p.trimY;
  int64_t dx = 0, dy = 0;
  if (rotate) {
    dx = flip ? 0 : th;
    dy = mirror ? tw : 0;
  } else {
    dx = mirror ? tw : 0;
    dy = flip ? th : 0;
  }
  g_RoomDrawBackend.backgroundDrawGeneral(
      tileset, left, top, static_cast<float>(tw) * p.trimX, static_cast<float>(th) * p.trimY,
      x + static_cast<float>(dx), y + static_cast<float>(dy), (mirror ? -1.0f : 1.0f) / p.trimX,
      (flip ? -1.0f : 1.0f) / p.trimY, rotate ? -90.0f : 0.0f, kWhite, kWhite, kWhite, kWhite, 1.0f);
}

// Quads reserved in the vertex batch a block at a time; what is left of the last block is handed back.
class QuadWriter {
 public:
  QuadWriter(int texture)
      : texture_(texture), perBlock_(g_RoomDrawBackend.maxDynamicVertexCount() / kQuadVertices) {}
  ~QuadWriter() {
    if (free_ > 0) g_RoomDrawBackend.freeVerts(static_cast<int>(free_ * kQuadVertices));
  }
  // Space for one quad, reserving min(block size, `cellsLeft`) quads when the block is used up; null when the
  // batch gives no space.
  SVertex* Next(int64_t cellsLeft) {
    if (free_ == 0) {
      const int64_t quads = std::min<int64_t>(perBlock_, cellsLeft);
      if (quads <= 0) return nullptr;
      next_ = static_cast<SVertex*>(g_RoomDrawBackend.allocVerts(
          PRIMITIVE_TRIANGLE_LIST, texture_, sizeof(SVertex), static_cast<int>(quads * kQuadVertices)));
      if (next_ == nullptr) return nullptr;
      free_ = quads;
    }
    --free_;
    SVertex* v = next_;
    next_ += kQuadVertices;
    return v;
  }

 private:
  int texture_;
  int64_t perBlock_;
  int64_t free_ = 0;
  SVertex* next_ = nullptr;
};

// Cell range [first, end) of one axis inside the rectangle edges [low, high], for a map starting at `at`.
std::pair<int64_t, int64_t> VisibleCells(int64_t low, int64_t high, int64_t at, int64_t size, int64_t cells) {
  return {std::max<int64_t>(0, (low - at) / size), std::min<int64_t>((high - at + size) / size, cells)};
}

// The cells inside the rectangle, in whole pixels from the truncated map position, row by row.
void DrawMapFast(const tagQJRECT& rect, const CBackground* tileset, const TilemapParams& p,
                 const CLayerTilemapElement* map, float mapX, float mapY, float depth) {
  const int64_t tw = tileset->m_tileWidth, th = tileset->m_tileHeight;
  const int64_t x = DoubleToInt32(mapX), y = DoubleToInt32(mapY);
  const auto [row0, row1] = VisibleCells(rect.top, rect.bottom, y, th, map->m_mapHeight);
  const auto [col0, col1] = VisibleCells(rect.left, rect.right, x, tw, map->m_mapWidth);
  if (row0 >= row1 || col0 >= col1) return;
  const uint32_t mask = map->m_tiledataMask & CLayerManager::m_TiledataMask;
  const int frame = DoubleToInt32(map->m_animationFrame);
  QuadWriter writer(p.texture);
  int64_t cellsLeft = (row1 - row0) * (col1 - col0);
  for (int64_t row = row0; row < row1; ++row) {
    for (int64_t col = col0; col < col1; ++col, --cellsLeft) {
      const uint32_t word = map->m_pTiles[row * map->m_mapWidth + col] & mask;
      const int32_t image = ImageTile(tileset, word & TILE_INDEX_MASK, frame);
      if (image == 0) continue;
      SVertex* v = writer.Next(cellsLeft);
      if (v == nullptr) return;
      const int64_t x0 = x + col * tw, y0 = y + row * th;
      WriteQuad(v, static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x0 + tw),
                static_cast<float>(y0 + th), depth, TileCorners(p, tileset->m_tileColumns, image, word));
    }
  }
}

// Every cell of the map through the background's part drawing.
void DrawMapGeneral(CBackground* tileset, const TilemapParams& p, const CLayerTilemapElement* map, float mapX,
                    float mapY) {
  const uint32_t mask = map->m_tiledataMask & CLayerManager::m_TiledataMask;
  const int frame = DoubleToInt32(map->m_animationFrame);
  for (int64_t row = 0; row < map->m_mapHeight; ++row) {
    for (int64_t col = 0; col < map->m_mapWidth; ++col) {
      const uint32_t word = map->m_pTiles[row * map->m_mapWidth + col] & mask;
      const int32_t image = ImageTile(tileset, word & TILE_INDEX_MASK, frame);
      if (image == 0) continue;
      DrawGeneralTile(tileset, p, image, word, mapX + static_cast<float>(col * tileset->m_tileWidth),
                      mapY + static_cast<float>(row * tileset->m_tileHeight));
    }
  }
}
}  // namespace

bool CalcLayerTilemapParams(const CBackground* tileset, TilemapParams* p) {
  const int32_t tw = tileset->m_tileWidth, th = tileset->m_tileHeight;
  const int32_t bx = tileset->m_borderX, by = tileset->m_borderY;
  if (tw <= 0 || th <= 0 || tileset->m_tileColumns <= 0 || tileset->m_framesPerTile <= 0) return false;
  const QJTPageEntry* region = tileset->m_pTPE;
  if (region == nullptr) {
    // A texture of its own, the size of the image.
    if (tileset->m_texture < 0 || tileset->m_width == 0 || tileset->m_height == 0) return false;
    const float w = static_cast<float>(tileset->m_width), h = static_cast<float>(tileset->m_height);
    *p = TilemapParams{};
    p->texture = tileset->m_texture;
    p->uSize = static_cast<float>(tw) / w;
    p->vSize = static_cast<float>(th) / h;
    p->uOffset = static_cast<float>(bx) / w;
    p->vOffset = static_cast<float>(by) / h;
    p->uStride = static_cast<float>(tw + 2 * bx) / w;
    p->vStride = static_cast<float>(th + 2 * by) / h;
    p->fast = true;
    return true;
  }
  if (region->w <= 0 || region->h <= 0 || region->OW <= 0 || region->OH <= 0) return false;
  *p = TilemapParams{};
  p->texture = region->tp;
  p->trimX = static_cast<float>(region->w) / static_cast<float>(region->OW);
  p->trimY = static_cast<float>(region->h) / static_cast<float>(region->OH);
  p->fast = region->XOffset == 0 && region->YOffset == 0 && region->CropWidth == region->OW &&
            region->CropHeight == region->OH;
  if (!p->fast) return true;
  const TextureSlot* page = GR_Texture_Get(region->tp);
  if (page == nullptr || page->width <= 0 || page->height <= 0) return false;
  const float texelW = page->texelWidth;
  const float texelH = page->texelHeight;
  p->uSize = static_cast<float>(tw) * texelW * p->trimX;
  p->vSize = static_cast<float>(th) * texelH * p->trimY;
  p->uOffset = static_cast<float>(region->x) * texelW + static_cast<float>(bx) * texelW * p->trimX;
  p->vOffset = static_cast<float>(region->y) * texelH + static_cast<float>(by) * texelH * p->trimY;
  p->uStride = 2.0f * static_cast<float>(bx) * texelW * p->trimX + p->uSize;
  p->vStride = 2.0f * static_cast<float>(by) * texelH * p->trimY + p->vSize;
  return true;
}

void DrawLayerTilemapElement(const tagQJRECT& rect, CLayer* layer, CLayerTilemapElement* map, float x,
                             float y, float depth) {
  CBackground* tileset = Background_Data(map->m_backgroundIndex);
  if (tileset == nullptr || map->m_pTiles == nullptr || map->m_mapWidth <= 0 || map->m_mapHeight <= 0) return;
  TilemapParams p;
  if (!CalcLayerTilemapParams(tileset, &p)) return;
  if (layer != nullptr) {
    x = map->m_x + layer->m_xoffset;
    y = map->m_y + layer->m_yoffset;
    depth = g_RoomDrawBackend.get3DDepth();
  }
  if (p.fast)
    DrawMapFast(rect, tileset, p, map, x, y, depth);
  else
    DrawMapGeneral(tileset, p, map, x, y);
}

void DrawTile(const tagQJRECT* rect, CBackground* tileset, uint32_t word, int frame, float x, float y,
              float depth) {
  TilemapParams p;
  if (rect == nullptr || tileset == nullptr || !CalcLayerTilemapParams(tileset, &p)) return;
  word &= CLayerManager::m_TiledataMask;
  const int32_t image = ImageTile(tileset, word & TILE_INDEX_MASK, frame % tileset->m_framesPerTile);
  if (image == 0) return;
  if (!p.fast) return DrawGeneralTile(tileset, p, image, word, x, y);
  auto* v = static_cast<SVertex*>(
      g_RoomDrawBackend.allocVerts(PRIMITIVE_TRIANGLE_LIST, p.texture, sizeof(SVertex), kQuadVertices));
  if (v == nullptr) return;
  WriteQuad(v, x, y, x + static_cast<float>(tileset->m_tileWidth),
            y + static_cast<float>(tileset->m_tileHeight), depth,
            TileCorners(p, tileset->m_tileColumns, image, word));
}
