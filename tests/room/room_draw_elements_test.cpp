// Drawing the elements of a layer, recorded through the drawing back end: backgrounds (a tiled sprite or the
// viewport filled with a colour), old-style tile blocks and tiles cut from sprites, sprites, particle systems
// and tile maps reached through the layer walk.
#include "room/room_draw_elements.h"

#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "draw_recorder.h"
#include "resource/background.h"
#include "room/layer_world.h"
#include "room/room_draw.h"
#include "support/sprite_table.h"

namespace {
// Fixture that records drawing calls and draws into one layer at depth 40 with offset (100, 200)
// in the current room.
class RoomDrawElements : public LayerWorld {
 protected:
  RoomDrawElements() {
    draw_recorder::Install();
    Run_Room = room();
    layer_ = CLayerManager::AddLayer(room(), 40, "L");
    layer_->m_xoffset = 100;
    layer_->m_yoffset = 200;
  }
  ~RoomDrawElements() override {
    RoomDrawBackend_Reset();
    Sprite_Init();
    Background_Init();
    Run_Room = nullptr;
  }

  // Copies the descriptor into a zeroed block from the memory manager and adds a new background
  // element holding it to the layer.
  CLayerBackgroundElement* Background(const CBackTW2& descriptor) {
    CLayerBackgroundElement* e = CLayerManager::GetNewBackgroundElement();
    e->m_pBackground = static_cast<CBackTW2*>(MemoryManager::Alloc(sizeof(CBackTW2), MX_TAG, true));
    *e->m_pBackground = descriptor;
    CLayerManager::AddElementToLayer(room(), layer_, e, true);
    return e;
  }
  static std::vector<std::string>& Lines() { return draw_recorder::Lines(); }

  CLayer* layer_ = nullptr;
  // The drawing rectangle; it shows in the recorded tiled lines as 0,0,320,240.
  const tagQJRECT rect_{0, 0, 320, 240};
};

// Builds a background descriptor with the given sprite index, blend and alpha. The fixed 3 and 4
// come out as the tiled scales, and 2.7 comes out as frame 2.
CBackTW2 Descriptor(int sprite, uint32_t blend, float alpha) {
  return CBackTW2{true,  false, sprite, true, false, 3.0f, 4.0f, false, static_cast<int32_t>(blend),
                  alpha, 2.7f,  0.0f,   0};
}

std::string MatrixLine(int which, float first) {
  std::string line = "matrix " + std::to_string(which);
  // Elements 0, 5, 10 and 15 (i % 5 == 0) are the diagonal, so this gives an identity matrix whose
  // element 0 is `first`.
  for (int i = 0; i < 16; ++i) line += " " + draw_recorder::Num(i == 0 ? first : (i % 5 == 0 ? 1 : 0));
  return line;
}
}  // namespace

TEST_F(RoomDrawElements, ABackgroundWithoutSpriteFillsTheViewportWithItsColour) {
  // The renderer's matrices before: element 0 tells them apart.
  g_RoomDrawBackend.getMatrix = [](int which, qjMatrix* m) {
    *m = qjMatrix{{static_cast<float>(which + 2), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
  };
  // With sprite -1 the element fills the viewport. Alpha 0.5 gives a top byte of 0x7F, and the
  // colour's own top byte, AB, is dropped.
  CLayerBackgroundElement* e = Background(Descriptor(-1, 0xAB112233u, 0.5f));
  DrawLayerBackgroundElement(rect_, layer_, e);
  // The three matrices are set to identity and the states are saved. Then one batch of 4 vertices
  // of 24 bytes is made with texture -1 and flushed. Finally the states and the three matrices
  // recorded before are put back; getMatrix made their element 0 which + 2.
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{MatrixLine(0, 1), MatrixLine(1, 1), MatrixLine(2, 1), "save states",
                                      "state 8 0", "alloc 5 -1 24 4", "flush", "restore states",
                                      MatrixLine(0, 2), MatrixLine(1, 3), MatrixLine(2, 4)}));
  const std::vector<SVertex>& v = draw_recorder::Vertices();
  ASSERT_EQ(v.size(), 4u);
  // The four corners span clip space from -1 to 1, in strip order, at z 1.
  const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].x, corners[i][0]);
    EXPECT_EQ(v[i].y, corners[i][1]);
    EXPECT_EQ(v[i].z, 1.0f);
    EXPECT_EQ(v[i].colour, 0x7F112233u);  // alpha 0.5 x 255 in the top byte, the colour's low 24 bits
  }
  // Alpha clamped into the top byte; with a user shader the solid white texture.
  struct Case {
    float alpha;
    uint32_t top;
  };
  // An alpha of 2 clamps to 0xFF, -1 clamps to 0x00, and 1 gives 0xFF.
  for (Case c : {Case{2.0f, 0xFF}, Case{-1.0f, 0x00}, Case{1.0f, 0xFF}}) {
    draw_recorder::Install();
    e->m_pBackground->alpha = c.alpha;
    DrawLayerBackgroundElement(rect_, layer_, e);
    ASSERT_EQ(draw_recorder::Vertices().size(), 4u);
    EXPECT_EQ(draw_recorder::Vertices()[0].colour, c.top << 24 | 0x112233u) << c.alpha;
  }
  draw_recorder::S().userShader = true;
  Lines().clear();
  DrawLayerBackgroundElement(rect_, layer_, e);
  EXPECT_EQ(Lines()[5], "alloc 5 77 24 4");
  // No batch: the states and matrices are still put back.
  draw_recorder::Install();
  g_RoomDrawBackend.allocVerts = [](int, int, int, int) -> void* { return nullptr; };
  DrawLayerBackgroundElement(rect_, layer_, e);
  // Without the batch the ten lines are: three matrices, save, state, the allocation, restore,
  // three matrices. There is no flush, so restore comes sixth.
  EXPECT_EQ(Lines().size(), 10u);
  EXPECT_EQ(Lines()[6], "restore states");
  // Invisible: nothing.
  draw_recorder::Install();
  // An invisible background records nothing, not even the matrix changes.
  e->m_pBackground->visible = false;
  DrawLayerBackgroundElement(rect_, layer_, e);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(RoomDrawElements, ABackgroundSpriteIsTiledFromTheLayerOffsetWithItsOriginAtZero) {
  CSprite* sprite = AddTestSprite(64, 32, 5, 3);
  // These are static so the replacement, a lambda without captures, can reach them. The wrapper
  // notes the sprite's origin during the call, then forwards to the recorder's drawer.
  static std::vector<std::string> origins;
  origins.clear();
  static decltype(g_RoomDrawBackend.spriteDrawTiled) record;
  record = g_RoomDrawBackend.spriteDrawTiled;
  g_RoomDrawBackend.spriteDrawTiled = [](CSprite* s, int frame, float x, float y, float xs, float ys, bool ht,
                                         bool vt, const tagQJRECT& rect, uint32_t colour, float alpha) {
    origins.push_back(std::to_string(s->m_xOrigin) + "," + std::to_string(s->m_yOrigin));
    record(s, frame, x, y, xs, ys, ht, vt, rect, colour, alpha);
  };
  CBackTW2 d = Descriptor(0, 0x00FF8040u, 0.5f);
  CLayerBackgroundElement* e = Background(d);
  // The element's scales and frame (truncated); stretched over the 640 x 480 room: room size / sprite size.
  DrawLayerBackgroundElement(rect_, layer_, e);
  e->m_pBackground->stretch = true;
  DrawLayerBackgroundElement(rect_, layer_, e);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"sprite tiled 2 100 200 3 4 1 0 0,0,320,240 00FF8040 0.5",
                                               "sprite tiled 2 100 200 10 15 1 0 0,0,320,240 00FF8040 0.5"}));
  // The origin is 0,0 while the sprite is drawn and is back at 5,5 afterwards.
  EXPECT_EQ(origins, (std::vector<std::string>{"0,0", "0,0"}));
  EXPECT_EQ(sprite->m_xOrigin, 5);
  EXPECT_EQ(sprite->m_yOrigin, 5);
  // Without a room the element's scales stand; a sprite without size is not stretched over the room at all.
  Lines().clear();
  Run_Room = nullptr;
  // With no current room the stretch cannot apply, so scales 3 and 4 are drawn. With the sprite's
  // width at 0 nothing is recorded.
  DrawLayerBackgroundElement(rect_, layer_, e);
  Run_Room = room();
  sprite->m_width = 0;
  DrawLayerBackgroundElement(rect_, layer_, e);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"sprite tiled 2 100 200 3 4 1 0 0,0,320,240 00FF8040 0.5"}));
}

TEST_F(RoomDrawElements, TilesOfOldBlocksAndTileElementsAreCutFromSpritesAtTheLayerOffset) {
  AddTestSprite(64, 64, 0, 1);
  struct Tile {
    const char* what;
    bool visible;
    int sprite;
    float x, y;
    const char* line;  // "" when skipped
  };
  // Each case adds offset (100, 200) to the tile's x and y. At x 300 the tile starts at 400, past
  // the 320 rectangle, so it is skipped. At (-120, -210) it starts at (-20, -10) and, 32 wide
  // after scale 2, still overlaps the rectangle.
  const Tile tiles[] = {
      {"inside", true, 0, 10, 10, "sprite part 0 4 8 16 16 110 210 2 1 00FFFFFF 1"},
      {"invisible", false, 0, 10, 10, ""},
      {"missing sprite", true, 5, 10, 10, ""},
      {"outside once offset", true, 0, 300, 10, ""},
      {"inside once offset", true, 0, -120, -210, "sprite part 0 4 8 16 16 -20 -10 2 1 00FFFFFF 1"},
  };
  // An old-style block with one slab; each case is appended by bumping the slab's count.
  CLayerOldTilemapElement* block = CLayerManager::GetNewOldTilemapElement();
  block->m_tiles.Append(CLayerManager::GetNewTileSlab());
  CTileSlab* slab = block->m_tiles.m_pFirst;
  std::vector<std::string> expected;
  for (const Tile& t : tiles) {
    RTile& r = slab->tiles[slab->m_count++];
    r.visible = t.visible;
    r.index = t.sprite;
    r.x = t.x;
    r.y = t.y;
    r.xo = 4;
    r.yo = 8;
    r.w = r.h = 16;
    r.xscale = 2;
    // Only the cases expected to draw add a line.
    if (*t.line != '\0') expected.push_back(t.line);
  }
  CLayerManager::AddElementToLayer(room(), layer_, block, true);
  DrawLayerOldTilemapElement(rect_, layer_, block);
  EXPECT_EQ(Lines(), expected);

  Lines().clear();
  // The same cases as separate tile elements, each drawn on its own, must record the same lines as
  // the block.
  for (const Tile& t : tiles) {
    CLayerTileElement* e = CLayerManager::GetNewTileElement();
    e->m_visible = t.visible;
    e->m_index = t.sprite;
    e->m_x = t.x;
    e->m_y = t.y;
    e->m_xo = 4;
    e->m_yo = 8;
    e->m_w = e->m_h = 16;
    e->m_imageScaleX = 2;
    e->m_imageBlend = 0x00FFFFFF;
    CLayerManager::AddElementToLayer(room(), layer_, e, true);
    DrawLayerTileElement(rect_, layer_, e);
  }
  EXPECT_EQ(Lines(), expected);
}

// The layer walk draws each kind in list order. The sprite element at (1, 2) draws at (101, 202)
// with its fractional frame 1.5. The element with no sprite records nothing. The particle element
// names system 3.
TEST_F(RoomDrawElements, TheLayerWalkDrawsEachKind) {
  AddTestSprite(8, 8, 0, 2);
  CLayerSpriteElement* sprite = CLayerManager::GetNewSpriteElement();
  sprite->m_sprite = 0;
  sprite->m_x = 1;
  sprite->m_y = 2;
  sprite->m_imageIndex = 1.5f;
  sprite->m_imageAngle = 30;
  sprite->m_imageBlend = 0x123;
  CLayerManager::AddElementToLayer(room(), layer_, sprite, true);
  CLayerSpriteElement* missing = CLayerManager::GetNewSpriteElement();
  CLayerManager::AddElementToLayer(room(), layer_, missing, true);
  CLayerParticleElement* particles = CLayerManager::GetNewParticleElement();
  particles->m_systemID = 3;
  CLayerManager::AddElementToLayer(room(), layer_, particles, true);
  // A 1 x 1 tile map of a tile set whose texture is its own: drawn at the layer's depth and offset.
  auto* tileset = new CBackground();
  tileset->m_width = tileset->m_height = 16;
  tileset->m_texture = 2;
  tileset->m_tileWidth = tileset->m_tileHeight = 16;
  tileset->m_tileColumns = tileset->m_framesPerTile = 1;
  tileset->m_tileCount = 2;
  int32_t ids[2] = {0, 1};
  tileset->m_pTileIds = ids;
  // Resizes the background table to one pointer so the tile set can be background 0.
  MemoryManager_SetLength(&g_Backgrounds.items, sizeof(CBackground*), MX_TAG);
  g_Backgrounds.items[0] = tileset;
  g_Backgrounds.count = 1;
  CLayerTilemapElement* map = CLayerManager::GetNewTilemapElement();
  // The single map cell holds tile 1.
  uint32_t cell = 1;
  map->m_backgroundIndex = 0;
  map->m_mapWidth = map->m_mapHeight = 1;
  map->m_pTiles = &cell;
  map->m_x = 20;
  CLayerManager::AddElementToLayer(room(), layer_, map, true);

  DrawRoomLayers(rect_);
  // The map is drawn as one batch of 6 vertices (two triangles) with the tile set's texture 2. Its
  // first vertex is at map x 20 + offset 100 = 120, y 0 + 200 = 200, and z is the layer depth 40.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"depth 40", "sprite frame 1.5 101 202 1 1 30 00000123 1 cull",
                                               "particles 3", "alloc 4 2 24 6", "flush"}));
  ASSERT_EQ(draw_recorder::Vertices().size(), 6u);
  EXPECT_EQ(draw_recorder::Vertices()[0].x, 120.0f);
  EXPECT_EQ(draw_recorder::Vertices()[0].y, 200.0f);
  EXPECT_EQ(draw_recorder::Vertices()[0].z, 40.0f);
  map->m_pTiles = nullptr;  // not the element's own block
}
