// The view on the headless context: its context and sizes, the render size and its target, the frame
// bracket, the fallback without depth and stencil, and the full-resolution rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/display_state.h"
#include "gfx/render_target.h"
#include "host/gl_context.h"
#include "platform/steam_lifecycle.h"
#include "runner/load/game_flags.h"
#include "support/file_areas.h"
#include "support/gl_call_recorder.h"
#include "support/gl_readback.h"
#include "support/recording_console.h"
#include "view_fixture.h"

namespace {

// rfind(prefix, 0) == 0 matches only at position 0, so a message that holds the prefix later on is
// not counted.
size_t CountStartingWith(const RecordingConsole& console, const std::string& prefix) {
  size_t n = 0;
  for (const std::string& m : console.messages) n += m.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

// The view opens the fixture's shared context; the default framebuffer must report 8 alpha, 24
// depth and 8 stencil bits, and the window, client and device globals and the primary target all
// take the 800 x 600 size.
TEST_F(HeadlessViewTest, OpensTheContextWithDepthStencilAndAlphaAndKeepsTheSizes) {
  QJGLView& view = OpenView(800, 600);
  ASSERT_NE(view.getContext(), nullptr);
  EXPECT_TRUE(view.contextCreated());
  EXPECT_FALSE(view.supportsRetina());
  const FramebufferBits bits = DefaultFramebufferBits();
  EXPECT_EQ(bits.alpha, 8);
  EXPECT_EQ(bits.depth, 24);
  EXPECT_EQ(bits.stencil, 8);
  EXPECT_EQ(g_WindowWidth, 800);
  EXPECT_EQ(g_WindowHeight, 600);
  EXPECT_EQ(g_ClientWidth, 800);
  EXPECT_EQ(g_DeviceHeight, 600);
  ASSERT_NE(view.primaryRenderTarget(), nullptr);
  EXPECT_TRUE(view.primaryRenderTarget()->isOk());
  EXPECT_EQ(view.primaryRenderTarget()->width(), 800.0f);
  EXPECT_EQ(view.splash().tid, 0u) << "no splash.png anywhere";
}

// The recorder counts glGenFramebuffers calls through the epoxy entry: the second identical
// setRenderSize must find the size unchanged and neither build a framebuffer nor log.
TEST_F(HeadlessViewTest, ANewRenderSizeMakesOneTargetAndOneLogLine) {
  QJGLView& view = OpenView(800, 600);
  GLCallRecorder<&epoxy_glGenFramebuffers> framebuffers;
  ConsoleRecording console;
  view.setRenderSize(640, 480);
  view.setRenderSize(640, 480);
  EXPECT_EQ(framebuffers.Count(), 1u);
  EXPECT_EQ(CountStartingWith(console.debug, "!!!!########  rendersize="), 1u) << console.debug.All();
  // The size prints with six decimals, and the display size comes from g_DisplayWidth and
  // g_DisplayHeight as they stand, so the expected text is built from those globals.
  EXPECT_EQ(console.debug.All(), "!!!!########  rendersize=(640.000000,480.000000) - displayWidthHeight(" +
                                     std::to_string(g_DisplayWidth) + "," + std::to_string(g_DisplayHeight) +
                                     ")\n");
  EXPECT_EQ(view.renderWidth(), 640);
  ASSERT_NE(view.primaryRenderTarget(), nullptr);
  EXPECT_EQ(view.primaryRenderTarget()->width(), 640.0f);
  EXPECT_EQ(view.primaryRenderTarget()->height(), 480.0f);
}

TEST_F(HeadlessViewTest, TheFrameBracketClearsPreparesStateAndAlwaysPresents) {
  QJGLView& view = OpenView(320, 200);
  const int levels = countRenderBufferStack();
  for (bool flip : {true, false}) {
    SCOPED_TRACE(flip);
    const unsigned long long swaps = HostGL_SwapCount();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Green and alpha are masked off here; beginRender must clear through all four channels and
    // then restore this mask, which the green check below confirms.
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    view.reshape();
    view.beginRender(false);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 320);
    EXPECT_EQ(viewport[3], 200);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[1], GL_FALSE) << "the colour mask is put back";
    // The requested clear used all four channels: the red is gone.
    GLubyte pixel[4] = {9, 9, 9, 9};
    glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[3], 255);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // beginRender pushes one level onto the render buffer stack and endRender pops it; each pass
    // also adds exactly one swap, whether flip is true or false.
    EXPECT_EQ(countRenderBufferStack(), levels + 1);
    view.endRender(flip, 0, 0);
    EXPECT_EQ(countRenderBufferStack(), levels);
    EXPECT_EQ(HostGL_SwapCount(), swaps + 1) << "presented whatever flip says";
  }
}

TEST_F(HeadlessViewTest, TheTrackingFillRectKeepsTheTargetsAspectCentred) {
  QJGLView& view = OpenView(800, 600);
  // The view's aspect is 800 / 600 = 4/3. A 400 x 400 target (aspect 1) gets height 600, width 600
  // and x = (800 - 600) / 2 = 100; 1600 x 600 (aspect 8/3) gets width 800, height 800 / (8/3) =
  // 300 and y = (600 - 300) / 2 = 150; 1600 x 1200 matches the view and fills it.
  const struct {
    double w, h;
    QJGLView::Rect want;
  } cases[] = {{400, 400, {100, 0, 600, 600}},  // narrower than the view: full height
               {1600, 600, {0, 150, 800, 300}},  // wider: full width
               {1600, 1200, {0, 0, 800, 600}}};
  for (const auto& c : cases) {
    view.setRenderSize(c.w, c.h);
    const QJGLView::Rect r = view.getTrackingFillRect();
    // The target's aspect ratio is single precision.
    EXPECT_NEAR(r.x, c.want.x, 1e-3);
    EXPECT_NEAR(r.y, c.want.y, 1e-3);
    EXPECT_NEAR(r.width, c.want.width, 1e-3);
    EXPECT_NEAR(r.height, c.want.height, 1e-3);
  }
  view.setRenderSize(400, 400);
  // With window-size tracking on, the 400 x 400 target that gave x 100 and width 600 above now
  // spans the whole width, from x 0 to 800.
  view.setBTrackWindowSize(true);
  const QJGLView::Rect whole = view.getTrackingFillRect();
  EXPECT_DOUBLE_EQ(whole.x, 0);
  EXPECT_DOUBLE_EQ(whole.width, 800);
}

// An opener that fails, recording what it was asked for; with `succeedAt` it opens the headless context on
// that attempt.
struct Attempts {
  // Keeps every attempt's options in order, so a case can compare the first request (24, 8, 8)
  // with the fallback (0, 0, 8).
  static inline std::vector<HostGLOptions> asked;
  // Compared with asked.size() after the push, so attempts count from 1 and 0 never matches.
  static inline size_t succeedAt = 0;  // 0: never
  static bool Open(const HostGLOptions& options, std::string& error) {
    asked.push_back(options);
    // OpenShared ignores the options it is handed and opens its fixed format, so a success here
    // gives depth and stencil even on the fallback attempt.
    if (asked.size() == succeedAt) return HeadlessViewTest::OpenShared(options, error);
    error = "refused";
    return false;
  }
};

// Both attempts fail: the second drops depth and stencil but keeps alpha, getContext stays null
// while contextCreated still reports true, and two "Nil context detected" lines are logged.
TEST_F(HeadlessViewTest, WithoutAContextTheViewLogsAndReturnsAtOnce) {
  Attempts::asked.clear();
  Attempts::succeedAt = 0;
  GLViewOptions options = Options(320, 200);
  options.open = Attempts::Open;
  ConsoleRecording console;
  QJGLView view(options);
  ASSERT_EQ(Attempts::asked.size(), 2u);
  EXPECT_EQ(Attempts::asked[0].depthBits, 24);
  EXPECT_EQ(Attempts::asked[0].stencilBits, 8);
  EXPECT_EQ(Attempts::asked[0].alphaBits, 8);
  EXPECT_EQ(Attempts::asked[1].depthBits, 0) << "the fallback drops depth and stencil";
  EXPECT_EQ(Attempts::asked[1].stencilBits, 0);
  EXPECT_EQ(Attempts::asked[1].alphaBits, 8);
  EXPECT_EQ(view.getContext(), nullptr);
  EXPECT_TRUE(view.contextCreated());
  EXPECT_EQ(CountStartingWith(console.debug, "Nil context detected "), 2u);

  const unsigned long long swaps = HostGL_SwapCount();
  const int levels = countRenderBufferStack();
  view.setRenderSize(640, 480);
  view.beginRender(true);
  view.endRender(true, 640, 480);
  // setRenderSize, beginRender and endRender together add exactly one more line; none of them
  // builds a target, presents or changes the render buffer stack.
  EXPECT_EQ(CountStartingWith(console.debug, "Nil context detected "), 3u);
  EXPECT_EQ(view.primaryRenderTarget(), nullptr);
  EXPECT_EQ(HostGL_SwapCount(), swaps);
  EXPECT_EQ(countRenderBufferStack(), levels);
}

TEST_F(HeadlessViewTest, TheFallbackContextIsUsedWhenTheFirstFormatFails) {
  Attempts::asked.clear();
  Attempts::succeedAt = 2;
  GLViewOptions options = Options(64, 64);
  options.open = Attempts::Open;
  // Stored in view_ so that the fixture's CloseView checks pending GL errors and destroys the view
  // at teardown.
  view_ = std::make_unique<QJGLView>(options);
  ASSERT_EQ(Attempts::asked.size(), 2u);
  ASSERT_NE(view_->getContext(), nullptr);
  ASSERT_NE(view_->primaryRenderTarget(), nullptr);
  EXPECT_TRUE(view_->primaryRenderTarget()->isOk()) << "the target brings its own depth and stencil";
}

// A surface twice as dense as its points.
void DoubleDensity(int* w, int* h, int* pw, int* ph) {
  // 640 x 480 points over 1280 x 960 pixels: a density of 2.
  if (w != nullptr) *w = 640;
  if (h != nullptr) *h = 480;
  if (pw != nullptr) *pw = 1280;
  if (ph != nullptr) *ph = 960;
}

// Only the plist with QJMacUseRetina gives full resolution, with device and target at the 1280 x
// 960 pixel size and its QJMacSteamId of 480 arriving as -480; the other keeps 640 x 480 and
// leaves the id at 0.
TEST_F(HeadlessViewTest, FullResolutionOnlyWithTheBundleSwitchAndTheStoreIdPassedOn) {
  FileAreas areas;
  const std::string root = areas.root() + "/Meteorax.app";
  const struct {
    const char* plist;
    bool retina;
    int size;
  } cases[] = {{"<dict><key>QJMacUseRetina</key><true/><key>QJMacSteamId</key><integer>480</integer></dict>", true,
                1280},
               {"<dict><key>CFBundleName</key><string>Meteorax</string></dict>", false, 640}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plist);
    FileAreas::Write(root + "/Contents/Info.plist", c.plist);
    // The store state is cleared before each bundle loads, so the second case's expected 0 cannot
    // be left over from the first.
    g_SteamAppId = 0;
    Steam_ResetState();
    LoadBundle(root);
    g_backingScaleFactor = 2.0;  // the launch reads it from the window before the game sets its size
    QJGLView& view = OpenView(640, 480, DoubleDensity);
    EXPECT_EQ(view.supportsRetina(), c.retina);
    EXPECT_EQ(g_SteamAppId, c.retina ? -480 : 0) << "the store id goes to the store layer, negated";
    EXPECT_EQ(g_DeviceWidth, c.size);
    // size * 3 / 4 turns 1280 into 960 and 640 into 480, the 4:3 height of each case.
    EXPECT_EQ(g_DeviceHeight, c.size * 3 / 4);
    ASSERT_NE(view.primaryRenderTarget(), nullptr);
    EXPECT_EQ(view.primaryRenderTarget()->width(), static_cast<float>(c.size));
    EXPECT_EQ(view.primaryRenderTarget()->height(), static_cast<float>(c.size * 3 / 4));
    EXPECT_EQ(g_WindowWidth, 640) << "the window's own size stays in points";
    view.beginRender(false);
    EXPECT_EQ(g_ClientWidth, c.size) << "each frame stores the device size as the client size";
    view.endRender(true);

    // The launch sequence takes the scale from the view's surface.
    g_backingScaleFactor = 1.0;
    // The surface reports 1280 pixels for 640 points, so the launch sets the factor back to 2.0
    // over the 1.0 written just before, in both cases.
    ApplicationDidFinishLaunching(&view);
    EXPECT_EQ(g_backingScaleFactor, 2.0);
    // Closing inside the loop lets each pass build its view from its own bundle; the CloseView in
    // TearDown then finds view_ empty and does nothing.
    CloseView();
  }
  // Cleared on the way out so later cases do not see -480.
  g_SteamAppId = 0;
  Steam_ResetState();
}

}  // namespace
