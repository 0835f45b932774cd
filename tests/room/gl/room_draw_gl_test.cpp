// Whole frames of writer-made rooms drawn by Draw_Room through the real renderer (the drawing back end's
// defaults) into the headless window, compared with goldens: a room colour under a half-transparent
// colour-fill layer seen through one view whose port covers part of the window, a tile-map layer on a
// tile set whose texture is a texture-table slot, and a tiled sprite background, sprite elements and an
// instance drawing sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/memory_manager.h"
#include "datafile/backgrounds.h"
#include "datafile/chunks.h"
#include "datafile/layers.h"
#include "datafile/rooms.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "draw/window_settings.h"
#include "gfx/application_surface.h"
#include "gfx/display_state.h"
#include "gfx/full_screen.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_state.h"
#include "gfx/graphics_display.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_region.h"
#include "gfx/render_target.h"
#include "gfx/shader_program.h"
#include "gfx/surface_table.h"
#include "gfx/surface_target.h"
#include "gfx/texture_table.h"
#include "resource/background.h"
#include "resource/sprite.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "room/room_draw_backend.h"
#include "room/room_draw_frame.h"
#include "room/room_table.h"
#include "runner/load/game_file.h"
#include "runner/load/game_flags.h"
#include "runner/load/game_load.h"
#include "runner/instance/instance.h"
#include "runner/run/run_state.h"
#include "support/gl_fixture.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"
#include "support/image_fixtures.h"
#include "support/loader_world.h"
#include "support/recording_console.h"
#include "support/sprite_table.h"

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
    ResetLoaderWorld();
    MemoryManager::Free(image_);
    g_AppSurfaceEnabled = g_bUsingAppSurface = savedAppSurface_;
    region_width = 640;
    region_height = 480;
    GLTest::TearDown();
  }

  // Loads a file of the older generation (or the newer one, whose views draw through cameras) holding the one
  // room, and makes that room the running one.
  // `chunks` writes further chunks after the header.
  void LoadRoom(const RoomDesc& room, bool newer = false, const std::function<void(Writer&)>& chunks = {}) {
    Writer w;
    HeaderDesc h;
    h.version = 15;
    h.generation = newer ? 2 : 1;
    WriteHeader(w, h);
    if (chunks) chunks(w);
    WriteRooms(w, {room}, 15);
    const std::vector<uint8_t> bytes = w.Finish();
    image_ = static_cast<uint8_t*>(MemoryManager::Alloc(bytes.size(), MX_TAG, false));
    std::copy(bytes.begin(), bytes.end(), image_);
    g_pGameFileBuffer = image_;
    g_GameFileLength = static_cast<int64_t>(bytes.size());
    ASSERT_TRUE(GetResolution(g_pGameFileBuffer, g_GameFileLength));
    ASSERT_TRUE(RunnerLoadWad());
    ASSERT_EQ(g_isVorn, newer);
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

  // The 320 x 240 room through one view whose 128 x 128 port is at (64, 64), under one colour-fill layer.
  static RoomDesc FilledRoomThroughOneView(uint32_t flags, uint32_t fillColour) {
    RoomDesc r = LayeredRoom();
    r.flags = flags;
    RoomViewDesc view;
    view.xview = view.yview = 0;
    view.wview = 320;
    view.hview = 240;
    view.xport = view.yport = 64;
    view.wport = view.hport = 128;
    r.views = {view};
    r.layers = [fillColour](Writer& w, Handle chunk) {
      LayerDesc fill;
      fill.name = "Fill";
      fill.kind = kLayerBackground;
      fill.background.colour = fillColour;
      return WriteLayerList(w, chunk, {fill});
    };
    return r;
  }

  // Tile set 0 (after the load, which empties the background table): an 80 x 40 tile set of 16 x 16 tiles
  // with borders of 2, four to a row: tile k is one colour, its border included.
  void InstallTileSet() {
    const uint32_t colours[8] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu,
                                 0xFFFF00FFu, 0xFFFFFF00u, 0xFF808080u, 0xFFFFFFFFu};
    std::vector<uint32_t> pixels(80 * 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 80; ++x) pixels[static_cast<size_t>(y) * 80 + x] = colours[(y / 20) * 4 + x / 20];
    auto* tiles = new CBackground();
    tiles->m_width = 80;
    tiles->m_height = 40;
    tiles->m_texture =
        GR_Texture_Create_And_Fill(80, 40, pixels.data(), static_cast<int64_t>(pixels.size()) * 4);
    tiles->m_tileWidth = tiles->m_tileHeight = 16;
    tiles->m_borderX = tiles->m_borderY = 2;
    tiles->m_tileColumns = 4;
    tiles->m_framesPerTile = 1;
    tiles->m_tileCount = static_cast<int32_t>(tileIds_.size());
    tiles->m_pTileIds = tileIds_.data();
    MemoryManager_SetLength(&g_Backgrounds.items, sizeof(CBackground*), MX_TAG);
    g_Backgrounds.items[0] = tiles;
    g_Backgrounds.count = 1;
  }

  // A tile-map layer of width x height cells, cell (x, y) showing tile (x + 2 y) mod 7.
  static Handle TileMapLayer(Writer& w, Handle chunk, int width, int height, float x, float y) {
    LayerDesc map;
    map.name = "Tiles";
    map.kind = kLayerTilemap;
    map.xoffset = x;
    map.yoffset = y;
    map.tileset = 0;
    map.width = width;
    map.height = height;
    for (int row = 0; row < map.height; ++row)
      for (int column = 0; column < map.width; ++column)
        map.cells.push_back(static_cast<uint32_t>((column + 2 * row) % 7));
    return WriteLayerList(w, chunk, {map});
  }

  std::vector<int32_t> tileIds_ = {0, 1, 2, 3, 4, 5, 6};  // index i shows image tile i (index 0 nothing)

  ConsoleRecording console;
  uint8_t* image_ = nullptr;
  bool savedAppSurface_ = true;
};

TEST_F(RoomDrawGL, RoomColourAndAColourFillLayerThroughOneView) {
  RoomDesc r = FilledRoomThroughOneView(1, 0x80FF0000u);  // views on; blue at half alpha
  r.colour = 0x0000FF;  // red
  r.showColour = 1;
  LoadRoom(r);
  EXPECT_TRUE(MatchesGolden(Frame(), "room_view_colour_fill"));
}

// A room whose views clear the window first: outside the view's port the window shows the window colour, inside it
// the room's opaque fill layer.
TEST_F(RoomDrawGL, ViewsClearTheWindowToTheWindowColour) {
  // Views on, clearing the window behind them; an opaque blue fill.
  LoadRoom(FilledRoomThroughOneView(1 | 2, 0xFFFF0000u));
  GR_Window_Set_Color(0x00FF00);  // green
  const RgbaImage frame = Frame();
  GR_Window_Set_Color(0);
  // The ports reach (192, 192) from the window's corner; that region fills the 256 x 256 window, so the port
  // keeps its place at (64, 64) of the region: (85, 85) - (255, 255) of the window.
  for (const auto& corner : {std::array<int, 2>{2, 2}, {253, 2}, {2, 253}, {84, 200}, {200, 84}})
    EXPECT_EQ(frame.Pixel(corner[0], corner[1]), (std::array<uint8_t, 4>{0, 255, 0, 255}))
        << corner[0] << "," << corner[1];
  for (const auto& inside : {std::array<int, 2>{85, 85}, {128, 128}, {253, 253}, {86, 250}})
    EXPECT_EQ(frame.Pixel(inside[0], inside[1]), (std::array<uint8_t, 4>{0, 0, 255, 255}))
        << inside[0] << "," << inside[1];
}

TEST_F(RoomDrawGL, ATileMapLayerOnATileSetWhoseTextureIsASlot) {
  RoomDesc r = LayeredRoom();
  r.width = r.height = kGLTestWidth;
  r.colour = 0x404040;
  r.layers = [](Writer& w, Handle chunk) { return TileMapLayer(w, chunk, 8, 6, 32.0f, 48.0f); };
  LoadRoom(r);
  InstallTileSet();

  EXPECT_TRUE(MatchesGolden(Frame(), "room_tilemap_layer"));
}

// A file of the newer generation: the view draws through its camera, turned by 30 degrees and following an
// instance at (200, 150) of a 320 x 240 room of tiles: the view's right and bottom borders move it to
// (200 + 32 - 160, 150 + 32 - 120). The picture is the one the older generation draws for a view at that
// place and angle without a camera.
TEST_F(RoomDrawGL, AViewCameraTurnedBy30DegreesFollowingAnInstance) {
  RoomDesc r = LayeredRoom();
  r.colour = 0x404040;
  r.showColour = 1;
  r.flags = 1;
  RoomViewDesc view;
  view.wview = 160;
  view.hview = 120;
  view.xport = 32;
  view.yport = 48;
  view.wport = 192;
  view.hport = 144;
  r.views = {view};
  r.layers = [](Writer& w, Handle chunk) { return TileMapLayer(w, chunk, 20, 15, 0.0f, 0.0f); };
  LoadRoom(r, true);
  InstallTileSet();
  CCamera* camera = g_CM.GetCamera(Run_Room->m_pViews[0]->camera_id);
  ASSERT_NE(camera, nullptr);
  camera->SetViewAngle(30.0f);
  camera->SetViewDirty();
  CInstance followed(200.0f, 150.0f, 100001, -1, false);
  CInstance::ms_ID2Instance.Insert(100001, &followed);
  camera->SetTargetInstance(100001);
  const RgbaImage frame = Frame();
  CInstance::ms_ID2Instance.Delete(100001);
  EXPECT_EQ(camera->GetViewX(), 72.0f);
  EXPECT_EQ(camera->GetViewY(), 62.0f);
  EXPECT_TRUE(MatchesGolden(frame, "room_view_camera_turned_following"));
}

// The whole frame through the application surface: a 640 x 480 room drawn into the surface and shown in a
// 1000 x 600 window at its own aspect ratio, 800 x 600 at x 100 between bars of the window's clear colour. The
// window is a framebuffer object of that size standing in for the window's own framebuffer.
class RoomFrameThroughApplicationSurfaceGL : public RoomDrawGL {
 protected:
  static constexpr int kWidth = 1000;
  static constexpr int kHeight = 600;

  void SetUp() override {
    GLTest::SetUp();
    ResetLoaderWorld();
    RoomDrawBackend_Reset();
    savedAppSurface_ = g_AppSurfaceEnabled;
    saved_ = {g_DeviceWidth, g_DeviceHeight, g_DisplayWidth, g_DisplayHeight};
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &window_);
    glBindFramebuffer(GL_FRAMEBUFFER, window_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    g_DeviceWidth = kWidth;
    g_DeviceHeight = kHeight;
    g_DisplayWidth = 1920;
    g_DisplayHeight = 1080;
    AsWindow(static_cast<int32_t>(window_));
    ASSERT_TRUE(GR_D3D_Init(nullptr, kWidth, kHeight, 16));  // keep the aspect ratio
    ASSERT_TRUE(g_KeepAspectRatio);
    SurfaceTargets_Reset();
    g_ApplicationSurface = NO_APPLICATION_SURFACE;
    g_AppSurfaceEnabled = g_bUsingAppSurface = true;
    g_Application_Surface_Autodraw = true;
    g_NewApplicationSize = false;
  }
  void TearDown() override {
    GR_Surface_FreeAll();
    SurfaceTargets_Reset();
    g_DeviceWidth = saved_[0];
    g_DeviceHeight = saved_[1];
    g_DisplayWidth = saved_[2];
    g_DisplayHeight = saved_[3];
    AsWindow(0);
    glDeleteFramebuffers(1, &window_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteTextures(1, &colour_);
    g_KeepAspectRatio = false;
    RoomDrawGL::TearDown();
  }

  // Makes the framebuffer the renderer's window: the bottom of its render-buffer stack.
  static void AsWindow(int32_t framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    initRenderBufferStack();
    renderBufferStack[0].framebuffer = framebuffer;
    g_defaultFramebuffer = framebuffer;
    g_CurrentFrameBuffer = framebuffer;
    g_CurrFBOWidth = g_DeviceWidth;
    g_CurrFBOHeight = g_DeviceHeight;
  }

  // The window's picture, top row first (GL keeps a framebuffer's bottom row first).
  RgbaImage Window() const {
    const RgbaImage upsideDown = ReadFramebufferRgba(window_, 0, 0, kWidth, kHeight);
    RgbaImage image(kWidth, kHeight);
    const size_t row = static_cast<size_t>(kWidth) * 4;
    for (int y = 0; y < kHeight; ++y)
      std::copy_n(upsideDown.pixels.begin() + static_cast<std::ptrdiff_t>(row * (kHeight - 1 - y)), row,
                  image.pixels.begin() + static_cast<std::ptrdiff_t>(row * y));
    return image;
  }

  GLuint window_ = 0, colour_ = 0, depth_ = 0;
  std::array<int32_t, 4> saved_{};
};

TEST_F(RoomFrameThroughApplicationSurfaceGL, IsShownLetterboxedAtItsAspectRatio) {
  RoomDesc r = LayeredRoom();
  r.width = 640;
  r.height = 480;
  r.colour = 0x804020;
  r.showColour = 1;
  r.layers = [](Writer& w, Handle chunk) { return TileMapLayer(w, chunk, 12, 6, 32.0f, 48.0f); };
  LoadRoom(r);
  InstallTileSet();
  g_ApplicationWidth = 640;
  g_ApplicationHeight = 480;
  g_OldApplicationWidth = 640;
  g_OldApplicationHeight = 480;

  GR_D3D_Start_Frame();
  Draw_Room();
  GR_D3D_Finish_Frame(false);
  ASSERT_TRUE(GR_Surface_Exists(g_ApplicationSurface));
  EXPECT_EQ(GR_Surface_Get_Width(g_ApplicationSurface), 640);
  EXPECT_EQ(StackSP, 0);
  EXPECT_EQ(g_Display_x1, 100);
  EXPECT_EQ(g_Display_x2, 900);
  const RgbaImage frame = Window();
  EXPECT_EQ(frame.Pixel(50, 300), (std::array<uint8_t, 4>{0, 0, 0, 255}));    // the bar
  EXPECT_EQ(frame.Pixel(101, 1), (std::array<uint8_t, 4>{0x20, 0x40, 0x80, 255}));  // the room's top-left
  EXPECT_EQ(frame.Pixel(950, 300), (std::array<uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_TRUE(MatchesGolden(frame, "room_frame_application_surface"));
}

// An older-generation file's layered room: a sprite tiled over the room as its background layer (offset by
// (5, 3)), two sprite elements (one turned and scaled, one the duplicate of a sprite its page holds at half
// size) and an instance showing that half-size sprite, which the duplicate matches in size.
TEST_F(RoomDrawGL, ATiledSpriteBackgroundSpriteElementsAndAnInstance) {
  RoomDesc r = LayeredRoom();
  r.width = r.height = kGLTestWidth;
  r.colour = 0x202020;
  r.layers = [](Writer& w, Handle chunk) {
    LayerDesc back;
    back.name = "Back";
    back.kind = kLayerBackground;
    back.depth = 300;
    back.xoffset = 5.0f;
    back.yoffset = 3.0f;
    back.background.sprite = 0;
    back.background.htiled = back.background.vtiled = 1;
    back.background.colour = 0xFFFFFFFFu;
    LayerDesc assets;
    assets.name = "Assets";
    assets.kind = kLayerAssets;
    assets.depth = 200;
    LayerSpriteDesc turned;
    turned.sprite = 1;
    turned.x = 70;
    turned.y = 180;
    turned.xscale = turned.yscale = 3.0f;
    turned.angle = 30.0f;
    turned.colour = 0xFFFFFFFFu;
    LayerSpriteDesc copy;
    copy.sprite = 3;
    copy.x = 170;
    copy.y = 60;
    copy.colour = 0xFFFFFFFFu;
    assets.sprites = std::vector<LayerSpriteDesc>{turned, copy};
    LayerDesc instances;
    instances.name = "Instances";
    instances.kind = kLayerInstances;
    instances.depth = 100;
    return WriteLayerList(w, chunk, {back, assets, instances});
  };
  LoadRoom(r);

  // A 64 x 64 page: a 16 x 16 tile at (0, 0); a 24 x 24 "F" at (16, 0); at (40, 0) a 32 x 32 image held at
  // half size, four quadrants with a white diagonal.
  std::vector<uint32_t> page(64 * 64, 0);
  auto at = [&](int x, int y) -> uint32_t& { return page[static_cast<size_t>(y) * 64 + x]; };
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      at(x, y) = (x == 0 || y == 0) ? 0xFF707070u : ((x / 8 + y / 8) % 2 != 0 ? 0xFF604020u : 0xFF403010u);
  for (int y = 2; y < 22; ++y)
    for (int x = 4; x < 20; ++x) {
      const bool stem = x < 8, top = y < 6, bar = y >= 10 && y < 14 && x < 16;
      if (stem || top || bar) at(16 + x, y) = 0xFF00E0FFu;
    }
  const uint32_t quadrants[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) at(40 + x, y) = x == y ? 0xFFFFFFFFu : quadrants[(y / 8) * 2 + x / 8];
  const int slot = GR_Texture_Create_And_Fill(64, 64, page.data(), static_cast<int64_t>(page.size()) * 4);
  ASSERT_GE(slot, 0);
  const auto tp = static_cast<int16_t>(slot);
  std::vector<QJTPageEntry> entries = {{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, tp},
                                       {16, 0, 24, 24, 0, 0, 24, 24, 24, 24, tp},
                                       {40, 0, 16, 16, 0, 0, 32, 32, 32, 32, tp}};
  CSprite* tile = AddTestSprite(16, 16, 0, 1, false, "spr_tile");
  tile->m_ppTPE = {&entries[0]};
  CSprite* f = AddTestSprite(24, 24, 12, 1, false, "spr_f");
  f->m_ppTPE = {&entries[1]};
  f->m_cullRadius = CSprite::BoundingRadius(24, 24, 12, 12);
  CSprite* half = AddTestSprite(32, 32, 0, 1, false, "spr_half");
  half->m_ppTPE = {&entries[2]};
  half->m_cullRadius = CSprite::BoundingRadius(32, 32, 0, 0);
  ASSERT_EQ(Sprite_Duplicate(2), 3);
  ASSERT_EQ(Sprite_Data(3)->m_bitmaps.size(), 1u);

  CLayer* layer = CLayerManager::GetLayerFromName(Run_Room, "Instances");
  ASSERT_NE(layer, nullptr);
  CInstance* inst = Run_Room->AddInstance(220.0f, 60.0f, layer, -1);
  ASSERT_NE(inst, nullptr);
  inst->i_spriteindex = 2;
  inst->m_InstFlags |= INSTANCE_FLAG_VISIBLE;  // no object to take it from

  const RgbaImage frame = Frame();
  Run_Room->DeleteInstance(inst);
  Sprite_Init();
  EXPECT_TRUE(MatchesGolden(frame, "room_sprite_layers_instance"));
}

// An older-generation file's legacy room, backgrounds and page read from the file: the room colour, a
// background tiled over the room from (5, 3), a foreground drawn once at (170, 20) with its transparent
// border trimmed away on the page, and four legacy tiles (two side by side, one doubled, one at half alpha
// above the foreground), all seen through one view that shows the room from (16, 8).
TEST_F(RoomDrawGL, ALegacyRoomWithBackgroundsForegroundTilesAndAView) {
  // A 64 x 64 page: the 32 x 32 sky at (0, 0), the 16 x 20 visible part of a 24 x 24 foreground at (32, 0),
  // and two 16 x 16 tiles at (0, 32).
  std::vector<uint8_t> page(64 * 64 * 4, 0);
  auto put = [&](int x, int y, uint32_t word) {
    for (int i = 0; i < 4; ++i) page[(static_cast<size_t>(y) * 64 + x) * 4 + i] = static_cast<uint8_t>(word >> (8 * i));
  };
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      put(x, y, x == y ? 0xFFFFE0C0u : ((x / 16 + y / 16) % 2 != 0 ? 0xFF803000u : 0xFF602000u));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool ring = x < 3 || x >= 13 || y < 3 || y >= 17;
      put(32 + x, y, ring ? 0xFF00C0FFu : (x + y) % 4 == 0 ? 0xFF0060A0u : 0);
    }
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool brick = x < 16;
      const bool mortar = brick ? (y % 8 == 0 || (x + (y / 8) * 8) % 16 == 0) : y < 4;
      put(x, 32 + y, brick ? (mortar ? 0xFFA0A0A0u : 0xFF2040B0u) : (mortar ? 0xFF20E040u : 0xFF106020u));
    }

  RoomDesc r;
  r.name = "legacy";
  r.width = r.height = kGLTestWidth;
  r.colour = 0x404040;
  r.flags = 1;  // views on
  RoomBackgroundDesc sky;
  sky.index = 0;
  sky.x = 5;
  sky.y = 3;
  RoomBackgroundDesc front;
  front.index = 1;
  front.foreground = 1;
  front.x = 170;
  front.y = 20;
  front.htiled = front.vtiled = 0;
  r.backgrounds = {sky, front};
  RoomViewDesc view;
  view.xview = 16;
  view.yview = 8;
  view.wview = view.hview = view.wport = view.hport = kGLTestWidth;
  r.views = {view};
  RoomTileDesc brick{.x = 40, .y = 200, .background = 2, .left = 0, .top = 0, .depth = 100, .id = 1};
  RoomTileDesc grass{.x = 56, .y = 200, .background = 2, .left = 16, .top = 0, .depth = 100, .id = 2};
  RoomTileDesc big{.x = 100, .y = 120, .background = 2, .left = 0, .top = 0, .depth = 50, .id = 3};
  big.xscale = big.yscale = 2.0f;
  RoomTileDesc ghost{.x = 176, .y = 30, .background = 2, .left = 16, .top = 0, .depth = -50, .id = 4};
  ghost.colour = 0x80FFFFFFu;
  r.tiles = {brick, grass, big, ghost};
  LoadRoom(r, false, [&](Writer& w) {
    static std::vector<Handle> entries;
    entries.clear();
    WriteBackgrounds(w, {BackgroundDesc{.name = "bg_sky", .entry = 0}, BackgroundDesc{.name = "bg_front", .entry = 1},
                         BackgroundDesc{.name = "bg_tiles", .entry = 2}},
                     false, &entries);
    WriteTexturePages(w, {{0, 0, 32, 32, 0, 0, 32, 32, 32, 32, 0}, {32, 0, 16, 20, 4, 2, 16, 20, 24, 24, 0},
                          {0, 32, 32, 16, 0, 0, 32, 16, 32, 16, 0}},
                      &entries);
    WriteTextures(w, {{0, 0, fixtures::MakeRawPayload(64, 64, 0, page)}}, false);
  });
  ASSERT_EQ(Background_Number(), 3);
  EXPECT_EQ(Background_Data(1)->GetWidth(), 24);
  // The running copy holds the tiles the table room stores.
  auto* running = new CRoom();
  running->Assign(Run_Room, false, true);
  ASSERT_EQ(running->m_Tiles.count, 4);
  Run_Room = running;

  const RgbaImage frame = Frame();
  Run_Room = nullptr;
  delete running;
  // The view shows room (16, 8) at the window's top-left: a tiled sky texel and the foreground's ring.
  EXPECT_EQ(frame.Pixel(0, 0), (std::array<uint8_t, 4>{0x00, 0x20, 0x60, 255}));
  EXPECT_EQ(frame.Pixel(170 + 4 - 16, 20 + 2 - 8), (std::array<uint8_t, 4>{0xFF, 0xC0, 0x00, 255}));
  EXPECT_TRUE(MatchesGolden(frame, "room_legacy_backgrounds_tiles"));
}

}  // namespace
