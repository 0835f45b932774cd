// One whole frame of the room, recorded through the drawing back end: the application surface, the views
// and their display scale, the pre- and post-draw events, the GUI pass, the cursor, the unbalanced
// surface stack, and which layers a draw event treats.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "draw/window_views.h"
#include "gfx/application_surface.h"
#include "gfx/display_state.h"
#include "gfx/full_screen.h"
#include "gfx/graphics_state.h"
#include "gfx/render_region.h"
#include "gfx/render_setters.h"
#include "input/mouse_position.h"
#include "room/gui_layer.h"
#include "room/layer.h"
#include "room/layer_manager.h"
#include "room/room_cameras.h"
#include "room/room_draw.h"
#include "room/room_draw_frame.h"
#include "runner/object/object_lists.h"
#include "runner/run/run_state.h"
#include "draw_recorder.h"
#include "room_fixture.h"
#include "support/compiled_events.h"
#include "support/error_capture.h"

namespace {

// The drawing region as (width, height).
std::pair<int, int> Region() {
  int w = 0, h = 0;
  // GR_D3D_Get_Region fills the width and height through its reference arguments.
  GR_D3D_Get_Region(w, h);
  return {w, h};
}

// The application surface id the tests start with. It names no surface, and it is also the value
// the id is set back to once the surface is freed.
constexpr int32_t kNoSurface = static_cast<int32_t>(0xFEEEDEADu);

// Fixture for whole frames on a 1024 x 768 device with a 640 x 480 application surface. Each
// global it changes is kept first and restored at teardown.
class RoomDrawFrame : public RoomWorld {
 protected:
  void SetUp() override {
    RoomWorld::SetUp();
    compiled.Install();  // the shared reset dropped the compiled-code table the member installed
    // Each braced list must have one element type, so the kept globals are split across three
    // loops by type.
    for (auto* v : {&g_DeviceWidth, &g_DeviceHeight, &g_ApplicationWidth, &g_ApplicationHeight, &g_ApplicationSurface,
                    &g_OldApplicationWidth, &g_OldApplicationHeight, &g_NewApplicationWidth, &g_NewApplicationHeight,
                    &Current_View, &Cursor_Sprite, &Cursor_Subimage, &g_MousePosX[0], &g_MousePosY[0],
                    &g_RenderTargetActive, &g_Display_x1, &g_Display_x2, &g_Display_y1, &g_Display_y2,
                    &g_WindowClientX, &g_WindowClientY})
      Keep(*v);
    for (auto* v : {&g_AppSurfaceEnabled, &g_bUsingAppSurface, &g_NewApplicationSize, &g_Application_Surface_Autodraw,
                    &g_KeepAspectRatio, &GR_3DMode, &set_perspective, &Draw_Automatic})
      Keep(*v);
    for (auto* v : {&g_DisplayScaleX, &g_DisplayScaleY}) Keep(*v);
    draw_recorder::Install();
    g_DeviceWidth = 1024;
    g_DeviceHeight = 768;
    g_ApplicationWidth = 640;
    g_ApplicationHeight = 480;
    // This id names no surface, so the first frame must create the application surface.
    g_ApplicationSurface = kNoSurface;
    g_AppSurfaceEnabled = g_bUsingAppSurface = g_Application_Surface_Autodraw = true;
    g_NewApplicationSize = g_KeepAspectRatio = GR_3DMode = set_perspective = false;
    Current_View = 0;
    Cursor_Sprite = -1;
    Cursor_Subimage = 0;
    // The value that makes the GUI projection's height -768 instead of +768.
    g_RenderTargetActive = 1;
    GUI_Layer_Reset();
    room = NewRoom();
    Run_Room = room;
    room->m_showColor = false;
    object = Object(0);
  }
  void TearDown() override {
    // Restores in reverse order, so a variable kept twice ends on the value it had first.
    for (auto it = restore_.rbegin(); it != restore_.rend(); ++it) (*it)();
    RoomDrawBackend_Reset();
    GUI_Layer_Reset();
    for (int i = 0; i < WINDOW_VIEW_COUNT; ++i) GR_Window_View_UnDefine(i);
    // The draw routines change the region.
    GR_D3D_Set_Region(640, 480);  // the initial region
    g_CM.Clean();
    CameraCache_Clear();
    g_DefaultCameraID = -1;
    FINALIZE_Object_Lists();
    RoomWorld::TearDown();
  }
  template <typename T>
  void Keep(T& var) {
    // Captures the variable by reference and its value at the moment Keep is called.
    restore_.push_back([&var, value = var] { var = value; });
  }

  // A visible instance of `object` in the room, at depth 0.
  CInstance* Instance() {
    CInstance* inst = room->AddInstance(0, 0, 0, object->m_ID);
    // Without the visible flag the instance takes no part in the draw events.
    inst->m_InstFlags |= INSTANCE_FLAG_VISIBLE;
    return inst;
  }
  // The object runs code `code` for draw event `number`, calling `hook`.
  void OnDraw(int number, int code, CompiledEvents::Hook hook = nullptr) {
    object->SetEvent(8, number, CompiledEvents::Event(code, object->m_ID));
    CreateList(8, 77);  // the per-event lists follow the handlers, as the runtime keeps them
    // Stores the hook for this code, so calling without one clears a hook left from earlier.
    CompiledEvents::Hooks()[code] = std::move(hook);
  }
  CViewTW* View(int i, int x, int y, int w, int h) {
    // Views count only while the room's view switch is on.
    room->m_enableViews = true;
    return ShowView(room, i, x, y, w, h);
  }
  // The recorded lines without the matrices.
  static std::vector<std::string> Drawing() {
    std::vector<std::string> lines;
    for (const std::string& line : draw_recorder::Lines())
      if (line.rfind("matrix", 0) != 0) lines.push_back(line);
    return lines;
  }
  static bool Has(const std::string& line) {
    const auto& lines = draw_recorder::Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static std::string MatrixLine(int which, const qjMatrix& m) {
    std::string line = "matrix " + draw_recorder::Num(which);
    // Writes all 16 elements, in the same format the recorder uses for matrix lines.
    for (float v : m.m) line += " " + draw_recorder::Num(v);
    return line;
  }

  CompiledEvents compiled;
  CRoom* room = nullptr;
  CObjectTW* object = nullptr;

 private:
  std::vector<std::function<void()>> restore_;
};

// The union of the ports is 320 x 240, drawn onto the 640 x 480 surface, so each port doubles. The
// first port becomes viewport 0 0 640 480 and the second, at (160, 120), becomes 320 240 320 240.
// Both views draw the same room sequence onto surface 10. After that the target is reset, the
// window is cleared and the surface is drawn over the whole 1024 x 768 device between saved and
// restored states.
TEST_F(RoomDrawFrame, AFrameWithTwoViewsRunsItsStepsInOrder) {
  CViewTW* first = View(0, 0, 0, 320, 240);
  first->xview = 10;
  first->yview = 20;
  first->wview = 320;
  first->hview = 240;
  CViewTW* second = View(1, 160, 120, 160, 120);
  second->wview = 160;
  second->hview = 120;
  Draw_Room();
  const std::vector<std::string> room = {"depth 12000", "flush", "depth -12000", "depth -13000"};
  std::vector<std::string> expected = {"surface create 640 480", "viewport 0 0 1024 768", "view area 0 0 1024 768 0",
                                       "target 0 10", "viewport 0 0 640 480", "view area 10 20 320 240 0"};
  expected.insert(expected.end(), room.begin(), room.end());
  expected.insert(expected.end(), {"viewport 320 240 320 240", "view area 0 0 160 120 0"});
  expected.insert(expected.end(), room.begin(), room.end());
  expected.insert(expected.end(),
                  {"flush", "reset target", "viewport 0 0 1024 768", "view area 0 0 1024 768 0", "clear window",
                   "flush", "save states", "state 8 0", "state 1 0", "state 21 0", "state 13 0", "state 12 0",
                   "state 5 0", "state 25 0", "draw surface 10 0 0 1024 768", "flush", "restore states",
                   "resend states", "3d mode 0", "depth 0",
                   "viewport 0 0 1024 768", "3d mode 0"});
  EXPECT_EQ(Drawing(), expected);
  // The created surface id is kept, and the current view is back at 0 after the frame.
  EXPECT_EQ(g_ApplicationSurface, 10);
  EXPECT_EQ(Current_View, 0);
}

// Two draw-event 72 calls (one per view) each see scale 2, even though the first hook set it to 5,
// so the scale is set again for every view. The one event-77 call sees 1. The frame ends with the
// scale at 2.
TEST_F(RoomDrawFrame, PortsScaleToTheApplicationSurfaceAndEachViewKeepsTheScale) {
  View(0, 0, 0, 320, 240);
  View(1, 160, 120, 160, 120);  // inside the first port: the union stays 320 x 240
  std::vector<float> scales;
  Instance();
  OnDraw(72, 1, [&](CInstance*, CInstance*) {
    scales.insert(scales.end(), {g_DisplayScaleX, g_DisplayScaleY});
    g_DisplayScaleX = g_DisplayScaleY = 5.0f;  // the game's drawing changes it
  });
  OnDraw(77, 2, [&](CInstance*, CInstance*) { scales.insert(scales.end(), {g_DisplayScaleX, g_DisplayScaleY}); });
  Draw_Room();
  EXPECT_EQ(scales, (std::vector<float>{2, 2, 2, 2, 1, 1}));
  EXPECT_TRUE(Has("viewport 0 0 640 480"));
  EXPECT_TRUE(Has("viewport 320 240 320 240"));
  EXPECT_EQ(g_DisplayScaleX, 2.0f);
  EXPECT_EQ(g_DisplayScaleY, 2.0f);
}

TEST_F(RoomDrawFrame, TheApplicationSurfaceFollowsItsSwitchesAndSize) {
  // Like the recorder's own creator, but it also logs whether the application-surface flag is set
  // during creation.
  g_RoomDrawBackend.surfaceCreate = [](int w, int h) {
    draw_recorder::Log("surface create", w, h, g_creatingApplicationSurface ? 1 : 0);
    draw_recorder::S().surfaces.push_back(10);
    draw_recorder::S().sizes[10] = {w, h};
    return 10;
  };
  // Made at the application size, the region following it; kept while it exists.
  Draw_Room();
  EXPECT_EQ(draw_recorder::Lines().front(), "surface create 640 480 1");
  EXPECT_FALSE(g_creatingApplicationSurface);
  EXPECT_EQ(g_ApplicationSurface, 10);
  EXPECT_EQ(Region().first, 640);
  EXPECT_EQ(Region().second, 480);
  draw_recorder::Lines().clear();
  Draw_Room();
  EXPECT_FALSE(Has("surface create 640 480 1"));
  // A pending size resizes it once.
  g_NewApplicationSize = true;
  g_NewApplicationWidth = 800;
  g_NewApplicationHeight = 600;
  draw_recorder::Lines().clear();
  Draw_Room();
  EXPECT_EQ(draw_recorder::Lines().front(), "surface resize 10 800 600");
  EXPECT_FALSE(g_NewApplicationSize);
  EXPECT_EQ(g_ApplicationWidth, 800);
  // Off: the window's size, the surface freed.
  g_OldApplicationWidth = 800;
  g_OldApplicationHeight = 600;
  g_AppSurfaceEnabled = false;
  draw_recorder::Lines().clear();
  Draw_Room();
  EXPECT_EQ(draw_recorder::Lines().front(), "surface free 10");
  EXPECT_EQ(g_ApplicationSurface, kNoSurface);
  EXPECT_EQ(g_ApplicationWidth, 1024);
  EXPECT_EQ(g_ApplicationHeight, 768);
  EXPECT_FALSE(g_bUsingAppSurface);
  EXPECT_FALSE(Has("target 0 10"));
  EXPECT_FALSE(Has("draw surface 10 0 0 1024 768"));
  // On again: the size it had, a new surface.
  g_AppSurfaceEnabled = true;
  draw_recorder::Lines().clear();
  Draw_Room();
  EXPECT_EQ(draw_recorder::Lines().front(), "surface create 800 600 1");
  EXPECT_TRUE(g_bUsingAppSurface);
  // An id that names no surface any more is replaced too.
  draw_recorder::S().surfaces.clear();
  draw_recorder::Lines().clear();
  Draw_Room();
  EXPECT_EQ(draw_recorder::Lines().front(), "surface create 800 600 1");
}

TEST_F(RoomDrawFrame, PreDrawClearsJustBeforeTheFirstEventElseAfterTheViews) {
  struct Case {
    const char* what;
    bool event;
    bool clearFlag;
    bool appSurface;
    std::vector<std::string> expected;  // the clears and pre-draw events in order
  };
  // In the first case the window is cleared just before the pre-draw event. In the second case,
  // with no event to run, it is cleared after the views, that is after the target reset. Turning
  // off the room's clear flag or the application surface gives no clear at all.
  const Case cases[] = {
      {"an event runs", true, true, true, {"clear window", "pre-draw"}},
      {"no event: after the views", false, true, true, {"reset target", "clear window"}},
      {"the room does not clear", true, false, true, {"pre-draw"}},
      {"no application surface", true, true, false, {"pre-draw"}},
  };
  OnDraw(76, 1, [](CInstance*, CInstance*) { draw_recorder::Lines().push_back("pre-draw"); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    room->m_clearDisplayBuffer = c.clearFlag;
    g_AppSurfaceEnabled = c.appSurface;
    CInstance* inst = c.event ? Instance() : nullptr;
    draw_recorder::Lines().clear();
    Draw_Room();
    std::vector<std::string> seen;
    for (const std::string& line : draw_recorder::Lines())
      if (line == "clear window" || line == "pre-draw" || (line == "reset target" && !c.event)) seen.push_back(line);
    EXPECT_EQ(seen, c.expected);
    // Removes the case's instance so the next case starts without one.
    if (inst != nullptr) room->DeleteInstance(inst);
  }
}

TEST_F(RoomDrawFrame, AnUnbalancedSurfaceStackEndsTheFrameButRestoresTheModes) {
  View(3, 0, 0, 320, 240);
  Instance();
  // Sets a surface target and never resets it, leaving the surface stack unbalanced.
  OnDraw(77, 1, [](CInstance*, CInstance*) { g_RoomDrawBackend.surfaceSetTarget(0, 99); });
  OnDraw(64, 2);
  Cursor_Sprite = 0;
  GR_3DMode = true;
  set_perspective = true;
  const std::string out = CaptureErrorOutput([] { Draw_Room(); });
  EXPECT_TRUE(IsLoggedReport(out, "Unbalanced surface stack. You MUST use surface_reset_target() for each set."))
      << out;
  // After the report the frame stops: event code 2, the surface draw, the cursor and the 3D-mode
  // switch all stay out. The 3D and perspective flags keep their values, and the current view is
  // back at 0.
  EXPECT_FALSE(std::any_of(draw_recorder::Lines().begin(), draw_recorder::Lines().end(), [](const std::string& l) {
    return l.rfind("draw surface", 0) == 0 || l.rfind("sprite frame", 0) == 0 || l.rfind("3d mode", 0) == 0;
  }));
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{1}));
  EXPECT_TRUE(GR_3DMode);
  EXPECT_TRUE(set_perspective);
  EXPECT_EQ(Current_View, 0);

  // Once the game resets its target the next frame is whole again.
  g_RoomDrawBackend.surfaceResetTarget();
  CompiledEvents::Hooks()[1] = nullptr;
  CompiledEvents::Calls().clear();
  draw_recorder::Lines().clear();
  EXPECT_EQ(CaptureErrorOutput([] { Draw_Room(); }), "");
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(Has("draw surface 10 0 0 1024 768"));
  EXPECT_TRUE(Has("sprite frame 0 0 0 1 1 0 00FFFFFF 1 nocull"));
}

TEST_F(RoomDrawFrame, TheGuiEventsRunInTheGuiZoneOverTheGuiRectangle) {
  struct Seen {
    int number;
    bool inZone;
    tagQJRECT rect;
  };
  // Static so the hooks, lambdas without captures, can reach it.
  static std::vector<Seen> seen;
  seen.clear();
  Instance();
  for (int code : {1, 2, 3})
    OnDraw((std::vector<int>{74, 64, 75})[code - 1], code, [](CInstance*, CInstance*) {
      seen.push_back({Current_Event_Number, g_InGUI_Zone, g_roomExtents});
    });
  struct Case {
    const char* what;
    float xoffset;
    tagQJRECT rect;
  };
  // The GUI rectangle is the device size over the GUI scale: 1024 / 2 = 512 and 768 / 2 = 384. An
  // x offset of 100 shifts it left by 100 / 2 = 50, giving -50 to 462. The unset value gives the
  // same as offset 0.
  const Case cases[] = {{"offset unset reads as 0", GUI_OFFSET_UNSET, {0, 0, 512, 384}},
                        {"offset 100", 100.0f, {-50, 0, 462, 384}}};
  // With maximise on, the GUI is scaled by the GUI scales 2 and 2 instead of keeping its own size.
  g_GUI_Maximise = true;
  g_GUI_X_Scale = g_GUI_Y_Scale = 2.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    g_GUI_Xoffset = c.xoffset;
    Draw_Room();
    ASSERT_EQ(seen.size(), 3u);
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].number, (std::vector<int>{74, 64, 75})[i]);
      EXPECT_TRUE(seen[i].inZone);
      EXPECT_EQ(std::vector<int>({seen[i].rect.left, seen[i].rect.top, seen[i].rect.right, seen[i].rect.bottom}),
                std::vector<int>({c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}));
    }
    // The GUI-zone flag is cleared again once the GUI events end.
    EXPECT_FALSE(g_InGUI_Zone);
  }
  // The view is the GUI-to-screen transform, the projection the window's (flipped while a surface is the
  // target).
  EXPECT_TRUE(Has(MatrixLine(0, qjMatrix{{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 100 - 512, -384, 1, 1}})));
  for (int target : {1, -1}) {
    g_RenderTargetActive = target;
    draw_recorder::Lines().clear();
    SetGuiView();
    qjMatrix projection;
    qjMatrix::OrthoLH(projection, 1024.0f, -768.0f * static_cast<float>(target), 1.0f, 32000.0f);
    EXPECT_EQ(draw_recorder::Lines()[1], MatrixLine(1, projection));
  }
}

TEST_F(RoomDrawFrame, TheCursorSpriteIsDrawnAtTheMouseInWindowSpace) {
  // Switching modes clears the perspective flag, as the renderer does. Both flags being true after
  // the frame shows that the frame puts them back.
  g_RoomDrawBackend.set3DMode = [](bool on) {
    draw_recorder::Log("3d mode", on ? 1 : 0);
    set_perspective = false;  // as switching the mode does in the renderer
  };
  GR_3DMode = true;
  set_perspective = true;
  Cursor_Sprite = 2;
  Cursor_Subimage = 3;
  g_MousePosX[0] = 100;
  g_MousePosY[0] = 50;
  Draw_Room();
  const std::vector<std::string>& lines = draw_recorder::Lines();
  ASSERT_GE(lines.size(), 3u);
  // The cursor is drawn last: an untransformed view moved by half the device size, (-512, -384),
  // and pushed to z 16000. Then frame 3 is drawn at the mouse (100, 50), and 3D mode is switched
  // back on.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"matrix 0 1 0 0 0 0 1 0 0 0 0 1 0 -512 -384 16000 1",
                                      "sprite frame 3 100 50 1 1 0 00FFFFFF 1 nocull", "3d mode 1"}));
  EXPECT_TRUE(GR_3DMode);
  EXPECT_TRUE(set_perspective);
  // No cursor sprite: nothing drawn.
  Cursor_Sprite = -1;
  draw_recorder::Lines().clear();
  Draw_Room();
  // `lines` refers to the recorder's live list, so this checks the second frame.
  EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("sprite", 0) == 0; }));
}

TEST_F(RoomDrawFrame, WithoutViewsTheWholeRoomIsDrawnOnce) {
  room->m_width = 300;
  room->m_height = 200;
  // Runs once with the legacy model and once with the layer model.
  for (bool vorn : {false, true}) {
    SCOPED_TRACE(vorn ? "layer model" : "legacy");
    g_isVorn = vorn;
    if (vorn) CreateDefaultCamera();
    // Starting from view 5, the draw event must still see view 0.
    Current_View = 5;
    int viewSeen = -1;
    Instance();
    OnDraw(72, 1, [&](CInstance*, CInstance*) { viewSeen = Current_View; });
    CreateList(8, 77);
    draw_recorder::Lines().clear();
    Draw_Room();
    EXPECT_EQ(viewSeen, 0);
    const auto& lines = draw_recorder::Lines();
    const auto viewport = std::find(lines.begin(), lines.end(), "viewport 0 0 640 480");
    ASSERT_NE(viewport, lines.end());
    // The whole room goes to the full 640 x 480 surface right after a flush.
    EXPECT_EQ(*(viewport - 1), "flush");
    if (vorn) {
      const CCamera* camera = g_CM.GetActiveCamera();
      ASSERT_NE(camera, nullptr);
      EXPECT_EQ(camera->GetID(), g_DefaultCameraID);
      // In the layer model the room is drawn through the default camera, set to the room's 300 x
      // 200 at angle 0, instead of through a view-area line.
      EXPECT_EQ(std::vector<float>({camera->GetViewX(), camera->GetViewY(), camera->GetViewWidth(),
                                    camera->GetViewHeight(), camera->GetViewAngle()}),
                std::vector<float>({0, 0, 300, 200, 0}));
      EXPECT_FALSE(Has("view area 0 0 300 200 0"));
    } else {
      EXPECT_EQ(*(viewport + 1), "view area 0 0 300 200 0");
    }
  }
}

TEST_F(RoomDrawFrame, ALayeredDrawEventTreatsOnlyTheLayersItCanReach) {
  g_isVorn = true;
  CLayer* near = CLayerManager::AddLayer(room, 10, "near");
  CLayer* middle = CLayerManager::AddLayer(room, 20, "middle");
  CLayer* far = CLayerManager::AddLayer(room, 30, "far");
  near->m_shaderID = 1;
  middle->m_shaderID = 2;
  far->m_shaderID = 3;
  OnDraw(64, 1);
  CObjectTW* idle = Object(1);  // has draw end but no instance
  idle->SetEvent(8, 73, CompiledEvents::Event(2, 1));
  CreateList(8, 77);
  const tagQJRECT rect{0, 0, 640, 480};
  auto run = [&](int number) {
    draw_recorder::Lines().clear();
    CompiledEvents::Calls().clear();
    ExecuteDrawEvent(rect, 8, number);
    return draw_recorder::Lines();
  };
  // Layers are treated from the deepest to the nearest: 30, then 20, then 10.
  const std::vector<std::string> everyLayer = {"shader 3", "reset shader", "shader 2", "reset shader", "shader 1",
                                               "reset shader"};

  CInstance* only = room->AddInstance(0, 0, middle, 0);
  // With one instance only its own layer is treated, and the event runs once.
  EXPECT_EQ(run(64), (std::vector<std::string>{"shader 2", "reset shader"})) << "one object, one instance";
  EXPECT_EQ(CompiledEvents::Calls().size(), 1u);
  EXPECT_TRUE(run(72).empty()) << "no object has the event";
  EXPECT_TRUE(run(73).empty()) << "the object with the event has no instance";
  middle->m_visible = false;
  // A hidden layer is skipped together with its instance, so nothing is treated.
  EXPECT_TRUE(run(64).empty()) << "the instance's layer is hidden";
  middle->m_visible = true;

  CInstance* script = new CInstance(0.0f, 0.0f, 0, -1, false);
  CLayerManager::m_pScriptInstance = script;
  // While a layer script instance is set, every layer is treated.
  EXPECT_EQ(run(64), everyLayer) << "a layer script instance exists";
  CLayerManager::m_pScriptInstance = nullptr;
  delete script;

  room->AddInstance(0, 0, far, 0);
  // With a second instance, on far, every layer is treated (near, which has no instance,
  // included), and the event runs twice.
  EXPECT_EQ(run(64), everyLayer) << "two instances";
  EXPECT_EQ(CompiledEvents::Calls().size(), 2u);
  (void)only;
}

}  // namespace
