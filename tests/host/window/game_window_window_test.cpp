// The game window on SDL under an X server (./test.sh runs it under xvfb-run): options, sizes, position,
// full screen, cursor balance, and the splash the state machine draws into an 800 x 600 window.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "draw/views_mouse.h"
#include "draw/window_host.h"
#include "draw/window_settings.h"
#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/graphics_display.h"
#include "gfx/render_region.h"
#include "host/app_launch.h"
#include "host/engine_host.h"
#include "host/game_window.h"
#include "host/gl_view.h"
#include "host/sdl_host.h"
#include "platform/platform_state.h"
#include "platform/window_handles.h"
#include "platform/window_size.h"
#include "runner/instance/instance_commands.h"
#include "runner/load/game_flags.h"
#include "runner/run/run_state.h"
#include "runner/startup.h"
#include "support/file_areas.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"
#include "support/png_file.h"
#include "support/recording_console.h"
#include "support/splash_picture.h"
#include "support/temp_directory.h"

namespace {

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    ResetLaunchState();
    g_CommandLineProcessed = true;
    saved_ = {g_InitialWidth, g_InitialHeight, g_InitialFlags};
  }
  void TearDown() override {
    ShowMouseCursor();
    g_InitialWidth = saved_.width;
    g_InitialHeight = saved_.height;
    g_InitialFlags = saved_.flags;
    g_NeedsResizeAfterFullScreen = wind_fullscreen = false;
    ResetLaunchState();
  }
  QJGLView& OpenWindow(int width, int height) {
    GLViewOptions options;
    options.width = width;
    options.height = height;
    view_ = std::make_unique<QJGLView>(options);
    EXPECT_NE(g_pHostWindow, nullptr);
    return *view_;
  }
  bool Resizable() const { return (SDL_GetWindowFlags(g_pHostWindow) & SDL_WINDOW_RESIZABLE) != 0; }
  // A resizable window for a game twice the screen's width and one and a half times its height, made at the
  // game's start: the screen's bounds and the game's size (0 x 0 when the screen could not be read).
  SDL_Rect CreateGameLargerThanTheScreen(int* gameWidth, int* gameHeight) {
    OpenWindow(640, 480);
    g_InitialFlags = kWindowResizable | kWindowShowCursor;
    SDL_Rect screen{0, 0, 0, 0};
    EXPECT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    *gameWidth = screen.w * 2;
    *gameHeight = screen.h * 3 / 2;
    CreateDesktopWindow(*gameWidth, *gameHeight);
    return screen;
  }

  std::unique_ptr<QJGLView> view_;
  struct {
    int32_t width, height;
    uint32_t flags;
  } saved_{};
};

TEST_F(GameWindowTest, SizePositionOptionsAndCursorBalance) {
  OpenWindow(640, 480);
  g_InitialFlags = 0;  // not resizable, no full-screen switching, cursor hidden
  setWindowOptions();
  EXPECT_TRUE(PassedInitialSetup);
  EXPECT_FALSE(Resizable());
  EXPECT_TRUE(g_CursorHidden);

  CreateDesktopWindow(800, 600);
  int w = 0, h = 0;
  SDL_GetWindowSize(g_pHostWindow, &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(g_WindowWidth, 800);
  EXPECT_EQ(g_WindowHeight, 600);
  EXPECT_EQ(GR_Window_Get_Region_Width(), 800);
  EXPECT_EQ(GR_Window_Get_Region_Height(), 600);
  EXPECT_EQ(view_->renderWidth(), 800);

  SetWindowPosition(0, 0);
  EXPECT_EQ(GetWindowX(), 0);
  EXPECT_EQ(GetWindowY(), 0);
  SetMousePosition(30, 40);
  SDL_PumpEvents();
  int mx = 0, my = 0;
  SDL_GetGlobalMouseState(&mx, &my);
  EXPECT_EQ(mx, 30) << "relative to the window at the screen's corner";
  EXPECT_EQ(my, 40);

  // Focus changes raise and clear the operating system's pause flag.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = SDL_GetWindowID(g_pHostWindow);
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_TRUE(HostWindow_HandleEvent(focus));
  EXPECT_TRUE(g_OSPauseEventRaised);
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  EXPECT_TRUE(HostWindow_HandleEvent(focus));
  EXPECT_FALSE(g_OSPauseEventRaised);

  safeToggleFullScreen();
  EXPECT_FALSE(HostWindow_IsFullScreen()) << "bit 0x80 clear: no switching";
  EXPECT_FALSE(wind_fullscreen);

  HideMouseCursor();
  HideMouseCursor();
  ShowMouseCursor();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "hide, hide, show leaves the cursor shown";
  EXPECT_FALSE(g_CursorHidden);

  g_InitialFlags = kWindowResizable | kWindowShowCursor;
  setWindowOptions();
  EXPECT_TRUE(Resizable());
  EXPECT_FALSE(g_CursorHidden);
}

// The window's size changes handled as the host's loop handles them (its other events are dropped: a move
// would start the vertical-blank counter's thread).
void HandleSizeChanges() {
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1)
    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) HostWindow_HandleEvent(e);
}

// A game larger than the screen gets a window fitted to it with the game's aspect ratio, which keeps the size
// it really got: it is centred by that size, on the screen, and a screenshot grabs that size. A resize by the
// player is the size a later size request compares with.
TEST_F(GameWindowTest, TheWindowsRealSizeIsTheOneCentredGrabbedAndCompared) {
  int gameWidth = 0, gameHeight = 0;
  const SDL_Rect screen = CreateGameLargerThanTheScreen(&gameWidth, &gameHeight);
  ASSERT_GT(gameWidth, 0);
  int w = 0, h = 0;
  SDL_GetWindowSize(g_pHostWindow, &w, &h);
  ASSERT_TRUE(w <= screen.w && h <= screen.h) << w << " x " << h;
  EXPECT_NEAR(static_cast<double>(w) / h, static_cast<double>(gameWidth) / gameHeight, 0.01);
  EXPECT_EQ(g_WindowWidth, w);
  EXPECT_EQ(g_WindowHeight, h);
  EXPECT_EQ(GR_Window_Get_Region_Width(), w) << "a screenshot grabs the window";
  EXPECT_EQ(GR_Window_Get_Region_Height(), h);
  EXPECT_EQ(GetWindowX(), screen.x + (screen.w - w) / 2) << "centred by the window's own size";
  EXPECT_EQ(GetWindowY(), screen.y + (screen.h - h) / 2);
  {
    // The screenshot of a frame filling the window: the window, all of it the frame.
    ASSERT_TRUE(HostGL_MakeCurrent());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1, 0, 0, 1);
    // A frame presented first: the driver takes the window's new size at a swap.
    for (int frame = 0; frame < 2; ++frame) {
      glViewport(0, 0, w, h);
      glClear(GL_COLOR_BUFFER_BIT);
      if (frame == 0) HostGL_Swap();
    }
    FileAreas areas;
    g_GraphicsInitialised = true;  // the grab reads the window as the renderer would
    const bool written = Command_ScreenShot("shot.png");
    g_GraphicsInitialised = false;
    ASSERT_TRUE(written);
    RgbaImage shot;
    ASSERT_TRUE(ReadPngFile(areas.save() + "shot.png", shot));
    EXPECT_EQ(shot.width, w);
    EXPECT_EQ(shot.height, h);
    EXPECT_EQ(shot.Pixel(shot.width - 1, shot.height - 1), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  }

  // A game that fits; the player makes its window smaller; the game asks for its own size again.
  CreateDesktopWindow(800, 600);
  SDL_SetWindowSize(g_pHostWindow, 500, 400);
  HandleSizeChanges();
  EXPECT_EQ(g_WindowWidth, 500);
  EXPECT_EQ(g_WindowHeight, 400);
  EXPECT_EQ(GR_Window_Get_Region_Width(), 500);
  SetWindowSize(800, 600);
  SDL_GetWindowSize(g_pHostWindow, &w, &h);
  EXPECT_EQ(w, 800) << "the request is for another size than the window has";
  EXPECT_EQ(h, 600);
  EXPECT_EQ(g_WindowWidth, 800);
}

// A game larger than the screen that asks for its own size every step, in the window fitted to the screen:
// the request is met already and changes nothing (no fit logged, no resize, the game's view area kept), as
// in a window of the game's size. Once the player resized the window, the same request applies, once.
TEST_F(GameWindowTest, ARequestTheFittedWindowAlreadyMetChangesNothing) {
  int gameWidth = 0, gameHeight = 0;
  CreateGameLargerThanTheScreen(&gameWidth, &gameHeight);
  ASSERT_GT(gameWidth, 0);
  int fittedWidth = 0, fittedHeight = 0;
  SDL_GetWindowSize(g_pHostWindow, &fittedWidth, &fittedHeight);
  ASSERT_LT(fittedWidth, gameWidth);
  const auto countFits = [](const ConsoleRecording& consoles) {
    const std::string all = consoles.debug.All();
    int fits = 0;
    for (size_t at = all.find("Setting content size"); at != std::string::npos;
         at = all.find("Setting content size", at + 1))
      ++fits;
    return fits;
  };
  GR_D3D_Set_View_Area(5.0f, 6.0f, 70.0f, 80.0f, 0.0f);  // the game's own, mid-step
  {
    ConsoleRecording consoles;
    for (int step = 0; step < 60; ++step) SetWindowSize(gameWidth, gameHeight);
    EXPECT_EQ(consoles.debug.All(), "") << "the request was applied again";
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(g_pHostWindow, &w, &h);
  EXPECT_EQ(w, fittedWidth);
  EXPECT_EQ(h, fittedHeight);
  EXPECT_EQ(g_WindowWidth, fittedWidth);
  EXPECT_EQ(g_ViewAreaX, 5.0f);
  EXPECT_EQ(g_ViewAreaW, 70.0f) << "the render region was set anew";

  // The player makes the window smaller: the next request fits it to the screen again, and the one after
  // that is met.
  SDL_SetWindowSize(g_pHostWindow, fittedWidth - 100, fittedHeight - 100);
  HandleSizeChanges();
  ASSERT_EQ(g_WindowWidth, fittedWidth - 100);
  {
    ConsoleRecording consoles;
    SetWindowSize(gameWidth, gameHeight);
    SetWindowSize(gameWidth, gameHeight);
    EXPECT_EQ(countFits(consoles), 1) << consoles.debug.All();
  }
  SDL_GetWindowSize(g_pHostWindow, &w, &h);
  EXPECT_EQ(w, fittedWidth);
  EXPECT_EQ(h, fittedHeight);

  // Another size, then the game's own again: each applies once.
  {
    ConsoleRecording consoles;
    for (int step = 0; step < 3; ++step) SetWindowSize(640, 400);
    for (int step = 0; step < 3; ++step) SetWindowSize(gameWidth, gameHeight);
    EXPECT_EQ(countFits(consoles), 2) << consoles.debug.All();
  }
  EXPECT_EQ(g_WindowWidth, fittedWidth);
}

TEST_F(GameWindowTest, FullScreenSwitchesBothWaysAndDefersASizeChange) {
  OpenWindow(640, 480);
  g_InitialFlags = kWindowFullScreenSwitch | kWindowShowCursor;
  CreateDesktopWindow(800, 600);
  {
    ConsoleRecording consoles;
    safeToggleFullScreen();
    EXPECT_TRUE(HostWindow_IsFullScreen());
    EXPECT_TRUE(wind_fullscreen);
    EXPECT_FALSE(g_TransitioningToFullScreen);
    SetWindowSize(700, 500);
    EXPECT_TRUE(g_NeedsResizeAfterFullScreen);
    EXPECT_NE(consoles.debug.All().find("windowDidEnterFullScreen\n"), std::string::npos);
    EXPECT_NE(consoles.debug.All().find("Setting needs resize flag in setwindowsize\n"), std::string::npos);
  }
  ConsoleRecording consoles;
  safeToggleFullScreen();
  EXPECT_FALSE(HostWindow_IsFullScreen());
  EXPECT_FALSE(wind_fullscreen);
  EXPECT_NE(consoles.debug.All().find("Call to updateRoomSize as we exited full screen\n"),
            std::string::npos);
  int w = 0, h = 0;
  SDL_GetWindowSize(g_pHostWindow, &w, &h);
  EXPECT_EQ(w, 700) << "the size asked for in full screen applies once it is left";
  EXPECT_EQ(h, 500);

  // In full screen the window has the screen's size; a request for that size is for the size after full
  // screen, and applies once it is left. Asked again in full screen, it changes nothing.
  SDL_Rect screen{0, 0, 0, 0};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
  safeToggleFullScreen();
  ASSERT_TRUE(HostWindow_IsFullScreen());
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.windowID = SDL_GetWindowID(g_pHostWindow);
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  HostWindow_HandleEvent(resized);
  ASSERT_EQ(g_WindowWidth, screen.w) << "the window's size in full screen";
  g_NeedsResizeAfterFullScreen = false;
  SetWindowSize(screen.w, screen.h);
  EXPECT_TRUE(g_NeedsResizeAfterFullScreen) << "a request for the screen's size was dropped";
  {
    ConsoleRecording again;
    SetWindowSize(screen.w, screen.h);
    EXPECT_EQ(again.debug.All(), "");
  }
  safeToggleFullScreen();
  ASSERT_FALSE(HostWindow_IsFullScreen());
  SDL_GetWindowSize(g_pHostWindow, &w, &h);
  EXPECT_EQ(w, screen.w) << "the screen's size, asked for in full screen, applies once it is left";
  EXPECT_EQ(h, screen.h);

  // A graphics reset puts the window back to what wind_fullscreen says.
  wind_fullscreen = true;
  GraphicsResetM();
  EXPECT_TRUE(HostWindow_IsFullScreen());
  SDL_SetWindowFullscreen(g_pHostWindow, 0);
}

TEST_F(GameWindowTest, TheWindowLayersOperationsReachTheSdlWindow) {
  OpenWindow(640, 480);
  g_InitialFlags = kWindowShowCursor;
  CreateDesktopWindow(640, 480);
  const HostHooks savedHooks = g_HostHooks;
  const GraphicsHostHooks savedGraphicsHooks = g_GraphicsHostHooks;
  HostWindow_InstallHooks();

  GR_Window_Set_Size(0, 600);
  GR_Window_Set_Size(720, 400);
  int w = 0, h = 0;
  SDL_GetWindowSize(g_pHostWindow, &w, &h);
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(GR_Window_Get_Region_Width(), 720);
  EXPECT_EQ(GR_Window_Get_Region_Height(), 400);
  SDL_PumpEvents();
  EXPECT_EQ(GR_Window_Get_Width(), GetBrowserWidthM());

  GR_Window_Set_Position(40, 30);
  EXPECT_EQ(GR_Window_Get_X(), 40);
  EXPECT_EQ(GR_Window_Get_Y(), 30);
  GR_Window_Center();
  EXPECT_EQ(GR_Window_Get_X(), (1024 - 720) / 2);
  EXPECT_EQ(GR_Window_Get_Y(), (768 - 400) / 2);

  GR_Window_Set_Caption("\"Meteorax\"");
  EXPECT_STREQ(GR_Window_Get_Caption(), "\"Meteorax\"");
  EXPECT_STREQ(SDL_GetWindowTitle(g_pHostWindow), "Meteorax");

  GR_Window_Set_Cursor(-5);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  GR_Window_Set_Cursor(0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

  GR_Window_Set_Position(0, 0);
  GR_Window_Mouse_Set(25, 35);
  SDL_PumpEvents();
  int mx = 0, my = 0;
  SDL_GetMouseState(&mx, &my);
  EXPECT_EQ(mx, 25);
  EXPECT_EQ(my, 35);

  // Xvfb's one 1024 x 768 screen.
  double* rects = nullptr;
  ASSERT_EQ(GR_Display_Get_Visible_Rects(0, 0, 10, 10, &rects), 1);
  const double expected[8] = {0, 0, 10, 10, 0, 0, 1024, 768};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(rects[i], expected[i]) << i;
  delete[] rects;

  g_WindowHost = WindowHost_Defaults();
  g_HostHooks = savedHooks;
  g_GraphicsHostHooks = savedGraphicsHooks;
  Window_Caption_Set(nullptr);
}

// The view's surface read back before each splash presentation of state 7.
class ReadingSurface : public ViewSurface {
 public:
  ReadingSurface(QJGLView& view, EngineHost*& host) : ViewSurface(view), host_(host) {}
  void endRender(bool flip, int width, int height) override {
    if (host_ != nullptr && host_->engineState == kStateSplash && image.width == 0)
      image = ReadFramebufferRgba(0, 0, 0, 800, 600);
    ViewSurface::endRender(flip, width, height);
  }
  RgbaImage image;

 private:
  EngineHost*& host_;
};

TEST_F(GameWindowTest, TheSplashOfStateSevenFillsTheWindowsWidth) {
  QJGLView& view = OpenWindow(800, 600);
  TempDirectory dir;
  view.setSplashFile(WriteSplashPicture(dir, 1024, 512).c_str());
  static double now = 0;
  EngineHost* hostPointer = nullptr;
  ReadingSurface surface(view, hostPointer);
  EngineHost host({[] {}, [] {}, [] { return 60; }, [] {}}, surface, [] { return now; });
  hostPointer = &host;
  host.enterState(kStateEngineStartup);
  for (int i = 0; i < 100 && host.engineState != kStateSplashHold; ++i, now += 0.05) host.timerFunc();
  ASSERT_EQ(surface.image.width, 800);
  EXPECT_TRUE(MatchesGolden(surface.image, "splash_wide_gl2"));
  EXPECT_NE(SDL_GetWindowFlags(g_pHostWindow) & SDL_WINDOW_SHOWN, 0u);
}

}  // namespace
