// The legacy drawing order of a room, recorded through the drawing back end: the clear, backgrounds and
// foregrounds at their 3D depths, the merge of instances, particles and tiles, the choice of the middle pass,
// and the draw events.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gfx/application_surface.h"
#include "gfx/display_state.h"
#include "gfx/graphics_state.h"
#include "gfx/full_screen.h"
#include "resource/background.h"
#include "room/layer.h"
#include "room/layer_manager.h"
#include "room/room_display.h"
#include "room/room_draw.h"
#include "room/room_draw_backend.h"
#include "draw_recorder.h"
#include "room_fixture.h"
#include "particle/particle_draw.h"
#include "particle/particle_lifecycle.h"
#include "particle/particle_system.h"
#include "runner/object/object_lists.h"
#include "skeleton/skeleton_instance.h"
#include "support/compiled_events.h"

namespace {

// Every recording hook appends one line here in call order. As a function-local static it is
// reachable from the captureless hook lambdas, and SetUp clears it for each test.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
// %g drops a zero fraction, so 11000.0f logs as "11000" and 0 as "0", the form the expected lines
// are written in.
std::string Num(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// Particle systems at the depths of this list (descending).
std::vector<float>& ParticleDepths() {
  // particleLargestDepth reads the front and particleNextDepth scans forward for the first smaller
  // value, so the list has to stay in descending order for the walk to visit each depth.
  static std::vector<float> depths;
  return depths;
}
// Read by the is3DMode hook. SetUp sets it back to false, so only tests that switch it on see 3D
// mode.
bool& ThreeD() {
  static bool on = false;
  return on;
}

class RoomDraw : public RoomWorld {
 protected:
  // Each back-end entry the room drawing calls is replaced with a hook that logs a line. SetUp
  // also builds a two-slot background table, makes a fresh room the running room and registers
  // object 0 for the instances that Instance() adds.
  void SetUp() override {
    RoomWorld::SetUp();
    Log().clear();
    ParticleDepths().clear();
    ThreeD() = false;
    // The colour is logged as eight hex digits so the alpha byte shows, e.g. "clear 7 FF123456 1
    // 0" for a shown room colour of 0x123456.
    g_RoomDrawBackend.clear = [](int flags, uint32_t colour, float depth, int stencil) {
      char text[64];
      std::snprintf(text, sizeof text, "clear %d %08X %g %d", flags, colour, static_cast<double>(depth), stencil);
      Log().push_back(text);
    };
    g_RoomDrawBackend.is3DMode = [] { return ThreeD(); };
    g_RoomDrawBackend.set3DDepth = [](float d) { Log().push_back("depth " + Num(d)); };
    g_RoomDrawBackend.flush = [] { Log().push_back("flush"); };
    g_RoomDrawBackend.drawBackground = [](CBackground*, const CBackTW& slot, const tagQJRECT&) {
      Log().push_back(std::string(slot.foreground ? "foreground " : "background ") + std::to_string(slot.index));
    };
    g_RoomDrawBackend.drawTile = [](CBackground*, const RTile& t) { Log().push_back("tile " + Num(t.x)); };
    g_RoomDrawBackend.drawSprite = [](CInstance* inst, bool plain) {
      Log().push_back(std::string(plain ? "plain " : "full ") + std::to_string(inst->i_id));
    };
    // Any non-negative sprite counts as existing, so an instance given sprite -1 has nothing to
    // draw.
    g_RoomDrawBackend.spriteExists = [](int sprite) { return sprite >= 0; };
    g_RoomDrawBackend.particleLargestDepth = [] {
      // An empty list answers ROOM_NO_PARTICLES, the value the draw code receives when no systems
      // exist.
      return ParticleDepths().empty() ? ROOM_NO_PARTICLES : ParticleDepths().front();
    };
    // Returns the first listed depth strictly below d. With {100, 3} the walk goes 100, then 3,
    // then ROOM_PARTICLES_END; a repeated depth would be passed over.
    g_RoomDrawBackend.particleNextDepth = [](float d) {
      for (float next : ParticleDepths())
        if (next < d) return next;
      return ROOM_PARTICLES_END;
    };
    g_RoomDrawBackend.particleDrawDepth = [](float d) { Log().push_back("particles " + Num(d)); };
    // Background 0 exists, 1 does not.
    g_Backgrounds.items = static_cast<CBackground**>(MemoryManager::Alloc(2 * sizeof(CBackground*), MX_TAG, true));
    g_Backgrounds.count = 2;
    g_Backgrounds.items[0] = new CBackground();
    room = NewRoom();
    Run_Room = room;
    // With the room colour hidden and g_isVorn false, DrawTheRoom issues no clear outside 3D mode,
    // so logs start at the first draw unless a test turns these on.
    room->m_showColor = false;
    // Instance() adds instances of object index 0, so that object has to be in the object table.
    Object(0);
  }
  // Resets the display and window globals that RenderSurface_AspectAdjusted writes, the back-end
  // hooks, the background table and the object lists before the base class deletes the rooms.
  void TearDown() override {
    g_Display_x1 = g_Display_y1 = g_Display_x2 = g_Display_y2 = 0;
    g_WindowClientX = g_WindowClientY = 0;
    RoomDrawBackend_Reset();
    Background_Init();
    FINALIZE_Object_Lists();
    RoomWorld::TearDown();
  }
  CInstance* Instance(float depth, int sprite = 0) {
    // AddInstance takes an integer depth, so the exact float is written to i_depth afterwards.
    CInstance* inst = room->AddInstance(0, 0, static_cast<int>(depth), 0);
    inst->i_depth = depth;
    inst->i_spriteindex = sprite;
    // Once visible and with its plain-draw flag recomputed, an unscaled instance logs as "plain".
    // A test that scales one must call UpdatePlainDrawFlag again to get "full".
    inst->m_InstFlags |= INSTANCE_FLAG_VISIBLE;
    inst->UpdatePlainDrawFlag();
    return inst;
  }
  void Tile(float depth, float x, int background = 0, bool visible = true) {
    RTile t;
    t.depth = depth;
    t.x = x;
    t.index = background;
    t.visible = visible;
    // Every tile is a 16-by-16 box starting at x, so one at -20 spans -20 to -4 and lies left of
    // kRect.
    t.w = t.h = 16;
    room->AddTile(&t);
  }
  // The log without the depth lines.
  static std::vector<std::string> Items() {
    std::vector<std::string> items;
    for (const std::string& line : Log())
      if (line.rfind("depth ", 0) != 0 && line != "flush") items.push_back(line);
    return items;
  }
  // The draw rectangle for every test: 640 by 480 from the origin, so tiles at x 700 or -20 fall
  // outside it.
  const tagQJRECT kRect{0, 0, 640, 480};
  CRoom* room = nullptr;
};

TEST_F(RoomDraw, EqualDepthsDrawInstanceThenParticlesThenTile) {
  const CInstance* inst = Instance(0);
  ParticleDepths() = {0};
  Tile(0, 7);
  DoSlowDrawRoom(kRect);
  // At one shared depth the instance comes first, then the particles, then the tile. The 3D depth
  // is set before each of the three, and a single flush ends the pass.
  EXPECT_EQ(Log(), (std::vector<std::string>{"depth 0", "plain " + std::to_string(inst->i_id), "depth 0",
                                             "particles 0", "depth 0", "tile 7", "flush"}));
}

// The particle systems' own depth walk: a system drawn between instances of greater and smaller depth.
TEST_F(RoomDraw, AParticleSystemIsDrawnBetweenDeeperAndShallowerInstances) {
  // Start-up puts the particle entries into the seam; the recorder keeps logging the draws.
  const auto logDraw = g_RoomDrawBackend.particleDrawDepth;
  INITIALIZE_Particle_Main();
  g_RoomDrawBackend.particleDrawDepth = logDraw;
  const int system = ParticleSystem_Create(-1, true);
  ParticleSystem_Depth(system, 5.0f);
  const int hidden = ParticleSystem_Create(-1, true);
  ParticleSystem_Depth(hidden, 7.0f);
  // A system with automatic drawing off is left out of the walk, so no "particles 7" line appears
  // although 7 lies between the two instances.
  ParticleSystem_AutomaticDraw(hidden, false);
  const CInstance* deep = Instance(10);
  const CInstance* shallow = Instance(0);
  DoSlowDrawRoom(kRect);
  FINALIZE_Particle_Main();
  EXPECT_EQ(Items(), (std::vector<std::string>{"plain " + std::to_string(deep->i_id), "particles 5",
                                               "plain " + std::to_string(shallow->i_id)}));
}

TEST_F(RoomDraw, TheSlowPassMergesByDescendingDepthAndSkipsTilesItCannotDraw) {
  const int deep = Instance(20000)->i_id;
  const int shallow = Instance(-5)->i_id;
  ParticleDepths() = {100, 3};
  Tile(50, 1);
  Tile(40, 2, 1);              // missing background: skipped after its depth
  Tile(30, 3, 0, false);       // invisible: skipped
  Tile(10, 700);               // outside the rectangle
  Tile(10, -20);               // box from -20 to -4: outside on the left
  Tile(5, 650);
  room->m_Tiles.items[5].xscale = -1;  // mirrored: 634 to 650, meets the rectangle's right edge
  room->SortTiles();
  // The merge runs by descending depth: instance at 20000, particles at 100, tile at 50, tile at 5
  // (x 650), particles at 3, instance at -5. The tiles at 40, 30 and 10 draw nothing.
  DoSlowDrawRoom(kRect);
  EXPECT_EQ(Items(), (std::vector<std::string>{"plain " + std::to_string(deep), "particles 100", "tile 1",
                                               "tile 650", "particles 3", "plain " + std::to_string(shallow)}));
  EXPECT_EQ(Log()[0], "depth 11000");  // min(depth, 11000)
}

TEST_F(RoomDraw, TheRoomClearsThenDrawsBackgroundsTheMiddlePassAndForegrounds) {
  struct Case {
    const char* what;
    bool showColour;
    bool vorn;
    const char* clear;
  };
  // A shown colour clears with flags 7 and the colour with an FF alpha byte. The layer model
  // clears with flags 6 and zero. With neither there is no clear line.
  const Case cases[] = {{"colour shown", true, false, "clear 7 FF123456 1 0"},
                        {"layer model", false, true, "clear 6 00000000 1 0"},
                        {"no clear", false, false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log().clear();
    room->m_showColor = c.showColour;
    room->m_color = 0x123456;
    g_isVorn = c.vorn;
    // Slot 0 is a background and slot 1 a foreground, both on the existing background 0. Slot 2
    // points at the missing background 1 and so logs nothing.
    room->m_pBackgrounds[0]->visible = true;
    room->m_pBackgrounds[0]->index = 0;
    room->m_pBackgrounds[1]->visible = true;
    room->m_pBackgrounds[1]->foreground = true;
    room->m_pBackgrounds[1]->index = 0;
    room->m_pBackgrounds[2]->visible = true;
    room->m_pBackgrounds[2]->index = 1;  // missing
    DrawTheRoom(kRect);
    std::vector<std::string> expected;
    if (c.clear != nullptr) expected.push_back(c.clear);
    // Backgrounds draw at depth 12000 and a flush follows. The empty middle pass adds nothing,
    // foregrounds draw at -12000, and the pass ends by setting -13000.
    for (const char* line : {"depth 12000", "background 0", "flush", "depth -12000", "foreground 0", "depth -13000"})
      expected.push_back(line);
    EXPECT_EQ(Log(), expected);
  }
  g_isVorn = false;
  // DrawTheRoom stores the drawn rectangle's right edge, 640, in g_roomExtents.
  EXPECT_EQ(g_roomExtents.right, 640);
}

TEST_F(RoomDraw, TheMiddlePassFollowsWhatTheRoomHolds) {
  // Instances only: no 3D depths outside 3D mode; with particles the merge without tiles.
  const int id = Instance(4)->i_id;
  // With instances only and 3D mode off, the instance is drawn without any 3D depth being set.
  DrawTheRoom(kRect);
  EXPECT_EQ(Items(), (std::vector<std::string>{"plain " + std::to_string(id)}));
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "depth 4"), 0);
  Log().clear();
  ThreeD() = true;
  ParticleDepths() = {9};
  // In 3D mode the pass clears with flags 6 first. With particles present it merges, putting
  // particles at 9 before the instance at 4, whose depth is set once.
  DrawTheRoom(kRect);
  EXPECT_EQ(Items(), (std::vector<std::string>{"clear 6 00000000 1 0", "particles 9", "plain " + std::to_string(id)}));
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "depth 4"), 1);
  // Tiles: the slow pass, whatever else there is.
  Log().clear();
  Tile(1, 3);
  // Once the room holds a tile the slow pass runs, adding the tile at depth 1 after the instance
  // at 4.
  DrawTheRoom(kRect);
  EXPECT_EQ(Items(), (std::vector<std::string>{"clear 6 00000000 1 0", "particles 9", "plain " + std::to_string(id),
                                               "tile 3"}));
}

TEST_F(RoomDraw, InstancesDrawByEventOrSprite) {
  CompiledEvents compiled;
  CObjectTW* withEvent = Object(1);
  // Object 1 gets a draw event (type 8, subtype 0) bound to compiled hook 2, so its instances run
  // that instead of having their sprite drawn.
  withEvent->SetEvent(8, 0, CompiledEvents::Event(2, 1));
  CInstance* a = Instance(3);
  CInstance* full = Instance(2);
  full->i_imagescalex = 2;
  full->UpdatePlainDrawFlag();
  CInstance* hidden = Instance(1);
  hidden->m_InstFlags &= ~INSTANCE_FLAG_VISIBLE;
  CInstance* marked = Instance(0);
  marked->m_InstFlags |= INSTANCE_FLAG_MARKED;
  // Sprite -1 fails spriteExists, so this instance draws nothing, as do the hidden and marked
  // instances above.
  CInstance* noSprite = Instance(-1, -1);
  CInstance* evented = room->AddInstance(0, 0, -2, 1);
  evented->i_depth = -2;
  evented->m_InstFlags |= INSTANCE_FLAG_VISIBLE;
  (void)noSprite;
  // The skeleton being drawn belongs to the instance whose draw event runs, and to none after it.
  const CInstance* drawing = nullptr;
  CompiledEvents::Hooks()[2] = [&](CInstance*, CInstance*) { drawing = CSkeletonSprite::ms_drawInstance; };
  // Only a, drawn plainly, and full, scaled by 2 on x and so drawn the full way, reach the sprite
  // hook. evented's draw event is the single compiled call.
  DrawInstancesOnly(kRect);
  CompiledEvents::Hooks()[2] = nullptr;
  EXPECT_EQ(drawing, evented);
  EXPECT_EQ(CSkeletonSprite::ms_drawInstance, nullptr);
  EXPECT_EQ(Items(), (std::vector<std::string>{"plain " + std::to_string(a->i_id), "full " + std::to_string(full->i_id)}));
  ASSERT_EQ(CompiledEvents::Calls().size(), 1u);
  EXPECT_EQ(CompiledEvents::Calls()[0].self, evented);
  EXPECT_EQ(CompiledEvents::Calls()[0].type, 8);
  // Draw begin and end reach only drawable instances whose object has the event, from the deepest.
  withEvent->SetEvent(8, 72, CompiledEvents::Event(4, 1));
  CreateList(8, 77);  // the per-event lists follow the handlers, as the runtime keeps them
  CInstance* second = room->AddInstance(0, 0, -1, 1);
  second->m_InstFlags |= INSTANCE_FLAG_VISIBLE;
  second->i_depth = -1;
  CompiledEvents::Calls().clear();
  // second at depth -1 runs before evented at -2. The other instances belong to object 0, which
  // has no handler for subtype 72.
  ExecuteDrawEvent(kRect, 8, 72);
  ASSERT_EQ(CompiledEvents::Calls().size(), 2u);
  EXPECT_EQ(CompiledEvents::Calls()[0].self, second);
  EXPECT_EQ(CompiledEvents::Calls()[1].self, evented);
  // The pre-draw form clears just before the first event that runs, and says so; without one it does not.
  g_RoomDrawBackend.clearWithWindowColour = [] { Log().push_back("clear window"); };
  CompiledEvents::Hooks()[4] = [](CInstance*, CInstance*) { Log().push_back("event"); };
  Log().clear();
  // Both instances run hook 4 and log "event". The window-colour clear comes once, before the
  // first of them, and the call reports true.
  EXPECT_TRUE(ExecutePreDrawEvent(kRect, 8, 72, true));
  EXPECT_EQ(Log(), (std::vector<std::string>{"clear window", "event", "event"}));
  Log().clear();
  // Subtype 76 has no handler, so nothing runs, nothing clears and the result is false. With the
  // clear flag false the events run uncleared and the result is also false.
  EXPECT_FALSE(ExecutePreDrawEvent(kRect, 8, 76, true));
  EXPECT_FALSE(ExecutePreDrawEvent(kRect, 8, 72, false));
  EXPECT_EQ(Log(), (std::vector<std::string>{"event", "event"}));
  CompiledEvents::Hooks()[4] = nullptr;
}

TEST_F(RoomDraw, TheApplicationSurfaceKeepsItsAspectInTheWindow) {
  // Surface 3 reports a 640-by-480 texture and any other surface reports none, which is why
  // surface 4 below draws nothing.
  g_RoomDrawBackend.surfaceSize = [](int surface, int* w, int* h) {
    *w = 640;
    *h = 480;
    return surface == 3;
  };
  g_RoomDrawBackend.drawSurface = [](int surface, float x, float y, float w, float h) {
    Log().push_back("surface " + std::to_string(surface) + " " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h));
  };
  g_RoomDrawBackend.setRenderState = [](int state, int value) {
    Log().push_back("state " + std::to_string(state) + " " + std::to_string(value));
  };
  g_RoomDrawBackend.resendRenderStates = [] { Log().push_back("resend"); };
  g_RoomDrawBackend.saveStates = [] { Log().push_back("save"); };
  g_RoomDrawBackend.restoreStates = [] { Log().push_back("restore"); };
  // TearDown does not reset these globals, so the test saves them here and writes them back at its
  // end.
  const int32_t savedWidth = g_DeviceWidth, savedHeight = g_DeviceHeight;
  const int32_t savedAppWidth = g_ApplicationWidth, savedAppHeight = g_ApplicationHeight;
  const bool savedKeep = g_KeepAspectRatio, savedUsing = g_bUsingAppSurface;
  // The window conversions' letterbox (Get_FullScreenOffset) agrees with where the blit put the surface.
  g_ApplicationWidth = 640;
  g_ApplicationHeight = 480;
  g_KeepAspectRatio = g_bUsingAppSurface = true;
  g_DeviceWidth = 1000;
  g_DeviceHeight = 600;
  // Keeping the aspect in a 1000-by-600 window, scale min(1000/640, 600/480) = 1.25 gives 800 by
  // 600, centred at x (1000 - 800) / 2 = 100.
  RenderSurface_AspectAdjusted(3, 0, 0, 1000, 600, true, false, true);
  // The states the copy turns off are the game's again afterwards.
  EXPECT_EQ(Log(), (std::vector<std::string>{"flush", "save", "state 8 0", "state 1 0", "state 21 0", "state 13 0",
                                             "state 12 0", "state 5 0", "state 25 0", "surface 3 100 0 800 600",
                                             "flush", "restore", "resend"}));
  // With the last argument true, the letterboxed box is also stored in the display globals and the
  // window client offset.
  EXPECT_EQ(g_Display_x1, 100);
  EXPECT_EQ(g_Display_x2, 900);
  EXPECT_EQ(g_Display_y2, 600);
  EXPECT_EQ(g_WindowClientX, 100);
  int x0, y0, x1, y1;
  Get_FullScreenOffset(x0, y0, x1, y1);
  EXPECT_EQ(x0, 100);
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(x1, 900);
  EXPECT_EQ(y1, 600);
  // A tall window centres vertically; without keeping the aspect the whole rectangle is used; a surface
  // without a texture draws nothing.
  Log().clear();
  // A 640-by-960 window scales by min(1, 2) = 1, leaving 640 by 480 centred at y (960 - 480) / 2 =
  // 240.
  RenderSurface_AspectAdjusted(3, 0, 0, 640, 960, true, false, false);
  RenderSurface_AspectAdjusted(3, 0, 0, 1000, 600, false, false, false);
  RenderSurface_AspectAdjusted(4, 0, 0, 1000, 600, true, false, true);
  EXPECT_EQ(Items(), (std::vector<std::string>{"surface 3 0 240 640 480", "surface 3 0 0 1000 600"}));
  EXPECT_EQ(g_Display_x1, 100);  // unchanged without setStates
  g_DeviceWidth = 640;
  g_DeviceHeight = 960;
  // Get_FullScreenOffset derives the same box from the device size, with y running from 240 to 240
  // + 480 = 720.
  Get_FullScreenOffset(x0, y0, x1, y1);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(y0, 240);
  EXPECT_EQ(x1, 640);
  EXPECT_EQ(y1, 720);
  g_DeviceWidth = savedWidth;
  g_DeviceHeight = savedHeight;
  g_ApplicationWidth = savedAppWidth;
  g_ApplicationHeight = savedAppHeight;
  g_KeepAspectRatio = savedKeep;
  g_bUsingAppSurface = savedUsing;
}

TEST_F(RoomDraw, LayersFromTheDeepestWithShadersAndTheirElements) {
  g_RoomDrawBackend.setShader = [](int shader) { Log().push_back("shader " + std::to_string(shader)); };
  g_RoomDrawBackend.resetShader = [] { Log().push_back("reset shader"); };
  g_RoomDrawBackend.force3DDepth = [](float d) { Log().push_back("forced " + Num(d)); };
  g_RoomDrawBackend.particleAutoDraw = [](int system) { Log().push_back("particles " + std::to_string(system)); };
  // A particle-system element standing for any element drawn by the layer walk.
  auto addElement = [&](CLayer* layer, int system) {
    CLayerParticleElement* e = CLayerManager::GetNewParticleElement();
    e->m_systemID = system;
    CLayerManager::AddElementToLayer(room, layer, e, true);
  };
  // Layers are added out of order. Drawing goes from the greatest depth, 100, to the smallest, 10,
  // and the invisible layer at 50 is skipped along with its instance.
  CLayer* front = CLayerManager::AddLayer(room, 10, "front");
  CLayer* back = CLayerManager::AddLayer(room, 100, "back");
  CLayer* hidden = CLayerManager::AddLayer(room, 50, "hidden");
  hidden->m_visible = false;
  // Shader 4 is set before this layer's elements are drawn and reset after them.
  back->m_shaderID = 4;
  addElement(back, 1);
  // The layer overload of AddInstance places this instance on the front layer; with sprite 0 and
  // the plain flag recomputed it logs as "plain".
  CInstance* onFront = room->AddInstance(0, 0, front, 0);
  onFront->i_spriteindex = 0;
  onFront->UpdatePlainDrawFlag();
  CInstance* onHidden = room->AddInstance(0, 0, hidden, 0);
  (void)onHidden;
  Log().clear();
  DrawRoomLayers(kRect);
  EXPECT_EQ(Log(), (std::vector<std::string>{"depth 100", "shader 4", "particles 1", "reset shader", "depth 10",
                                             "plain " + std::to_string(onFront->i_id), "flush"}));
  // A deactivated instance element ends its layer's walk; a forced depth is written directly.
  addElement(front, 2);
  onFront->SetDeactivated(true);
  room->UpdateActive();
  // While forced, force3DDepth receives 7 for each layer in place of the layer's own depth.
  CLayerManager::m_ForceDepth = true;
  CLayerManager::m_ForcedDepth = 7;
  Log().clear();
  DrawRoomLayers(kRect);
  CLayerManager::m_ForceDepth = false;
  EXPECT_EQ(Log(), (std::vector<std::string>{"forced 7", "shader 4", "particles 1", "reset shader", "forced 7",
                                             "flush"}));
}

}  // namespace
