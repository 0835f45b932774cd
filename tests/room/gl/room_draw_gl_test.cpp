// Whole frames of writer-made rooms drawn by Draw_Room through the real renderer (the drawing back end's
// defaults) into the headless window, compared with goldens: a room colour under a half-transparent
// colour-fill layer seen through one view whose port covers part of the window, and a tile-map layer on a
// tile set whose texture is a texture-table slot.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/memory_manager.h"
#include "datafile/chunks.h"
#include "datafile/layers.h"
#include "datafile/rooms.h"
#include "gfx/application_surface.h"
#include "gfx/display_state.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_display.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_region.h"
#include "gfx/render_target.h"
#include "gfx/shader_program.h"
#include "gfx/texture_table.h"
#include "resource/background.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "room/room_draw_backend.h"
#include "room/room_draw_frame.h"
#include "room/room_table.h"
#include "runner/game_file.h"
#include "runner/game_flags.h"
#include "runner/game_load.h"
#include "runner/run_state.h"
#include "support/gl_fixture.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"
#include "support/loader_world.h"
#include "support/recording_console.h"

using namespace datafile;

namespace {

class RoomDrawGL : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ResetLoaderWorld();
    RoomDrawBackend_Reset();
    savedAppSurface_ = g_AppSurfaceEnabled;
    g_AppSurfaceEnabled = g_bUsingAppSurface = false;
    ASSERT_TRUE(GR_D3D_Init(nullptr, kGLTestWidth, kGLTestHeight, 0));
    ASSERT_TRUE(g_GraphicsInitialised);
  }
  void TearDown() override {
    Run_Room = nullptr;
    Background_Init();
    FINALIZE_Graphics_Display();
    FINALIZE_Graphics_Texture();
    GR_D3D_End();
    CLayerManager::Finalize();
    ResetLoaderWorld();
    MemoryManager::Free(image_);
    g_AppSurfaceEnabled = g_bUsingAppSurface = savedAppSurface_;
    region_width = 640;
    region_height = 480;
    GLTest::TearDown();
  }

  // Loads a file of the older generation holding the one room, and makes that room the running one.
  void LoadRoom(const RoomDesc& room) {
    Writer w;
    HeaderDesc h;
    h.version = 15;
    h.generation = 1;
    WriteHeader(w, h);
    WriteRooms(w, {room}, 15);
    const std::vector<uint8_t> bytes = w.Finish();
    image_ = static_cast<uint8_t*>(MemoryManager::Alloc(bytes.size(), MX_TAG, false));
    std::copy(bytes.begin(), bytes.end(), image_);
    g_pGameFileBuffer = image_;
    g_GameFileLength = static_cast<int64_t>(bytes.size());
    ASSERT_TRUE(GetResolution(g_pGameFileBuffer, g_GameFileLength));
    ASSERT_TRUE(RunnerLoadWad());
    ASSERT_FALSE(g_isVorn);
    Run_Room = Room_Data(0);
    ASSERT_NE(Run_Room, nullptr);
  }

  static RgbaImage Frame() {
    GR_D3D_Start_Frame();
    Draw_Room();
    GR_D3D_Finish_Frame(false);
    return ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  }

  static RoomDesc LayeredRoom() {
    RoomDesc r;
    r.name = "room";
    r.format = 2;
    r.width = 320;
    r.height = 240;
    return r;
  }

  ConsoleRecording console;
  uint8_t* image_ = nullptr;
  bool savedAppSurface_ = true;
};

TEST_F(RoomDrawGL, RoomColourAndAColourFillLayerThroughOneView) {
  RoomDesc r = LayeredRoom();
  r.colour = 0x0000FF;  // red
  r.showColour = 1;
  r.flags = 1;  // views on
  RoomViewDesc view;
  view.xview = view.yview = 0;
  view.wview = 320;
  view.hview = 240;
  view.xport = view.yport = 64;
  view.wport = view.hport = 128;
  r.views = {view};
  r.layers = [](Writer& w, Handle chunk) {
    LayerDesc fill;
    fill.name = "Fill";
    fill.kind = kLayerBackground;
    fill.background.colour = 0x80FF0000u;  // blue at half alpha
    return WriteLayerList(w, chunk, {fill});
  };
  LoadRoom(r);
  EXPECT_TRUE(MatchesGolden(Frame(), "room_view_colour_fill"));
}

TEST_F(RoomDrawGL, ATileMapLayerOnATileSetWhoseTextureIsASlot) {
  RoomDesc r = LayeredRoom();
  r.width = r.height = kGLTestWidth;
  r.colour = 0x404040;
  r.layers = [](Writer& w, Handle chunk) {
    LayerDesc map;
    map.name = "Tiles";
    map.kind = kLayerTilemap;
    map.xoffset = 32.0f;
    map.yoffset = 48.0f;
    map.tileset = 0;
    map.width = 8;
    map.height = 6;
    for (int y = 0; y < map.height; ++y)
      for (int x = 0; x < map.width; ++x) map.cells.push_back(static_cast<uint32_t>((x + 2 * y) % 7));
    return WriteLayerList(w, chunk, {map});
  };
  LoadRoom(r);
  // Tile set 0 (after the load, which empties the background table): an 80 x 40 tile set of 16 x 16 tiles
  // with borders of 2, four to a row: tile k is one colour, its border included.
  const uint32_t colours[8] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu,
                               0xFFFF00FFu, 0xFFFFFF00u, 0xFF808080u, 0xFFFFFFFFu};
  std::vector<uint32_t> pixels(80 * 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) pixels[static_cast<size_t>(y) * 80 + x] = colours[(y / 20) * 4 + x / 20];
  std::vector<int32_t> ids = {0, 1, 2, 3, 4, 5, 6};  // index i shows image tile i (index 0 nothing)
  auto* tiles = new CBackground();
  tiles->m_width = 80;
  tiles->m_height = 40;
  tiles->m_texture =
      GR_Texture_Create_And_Fill(80, 40, pixels.data(), static_cast<int64_t>(pixels.size()) * 4);
  tiles->m_tileWidth = tiles->m_tileHeight = 16;
  tiles->m_borderX = tiles->m_borderY = 2;
  tiles->m_tileColumns = 4;
  tiles->m_framesPerTile = 1;
  tiles->m_tileCount = static_cast<int32_t>(ids.size());
  tiles->m_pTileIds = ids.data();
  MemoryManager_SetLength(&g_Backgrounds.items, sizeof(CBackground*), MX_TAG);
  g_Backgrounds.items[0] = tiles;
  g_Backgrounds.count = 1;

  EXPECT_TRUE(MatchesGolden(Frame(), "room_tilemap_layer"));
}

}  // namespace
