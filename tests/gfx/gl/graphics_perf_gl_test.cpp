// The performance overlay: timing blocks and statistics, the chart, taps and the menu, text in the debug
// font, the drawing state it saves and restores, and the whole overlay against a golden picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "batch_gl_fixture.h"
#include "core/memory_manager.h"
#include "core/timing.h"
#include "datafile/chunks.h"
#include "gfx/graphics_perf.h"
#include "gfx/rom_disk.h"
#include "gfx/shader_program.h"
#include "gfx/text.h"
#include "resource/game_options.h"
#include "room/room.h"
#include "runner/load/game_file.h"
#include "runner/load/game_load.h"
#include "runner/run/run_state.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"
#include "support/loader_world.h"

namespace {

// A fake clock in microseconds, the mouse position, the release flag and a count of audio-view
// calls. The hooks installed in SetUp read these, so tests drive time and input directly.
int64_t g_now = 0;
int g_mouseX = 0, g_mouseY = 0;
bool g_released = false;
int g_audioViews = 0;

// GeneralFontTable has four bytes per character from kGeneralFontFirst. Byte 2 is taken as the
// glyph's advance. The Print test also uses byte 0 as u over 256, byte 1 as v over 128 and byte 3
// as the height.
int Advance(char c) { return GeneralFontTable[(c - kGeneralFontFirst) * 4 + 2]; }

class PerfGL : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    PrepareShapeDrawing();
    g_pDebugFont = nullptr;
    // The perf clock returns g_now. The hooks report the mouse from g_mouseX and g_mouseY, the
    // release from g_released, and count audio views; the fourth hook is left null.
    g_PerfClock = [] { return g_now; };
    g_GraphicsPerfHooks = {[](int* x, int* y) {
                             *x = g_mouseX;
                             *y = g_mouseY;
                           },
                           [] { return g_released; }, [] { ++g_audioViews; }, nullptr};
    // The clock starts at 1000, so the frame's "Total" block opens at 1000.
    g_now = 1000;
    g_mouseX = g_mouseY = 0;
    g_released = false;
    g_audioViews = 0;
    // The window region is set to the test drawable, so the tap grid and the chart scale against
    // 256 x 256.
    wind_regionwidth = kGLTestWidth;
    wind_regionheight = kGLTestHeight;
    Run_Room = nullptr;
    Run_Paused = false;
    GraphicsPerf::ms_DisplayFlags = 0;
    GraphicsPerf::ms_frameCount = 0;
    GraphicsPerf::ms_TimingOverflow = 0;
    // The integer extremes mark the minimum and maximum as never set. The average of 30 is the
    // value Quit prints when nothing was measured.
    GraphicsPerf::ms_minFPS = 2147483647;
    GraphicsPerf::ms_maxFPS = -2147483647 - 1;
    GraphicsPerf::ms_avgFPS = 30;
    g_PerfDebugCount = 0;
    RomDisk::Init(g_RomDisk);
    GraphicsPerf::Init();
  }
  void TearDown() override {
    // The real clock is put back. A frame left open is ended, so the next test starts outside a
    // frame.
    g_PerfClock = Timing_Time;
    g_GraphicsPerfHooks = {};
    if (g_BeginPerf) GraphicsPerf::EndFrame();
    GraphicsPerf::ms_DisplayFlags = 0;
    g_pDebugFont = nullptr;  // the fixture frees every texture
    ForgetSolidWhiteTexture();
    BatchGLTest::TearDown();
  }

  // A release of the left button at (x, y) in device pixels, handled as the frame's end does.
  static void Tap(int x, int y) {
    g_mouseX = x;
    g_mouseY = y;
    g_released = true;
    GraphicsPerf::HandleInput();
    // The release flag is cleared right away, so only this one HandleInput call sees a release.
    g_released = false;
  }
  // A tap in the middle of a cell of the 10 x 10 grid over the 256 x 256 window.
  static void TapCell(int column, int row) { Tap(column * 256 / 10 + 12, row * 256 / 10 + 12); }
  static void TapSequence(const uint32_t* steps, int n) {
    for (int i = 0; i < n; ++i)
      TapCell(static_cast<int>(steps[i] & 0xFF), static_cast<int>(steps[i] >> 8 & 0xFF));
  }

  // One frame of `micros` microseconds with no blocks of its own.
  static void Frame(int64_t micros) {
    GraphicsPerf::BeginFrame();
    // Only the clock moves between BeginFrame and EndFrame, so "Total" spans exactly `micros`.
    g_now += micros;
    GraphicsPerf::EndFrame();
  }
};

// -- timing blocks and statistics -----------------------------------------------------------------------

TEST_F(PerfGL, TheTotalBarSpansTheFrameTimeAgainstTheResolutionAndTheRenderTimeQuadHasNoWidth) {
  GraphicsPerf::ms_DisplayFlags = GraphicsPerf::DISPLAY_OVERLAY;
  Draws draws;
  Frame(16667);
  ASSERT_GE(draws.Count(), 2u);
  EXPECT_EQ(std::get<0>(draws.recorder.calls[0]), static_cast<GLenum>(GL_TRIANGLES));
  // The first six vertices form the render-time quad, all at x 0. The next six form the "Total"
  // bar from y 10 to 20.
  ASSERT_EQ(draws.VertexCount(0), 12);  // the render-time quad and "Total"
  for (int i = 0; i < 6; ++i) EXPECT_EQ(draws.At(0, i).x, 0.0f);
  float right = 0;
  for (int i = 6; i < 12; ++i) {
    const SVertex v = draws.At(0, i);
    EXPECT_EQ(v.colour, 0xFF000080u);
    EXPECT_EQ(v.z, 0.5f);
    EXPECT_TRUE(v.y == 10.0f || v.y == 20.0f);
    right = std::max(right, v.x);
  }
  // Trace: 16667 microseconds reaches 64 pixels, a quarter of 256. So the full width stands for
  // about 66.7 ms.
  EXPECT_NEAR(right, kGLTestWidth / 4.0f, 0.01f);
  // The scale: five ticks a quarter of the region apart.
  EXPECT_EQ(std::get<0>(draws.recorder.calls[1]), static_cast<GLenum>(GL_LINES));
  ASSERT_EQ(draws.VertexCount(1), 10);
  for (int i = 0; i < 5; ++i) {
    // The ticks sit at x 0, 64, 128, 192 and 256, each drawn as a line from y 8 to 20.
    EXPECT_EQ(draws.At(1, 2 * i).x, 64.0f * static_cast<float>(i));
    EXPECT_EQ(draws.At(1, 2 * i).y, 8.0f);
    EXPECT_EQ(draws.At(1, 2 * i + 1).y, 20.0f);
  }
}

TEST_F(PerfGL, StatisticsStartAfterAHundredFramesAndCountTheFlip) {
  // After 101 frames the statistics still hold their starting values. The 102nd frame is the first
  // that counts.
  for (int i = 0; i < 101; ++i) Frame(10000);
  EXPECT_EQ(GraphicsPerf::ms_frameCount, 101);
  EXPECT_EQ(GraphicsPerf::ms_minFPS, 2147483647);
  EXPECT_EQ(GraphicsPerf::ms_maxFPS, -2147483647 - 1);
  EXPECT_EQ(GraphicsPerf::ms_avgFPS, 30);
  Frame(10000);
  EXPECT_EQ(GraphicsPerf::ms_minFPS, 100);
  EXPECT_EQ(GraphicsPerf::ms_maxFPS, 100);
  // The 10 ms frame is 100 fps, which becomes both the minimum and the maximum. The average
  // becomes (30 + 100) / 2 = 65.
  EXPECT_EQ(GraphicsPerf::ms_avgFPS, 65);
  GraphicsPerf::ms_TimingOverflow = 10000;  // a 10 ms flip halves the rate
  Frame(10000);
  EXPECT_EQ(GraphicsPerf::ms_minFPS, 50);
  EXPECT_EQ(GraphicsPerf::ms_maxFPS, 100);
  // Trace: a 10 ms frame plus a 10 ms flip is 20 ms, or 50 fps. That lowers the minimum to 50, and
  // the average becomes (65 + 50) / 2 = 57 in integer division.
  EXPECT_EQ(GraphicsPerf::ms_avgFPS, 57);
}

TEST_F(PerfGL, BlocksPastTheArrayOrTheStackAreRefusedAndTheirPopsCloseOpenBlocks) {
  GraphicsPerf::ms_DisplayFlags = GraphicsPerf::DISPLAY_OVERLAY;
  GraphicsPerf::BeginFrame();  // "Total" at 1000
  GraphicsPerf::Push(0xFF00FF00u, "Outer");
  // "Total" is block 0 and "Outer" is block 1. The kMaxBlocks - 2 inner pairs bring the block
  // index up to kMaxBlocks.
  for (int i = 2; i < GraphicsPerf::kMaxBlocks; ++i) {
    GraphicsPerf::Push(0xFFFF0000u, "Inner");
    GraphicsPerf::Pop();
  }
  EXPECT_EQ(g_PerfCurrentBlock, GraphicsPerf::kMaxBlocks);
  GraphicsPerf::Push(0xFFFF0000u, "Refused");
  g_now = 1000 + 33333;
  // The refused Push left no block open, so this Pop ends "Outer" at 33333 microseconds.
  GraphicsPerf::Pop();  // closes "Outer"
  EXPECT_EQ(g_PerfStackDepth, 1);
  g_now = 1000 + 66667;
  Draws draws;
  GraphicsPerf::EndFrame();
  ASSERT_GE(draws.Count(), 1u);
  // One quad for the render time plus one for each of the kMaxBlocks blocks.
  ASSERT_EQ(draws.VertexCount(0), (GraphicsPerf::kMaxBlocks + 1) * 6);
  float outerRight = 0;
  for (int i = 12; i < 18; ++i) outerRight = std::max(outerRight, draws.At(0, i).x);
  // Outer is the third quad, at vertices 12..17. Its 33333 microseconds is twice the 16667 that
  // reached 64, so its right edge is 128.
  EXPECT_NEAR(outerRight, kGLTestWidth / 2.0f, 0.01f);

  // 20 open blocks at most: the 21st is refused and its Pop closes the 20th.
  GraphicsPerf::BeginFrame();
  // "Total" is depth 1. kStackDepth - 1 nested pushes fill the stack to kStackDepth.
  for (int i = 1; i < GraphicsPerf::kStackDepth; ++i) GraphicsPerf::Push(0xFFFFFFFFu, "Nested");
  EXPECT_EQ(g_PerfStackDepth, GraphicsPerf::kStackDepth);
  GraphicsPerf::Push(0xFFFFFFFFu, "Too deep");
  EXPECT_EQ(g_PerfCurrentBlock, GraphicsPerf::kStackDepth);
  GraphicsPerf::Pop();
  EXPECT_EQ(g_PerfStackDepth, GraphicsPerf::kStackDepth - 1);
  GraphicsPerf::EndFrame();
}

TEST_F(PerfGL, WithTheChartOffAFrameRecordsOnlyItsTotalAndAPushBeginsAFrame) {
  ASSERT_FALSE(g_BeginPerf);
  GraphicsPerf::Push(0xFFFFFFFFu, "Early");
  EXPECT_TRUE(g_BeginPerf);
  // A Push outside a frame begins the frame and records itself as block 1, after "Total".
  EXPECT_EQ(g_PerfCurrentBlock, 1);
  GraphicsPerf::Pop();
  EXPECT_EQ(g_PerfStackDepth, 1);  // "Total" stays open
  Draws draws;
  g_now += 20000;
  GraphicsPerf::EndFrame();
  EXPECT_EQ(draws.Count(), 0u);  // nothing shown, nothing drawn
  EXPECT_FALSE(g_BeginPerf);
  // The chart switched on inside a frame takes effect at the next frame's start.
  GraphicsPerf::BeginFrame();
  GraphicsPerf::ms_DisplayFlags = GraphicsPerf::DISPLAY_OVERLAY;
  GraphicsPerf::Push(0xFFFFFFFFu, "Update");
  GraphicsPerf::Pop();
  // The display flags are read at the frame's start. Blocks pushed after switching them on are not
  // recorded, so only "Total" is counted.
  EXPECT_EQ(g_PerfCurrentBlock, 1);
  GraphicsPerf::EndFrame();
}

TEST_F(PerfGL, ThePausedGameSkipsTheChartButNotTheRateLine) {
  GraphicsPerf::ms_DisplayFlags = GraphicsPerf::DISPLAY_OVERLAY;
  Run_Paused = true;
  Draws draws;
  Frame(16667);
  Run_Paused = false;
  ASSERT_EQ(draws.Count(), 1u);  // the text only
  // The only draw is the text. Each outlined glyph takes five copies of six vertices, so the count
  // is a multiple of 30.
  EXPECT_EQ(draws.VertexCount(0) % 30, 0);
}

// -- taps and the menu --------------------------------------------------------------------------------

TEST_F(PerfGL, TapsOutsideTheGridChangeNothingAndWrongTapsInsideResetTheSequence) {
  wind_regionheight = 200;  // the window region is shorter than the device: y 230 lies below the grid
  TapCell(0, 0);
  TapCell(9, 0);
  // The first two taps are taken as right steps, as the count of 2 shows.
  EXPECT_EQ(g_PerfDebugCount, 2);
  Tap(128, 230);
  EXPECT_EQ(g_PerfDebugCount, 2);
  TapCell(4, 4);
  // A wrong tap inside the grid sets the count back to 0 and changes no flags.
  EXPECT_EQ(g_PerfDebugCount, 0);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0);
}

TEST_F(PerfGL, TheFirstSequenceShowsTheBandInTheSameFrame) {
  TapSequence(g_PerfDebugSeq, 6);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0);
  const uint32_t last = g_PerfDebugSeq[6];
  g_mouseX = static_cast<int>(last & 0xFF) * 256 / 10 + 12;
  // The last step is given through the frame's own input handling, so the band must appear in that
  // same frame.
  g_mouseY = static_cast<int>(last >> 8 & 0xFF) * 256 / 10 + 12;
  g_released = true;
  Draws draws;
  Frame(1000);
  g_released = false;
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, GraphicsPerf::DISPLAY_VERSION);
  EXPECT_EQ(g_PerfDebugCount, 0);
  bool band = false;
  for (size_t d = 0; d < draws.Count(); ++d)
    band = band || (std::get<0>(draws.recorder.calls[d]) == GL_TRIANGLE_STRIP &&
                    draws.At(d, 0).colour == 0xC0000000u);
  EXPECT_TRUE(band);
}

TEST_F(PerfGL, TheSecondSequenceOpensTheMenuWhoseTogglesAndCloseChangeOnlyTheirBits) {
  GraphicsPerf::ms_DisplayFlags = GraphicsPerf::DISPLAY_VERSION;
  TapSequence(g_PerfDebugSeq2, 8);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, GraphicsPerf::DISPLAY_VERSION | GraphicsPerf::DISPLAY_MENU);
  // The menu rows are around y 15 for "FPS" and y 35 for "AUDIO". Three taps on "AUDIO" leave it
  // on, and a tap at y 50 falls below the menu.
  Tap(20, 15);  // "FPS"
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags & GraphicsPerf::DISPLAY_OVERLAY, GraphicsPerf::DISPLAY_OVERLAY);
  Tap(20, 35);  // "AUDIO"
  Tap(20, 35);
  Tap(20, 35);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0x1B);
  Tap(20, 50);  // below the menu
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0x1B);
  Tap(kGLTestWidth - 50, 88);  // "CLOSE"
  // "CLOSE" clears only the version and menu bits. The overlay and audio-debug bits stay set, so
  // the next frame calls the audio hook once.
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, GraphicsPerf::DISPLAY_OVERLAY | GraphicsPerf::DISPLAY_AUDIO_DEBUG);
  Frame(1000);
  EXPECT_EQ(g_audioViews, 1);
}

TEST_F(PerfGL, TheMouseIsScaledByTheRoomTheFirstVisibleViewsPortOrTheDevice) {
  g_mouseX = 100;
  g_mouseY = 64;
  GraphicsPerf::HandleInput();
  EXPECT_EQ(g_PerfPosX, 100);
  EXPECT_EQ(g_PerfPosY, 64);
  CRoom room;
  room.m_width = 512;
  room.m_height = 128;
  Run_Room = &room;
  GraphicsPerf::HandleInput();
  // With no room, the device position is used as is. With a 512 x 128 room: 100 * 512 / 256 = 200
  // and 64 * 128 / 256 = 32.
  EXPECT_EQ(g_PerfPosX, 200);
  EXPECT_EQ(g_PerfPosY, 32);
  room.m_enableViews = true;
  room.m_pViews[0]->wport = 128;
  room.m_pViews[0]->hport = 1024;
  GraphicsPerf::HandleInput();  // the first view is not visible: still the room
  EXPECT_EQ(g_PerfPosX, 200);
  room.m_pViews[0]->visible = true;
  GraphicsPerf::HandleInput();
  // The first visible view's 128 x 1024 port is used instead: 100 * 128 / 256 = 50 and 64 * 1024 /
  // 256 = 256.
  EXPECT_EQ(g_PerfPosX, 50);
  EXPECT_EQ(g_PerfPosY, 256);
  Run_Room = nullptr;
}

// -- text ---------------------------------------------------------------------------------------------

TEST_F(PerfGL, PrintLaysGlyphsAdvancesBlanksAndTabsAndSkipsCharactersOutsideTheFont) {
  // The line height is the height of the '@' glyph plus 2.
  EXPECT_EQ(GraphicsPerf::ms_heightFont, GeneralFontTable[('@' - 32) * 4 + 3] + 2);
  struct Case {
    const char* text;
    int glyphs;     // quads drawn
    float secondX;  // x of the second quad
    int advance;    // the result
  };
  const float a = static_cast<float>(Advance('A'));
  const Case cases[] = {
      {"A\tB", 2, 64.0f, 64 + Advance('B') - 3},
      {"A B", 2, 3 + a + static_cast<float>(Advance(' ')), Advance('A') + Advance(' ') + Advance('B')},
      {"\x01"
       "A\xF0"
       "B",
       2, 3 + a, Advance('A') + Advance('B')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Draws draws;
    // The position 3.7, 5.9 is expected to draw from 3, 5, with z at 0.7.
    EXPECT_EQ(GraphicsPerf::Print(3.7f, 5.9f, 1, 1, 0xFF00FF00u, c.text, -1), c.advance);
    Graphics::Flush();
    ASSERT_EQ(draws.Count(), 1u);
    ASSERT_EQ(draws.VertexCount(0),
              c.glyphs * 6);  // the blank's and the skipped characters' vertices went back
    const SVertex first = draws.At(0, 0);
    EXPECT_EQ(first.x, 3.0f);
    EXPECT_EQ(first.y, 5.0f);
    EXPECT_EQ(first.z, 0.7f);
    EXPECT_EQ(first.colour, 0xFF00FF00u);
    const unsigned char* g = &GeneralFontTable[('A' - 32) * 4];
    EXPECT_EQ(first.u, g[0] / 256.0f);
    EXPECT_EQ(first.v, g[1] / 128.0f);
    // Vertex 2 is the quad's far corner: u advances by the glyph's width and y by its height.
    EXPECT_EQ(draws.At(0, 2).u, (g[0] + g[2]) / 256.0f);
    EXPECT_EQ(draws.At(0, 2).y, 5.0f + g[3]);
    EXPECT_EQ(draws.At(0, 6).x, c.secondX);
  }
  // Widths sum the advances of the font's characters: tabs and characters outside it count nothing.
  EXPECT_EQ(GraphicsPerf::strwidth("A B", -1), Advance('A') + Advance(' ') + Advance('B'));
  // Unlike Print, strwidth gives a tab no advance, and it skips characters outside the font.
  EXPECT_EQ(GraphicsPerf::strwidth("\x01"
                                   "A\t\xF0"
                                   "B",
                                   -1),
            Advance('A') + Advance('B'));
  // A length of 2 counts only "A" and "B".
  EXPECT_EQ(GraphicsPerf::strwidth("ABC", 2), Advance('A') + Advance('B'));
}

TEST_F(PerfGL, OutlinedTextDrawsFourOffsetCopiesFirstAndCentredTextSitsInTheMiddle) {
  Draws draws;
  // The outline adds 2 to the returned advance.
  EXPECT_EQ(GraphicsPerf::oprintf(10, 20, 0xFF000000u, 0xFFFFFFFFu, "%c", 'A'), Advance('A') + 2);
  const int w = GraphicsPerf::strwidth("AB", -1);
  GraphicsPerf::cprintf(40, 100, 0xFFFFFFFFu, "%s", "AB");
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  // Four copies in the outline colour come first, at ±1 from (10, 20). The text itself follows at
  // (10, 20).
  const float expected[5][2] = {{9, 19}, {11, 19}, {9, 21}, {11, 21}, {10, 20}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(draws.At(0, i * 6).x, expected[i][0]);
    EXPECT_EQ(draws.At(0, i * 6).y, expected[i][1]);
    EXPECT_EQ(draws.At(0, i * 6).colour, i < 4 ? 0xFF000000u : 0xFFFFFFFFu);
  }
  // cprintf's first quad follows oprintf's five, at vertex 30. With w the width of "AB", it starts
  // at x (101 - w) / 2 and y 40.
  EXPECT_EQ(draws.At(0, 30).x, static_cast<float>((101 - w) / 2));
  EXPECT_EQ(draws.At(0, 30).y, 40.0f);
}

TEST_F(PerfGL, WrappedTextBreaksAtBlanksWithinTheDeviceWidthAndCentresEachLine) {
  const int m = Advance('M');
  ASSERT_LE(32 * m, kGLTestWidth - 4);  // three ten-letter words fit on a line, four do not
  ASSERT_GT(43 * m, kGLTestWidth - 4);
  const char* text = "MMMMMMMMMM MMMMMMMMMM MMMMMMMMMM MMMMMMMMMM";
  {
    Draws draws;
    const float below = GraphicsPerf::oprintf_wrap(static_cast<float>(GraphicsPerf::kCentred), 50,
                                                   0xFF000000u, 0xFFFFFFFFu, "%s", text);
    Graphics::Flush();
    // Two lines are printed, so the result is 50 plus twice the line height.
    EXPECT_EQ(below, 50 + 2 * GraphicsPerf::ms_heightFont);
    ASSERT_EQ(draws.Count(), 1u);
    // 40 letters, each drawn as five outlined copies of six vertices.
    ASSERT_EQ(draws.VertexCount(0), 5 * 40 * 6);
    // The first line holds 30 letters and two blanks and is centred in the width plus 1. The 1
    // subtracted and the y of 49 come from the outline's -1 offset.
    EXPECT_EQ(draws.At(0, 0).x, static_cast<float>((kGLTestWidth + 1 - (30 * m + Advance(' ') * 2)) / 2 - 1));
    EXPECT_EQ(draws.At(0, 0).y, 49.0f);
    const int second = 5 * 30 * 6;
    // The second line starts after the first line's 30 letters of five copies each, and sits one
    // line height lower.
    EXPECT_EQ(draws.At(0, second).x, static_cast<float>((kGLTestWidth + 1 - 10 * m) / 2 - 1));
    EXPECT_EQ(draws.At(0, second).y, 49.0f + GraphicsPerf::ms_heightFont);
  }

  // The scrambled form prints what its unscrambled format gives.
  const uint8_t key = 0x5A;
  char scrambled[] = "AB %d";
  // Every byte of the format is XORed with the key. The call undoes this before formatting "AB %d"
  // with 7.
  for (char* c = scrambled; *c != 0; ++c) *c = static_cast<char>(*c ^ key);
  Draws decoded;
  GraphicsPerf::oprintf_wrap_decode(10, 0, 0xFF000000u, 0xFFFFFFFFu, key, scrambled, 7);
  Graphics::Flush();
  ASSERT_EQ(decoded.Count(), 1u);
  EXPECT_EQ(decoded.VertexCount(0), 5 * 3 * 6);  // "AB 7": the blank draws nothing
  // x 9 is the requested 10 less the outline's offset of 1.
  EXPECT_EQ(decoded.At(0, 0).x, 9.0f);
}

TEST_F(PerfGL, QuitPrintsTheStatisticsWithExtremesNeverSetReplacedByTheAverage) {
  const char* rule = "--------------------------------\n";
  console.debug.messages.clear();
  GraphicsPerf::Quit();
  // Extremes never set print as the average, so the defaults give 30, 30, 30.
  EXPECT_EQ(console.debug.All(), std::string(rule) + "minFPS, maxFPS, avgFPS\n30, 30, 30\n" + rule);
  console.debug.messages.clear();
  GraphicsPerf::ms_minFPS = 20;
  GraphicsPerf::ms_maxFPS = 70;
  GraphicsPerf::ms_avgFPS = 45;
  GraphicsPerf::Quit();
  EXPECT_EQ(console.debug.All(), std::string(rule) + "minFPS, maxFPS, avgFPS\n20, 70, 45\n" + rule);
}

// -- drawing state ------------------------------------------------------------------------------------

TEST_F(PerfGL, EndDebugDrawPutsBackStatesMatricesAndTheUserShader) {
  g_States.SetRenderState(eRS_ZEnable, 1);
  g_States.SetRenderState(eRS_CullMode, 2);
  g_States.SetRenderState(eRS_Lighting, 1);
  g_States.SetRenderState(eRS_FogEnable, 1);
  g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
  g_States.Flush();
  qjMatrix world = QJ_IDENTITY_MATRIX, view = QJ_IDENTITY_MATRIX, projection;
  world.m[12] = 5;
  view.m[13] = -7;
  qjMatrix::OrthoLH(projection, 320, 200, 1, 100);
  Graphics::SetMatrices(world.m, view.m, projection.m);
  Shader_SetM(3);
  uint32_t before[eRS_MAX];
  // Every render state is saved so that each one can be compared after EndDebugDraw.
  for (int s = 0; s < eRS_MAX; ++s) before[s] = g_States.GetRenderState(static_cast<eRenderState>(s));

  GraphicsPerf::BeginDebugDraw();
  // BeginDebugDraw switches off the user shader, depth and so on, and turns blending on for the
  // overlay.
  EXPECT_EQ(g_NextActiveUserShaderM, -1);
  EXPECT_EQ(g_States.GetRenderState(eRS_ZEnable), 0u);
  EXPECT_EQ(g_States.GetRenderState(eRS_AlphaBlendEnable), 1u);
  float m[16];
  Graphics::GetMatrix(eMatrix_WorldViewProjection, m);
  // (0, 0) is the top-left pixel's corner and (256, 256) the bottom right.
  EXPECT_NEAR(m[12], -1.0f, 0.01f);
  EXPECT_NEAR(m[13], 1.0f, 0.01f);
  GraphicsPerf::RenderRectangle(0, 0, 8, 8, 0xFFFFFFFFu);
  GraphicsPerf::EndDebugDraw();
  Graphics::Flush();

  // Every saved state must come back. GL's own depth, cull and blend switches must match them as
  // well.
  for (int s = 0; s < eRS_MAX; ++s)
    EXPECT_EQ(g_States.GetRenderState(static_cast<eRenderState>(s)), before[s]) << s;
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  // Matrix indices 0, 1 and 2 are compared with view, projection and world in that order.
  const qjMatrix* wanted[3] = {&view, &projection, &world};
  for (int i = 0; i < 3; ++i) {
    Graphics::GetMatrix(static_cast<eMatrix>(i), m);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(m[k], wanted[i]->m[k]) << i << " " << k;
  }
  EXPECT_EQ(g_NextActiveUserShaderM, 3);
  // The shader is reset to none and committed, so later tests start without a user shader.
  Shader_SetM(-1);
  Shader_Commit();
}

// -- the whole overlay --------------------------------------------------------------------------------

TEST_F(PerfGL, BandChartAndMenuMatchTheGolden) {
  // The game's name comes from a header made by the data-file writer; its version from the options.
  datafile::HeaderDesc h;
  h.displayName = "Meteorax";
  h.projectName = "meteorax";
  datafile::Writer writer;
  datafile::WriteHeader(writer, h);
  const std::vector<uint8_t> bytes = writer.Finish();
  // The header bytes are copied into a buffer from the memory manager. GetResolution then reads
  // that buffer as the game file.
  auto* image = static_cast<uint8_t*>(MemoryManager::Alloc(bytes.size(), MX_TAG, false));
  std::memcpy(image, bytes.data(), bytes.size());
  g_pGameFileBuffer = image;
  g_GameFileLength = static_cast<int64_t>(bytes.size());
  ASSERT_TRUE(GetResolution(image, g_GameFileLength));
  // The pre-scan registered the built-ins, which leave some states wanted; the overlay starts from defaults.
  g_States.Reset();
  g_States.Flush();
  g_GameVersionMajor = 1;
  g_GameVersionMinor = 2;

  glClearColor(0.2f, 0.3f, 0.5f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  GraphicsPerf::ms_DisplayFlags =
      GraphicsPerf::DISPLAY_VERSION | GraphicsPerf::DISPLAY_OVERLAY | GraphicsPerf::DISPLAY_MENU;
  // This first frame only gives the rate line a previous frame to show.
  Frame(16667);  // the rate line shows the previous frame's rate
  // The window is cleared again, so the picture holds only the second frame's overlay.
  glClear(GL_COLOR_BUFFER_BIT);
  GraphicsPerf::BeginFrame();
  const struct {
    uint32_t colour;
    const char* name;
    int64_t start, end;
  } blocks[] = {{0xFF808080u, "Clear", 500, 2500},
                {0xFF0000FFu, "Update", 3000, 9000},
                {0xFF00FFFFu, "Draw", 9500, 21000},
                {0xFF008080u, "Scroll", 21500, 22500}};
  // Block times are offsets from the frame's start inside a 25 ms frame. Each Push and Pop reads
  // g_now as set just before it.
  const int64_t start = g_now;
  for (const auto& b : blocks) {
    g_now = start + b.start;
    GraphicsPerf::Push(b.colour, b.name);
    g_now = start + b.end;
    GraphicsPerf::Pop();
  }
  g_now = start + 25000;
  GraphicsPerf::EndFrame();
  const RgbaImage picture = ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);

  // The version, loader world and game-file globals are reset and the buffer freed before the
  // picture is compared.
  g_GameVersionMajor = g_GameVersionMinor = 0;
  ResetLoaderWorld();
  g_pGameFileBuffer = nullptr;
  g_GameFileLength = 0;
  MemoryManager::Free(image);
  EXPECT_TRUE(MatchesGolden(picture, "perf_overlay_band_chart_menu"));
}

}  // namespace
