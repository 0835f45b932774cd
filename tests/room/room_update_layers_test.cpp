// The per-step layer update: offsets scroll and background, sprite and tile-map elements animate.
#include <cmath>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "core/timing.h"
#include "resource/background.h"
#include "resource/sprite.h"
#include "room/layer_world.h"

namespace {
// The 30 frames per second set here turn per-second speeds into per-step steps. The destructor
// resets the sprite table and the frame rate for later tests.
class RoomUpdateLayers : public LayerWorld {
 protected:
  RoomUpdateLayers() { g_GameTimer.SetFrameRate(30.0); }
  ~RoomUpdateLayers() override {
    Sprite_Init();
    g_GameTimer.SetFrameRate(0.0);
  }
  // Sprite table slot `n` (0, 1, ...) with `frames` frames and `type` (2 skeleton).
  static void AddSprite(int frames, int type = 0) {
    // Both tables grow by one slot, so a new sprite's index equals the number added before it.
    const int n = g_NumberOfSprites + 1;
    MemoryManager_SetLength(&g_SpriteItems.items, n * sizeof(CSprite*), MX_TAG);
    MemoryManager_SetLength(&g_SpriteNames, n * sizeof(char*), MX_TAG);
    auto* s = new CSprite();
    s->m_numb = frames;
    s->m_type = type;
    g_SpriteItems.items[n - 1] = s;
    g_SpriteNames[n - 1] = QJStrDup("spr");
    g_SpriteItems.count = g_NumberOfSprites = n;
  }
  CLayerSpriteElement* Sprite(CLayer* layer, int sprite, float index, float speed, int speedType) {
    // A new sprite element is filled in and then added to the layer through the manager, like an
    // element from a room file.
    CLayerSpriteElement* e = CLayerManager::GetNewSpriteElement();
    e->m_sprite = sprite;
    e->m_imageIndex = index;
    e->m_imageSpeed = speed;
    e->m_speedType = speedType;
    CLayerManager::AddNewElement(room(), layer, e, false);
    return e;
  }
};
}  // namespace

TEST_F(RoomUpdateLayers, ImageIndicesAdvanceAndWrapOnceIntoTheFrames) {
  AddSprite(4);     // 0
  AddSprite(3, 2);  // 1: a skeleton sprite counts one frame
  struct Case {
    int sprite;
    float index;
    float speed;
    int speedType;
    float expected;
  };
  // Traced: 3.8 + 0.5 = 4.3, minus 4 frames, is 0.3. 0 - 0.5 wraps up to 3.5. Type 0 moves 15 / 30
  // = 0.5 per step, giving 1.5. 3 + 10 = 13 loses one 4 to give 9. The skeleton's one frame takes
  // 1.5 to 0.5. Missing sprite 7 is not wrapped: 4.3.
  const Case cases[] = {
      {0, 3.8f, 0.5f, 1, 0.3f},  {0, 0.0f, -0.5f, 1, 3.5f}, {0, 1.0f, 15.0f, 0, 1.5f},  // 15 per second at 30
      {0, 3.0f, 10.0f, 1, 9.0f},                                                        // wrapped once only
      {1, 0.5f, 1.0f, 1, 0.5f},  {7, 3.8f, 0.5f, 1, 4.3f},  // a missing sprite has no frames
  };
  CLayer* layer = CLayerManager::AddLayer(room(), 0, "L");
  std::vector<CLayerSpriteElement*> sprites;
  for (const Case& c : cases) sprites.push_back(Sprite(layer, c.sprite, c.index, c.speed, c.speedType));
  CLayer* bgLayer = CLayerManager::AddLayer(room(), 1, "B");
  CLayerBackgroundElement* bg = CLayerManager::GetNewBackgroundElement();
  bg->m_pBackground = static_cast<CBackTW2*>(MemoryManager::Alloc(sizeof(CBackTW2), MX_TAG, true));
  bg->m_pBackground->index = 0;
  bg->m_pBackground->imageIndex = 3.8f;
  bg->m_pBackground->imageSpeed = 0.5f;
  bg->m_pBackground->speedType = 1;
  CLayerManager::AddNewElement(room(), bgLayer, bg, false);
  // This element has no background descriptor; the update has to pass over it without touching
  // anything.
  CLayerManager::AddNewElement(room(), bgLayer, CLayerManager::GetNewBackgroundElement(),
                               false);  // no descriptor

  room()->UpdateLayers();
  // Single-precision sums: 3.8 + 0.5 - 4 is 0.3 to within a few units in the last place.
  for (size_t i = 0; i < sprites.size(); ++i)
    EXPECT_NEAR(sprites[i]->m_imageIndex, cases[i].expected, 1e-6) << i;
  EXPECT_NEAR(bg->m_pBackground->imageIndex, 0.3f, 1e-6);
}

TEST_F(RoomUpdateLayers, OffsetsScrollAndADeactivatedInstanceEndsItsLayersPass) {
  AddSprite(4);
  CLayer* layer = CLayerManager::AddLayer(room(), 0, "L");
  layer->m_hspeed = 1.5f;
  layer->m_vspeed = -2.0f;
  CInstance* asleep = Instance(100001);
  asleep->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  CLayerSpriteElement* before = Sprite(layer, 0, 0.0f, 1.0f, 1);
  // The deactivated instance goes onto the layer after `before`. `after` is then added behind it,
  // with a fresh id taken by hand.
  CLayerManager::AddInstanceToLayer(room(), layer, asleep);           // last: deactivated
  CLayerSpriteElement* after = CLayerManager::GetNewSpriteElement();  // behind the deactivated instance
  after->m_sprite = 0;
  after->m_speedType = 1;
  after->m_id = CLayerManager::m_CurrentElementID++;
  CLayerManager::AddElementToLayer(room(), layer, after, true);

  room()->UpdateLayers();
  room()->UpdateLayers();
  // Two updates move the offsets by twice the speeds: 2 * 1.5 = 3 and 2 * -2 = -4. `before`
  // advances 1 per step to 2, while `after`, past the deactivated instance, stays at 0.
  EXPECT_FLOAT_EQ(layer->m_xoffset, 3.0f);
  EXPECT_FLOAT_EQ(layer->m_yoffset, -4.0f);
  EXPECT_FLOAT_EQ(before->m_imageIndex, 2.0f);
  EXPECT_FLOAT_EQ(after->m_imageIndex, 0.0f);
  // The older generation does not update layers.
  g_isVorn = false;
  room()->UpdateLayers();
  EXPECT_FLOAT_EQ(layer->m_xoffset, 3.0f);
}

TEST_F(RoomUpdateLayers, TileMapFramesAdvanceByTheTilesetsTimingAndStayWithoutIt) {
  struct Case {
    int64_t frameTime;  // microseconds
    int framesPerTile;
    double fps;
    float expected;  // from frame 3.9
  };
  // The first case advances by 1000000 / (100000 * 30) = 1/3 frame per step: 3.9 + 0.333 = 4.233,
  // wrapped by 4 frames to about 0.233. A zero frame time or zero frames per tile leaves 3.9.
  const Case cases[] = {
      {100000, 4, 30.0, fmodf(3.9f + static_cast<float>(1000000.0 / (100000.0 * 30.0)), 4.0f)},
      {0, 4, 30.0, 3.9f},  // a background without tile-set timing
      {100000, 0, 30.0, 3.9f},
  };
  for (const Case& c : cases) {
    auto* tileset = new CBackground();
    tileset->m_frameTime = c.frameTime;
    tileset->m_framesPerTile = c.framesPerTile;
    // A one-entry background table, so background index 0 of the tile map finds this tile set.
    MemoryManager_SetLength(&g_Backgrounds.items, sizeof(CBackground*), MX_TAG);
    g_Backgrounds.items[0] = tileset;
    g_Backgrounds.count = 1;
    g_GameTimer.SetFrameRate(c.fps);
    CLayer* layer = CLayerManager::AddLayer(room(), 0, "T");
    CLayerTilemapElement* map = CLayerManager::GetNewTilemapElement();
    map->m_backgroundIndex = 0;
    map->m_animationFrame = 3.9f;
    CLayerManager::AddNewElement(room(), layer, map, false);
    room()->UpdateLayers();
    EXPECT_FLOAT_EQ(map->m_animationFrame, c.expected) << c.frameTime << " " << c.framesPerTile;
    // Removing the layer and resetting the backgrounds leaves each case without the previous
    // case's layer or tile set.
    CLayerManager::RemoveLayer(room(), layer->m_id);
    Background_Init();
  }
}
