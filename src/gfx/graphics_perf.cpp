/*
 * Records each frame's timing blocks in a fixed array, with a stack of the blocks still open. It
 * turns the frame time into frame-rate statistics and, at the frame's end, draws whichever overlay
 * parts are switched on. BeginFrame resets the array and opens "Total" at index 0, Push and Pop
 * add and close nested blocks, and EndFrame closes the innermost open block, updates the
 * statistics and reads taps through HandleInput. EndFrame then draws between BeginDebugDraw and
 * EndDebugDraw, which save and restore render states, matrices and the user shader. All drawing
 * goes through Graphics::AllocVerts: untextured quads use the solid white texture, and text uses
 * glyph quads on the debug font.
 */
#include "gfx/graphics_perf.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/memory_manager.h"
#include "core/timing.h"
#include "gfx/display_state.h"
#include "gfx/graphics_display.h"
#include "gfx/graphics_flush.h"
#include "gfx/graphics_matrix.h"
#include "gfx/render_region.h"
#include "gfx/render_state_manager.h"
#include "gfx/rom_disk.h"
#include "gfx/shader_program.h"
#include "gfx/text.h"
#include "gfx/texture_binding.h"
#include "gfx/vertex_batch.h"
#include "resource/game_options.h"
#include "room/room.h"
#include "runner/load/game_file.h"
#include "runner/load/game_flags.h"
#include "runner/load/game_load.h"
#include "runner/run/run_state.h"

namespace {

// One recorded block: start and end come from g_PerfClock, and colour is the bar's colour. The
// name pointer is stored as given and not copied, so it must outlive the frame's drawing.
struct TimingBlock {
  int64_t start;
  int64_t end;
  uint32_t colour;
  char const* name;
};

// Once BeginFrame has run, slot 0 holds the frame's "Total" block. TimingStack points into
// TimingData at the open blocks, and g_PerfStackDepth is its depth.
TimingBlock TimingData[GraphicsPerf::kMaxBlocks];
TimingBlock* TimingStack[GraphicsPerf::kStackDepth];
// The frame rate of the previous frame (shown) and of this one.
float g_PrevFPS = 0.0f;
float g_CurrFPS = 0.0f;

// The states the overlay turns off, remembered by BeginDebugDraw.
uint32_t g_OldZEnable = 0, g_OldCullMode = 0, g_OldLightingEnable = 0, g_OldFogState = 0;
qjMatrix g_OldMatrices[3];  // view, projection, world
int32_t g_OldUserShader = -1;

// The memory bar's maximum: 24 MiB, tripled whenever use exceeds it.
int64_t g_MemoryMax = 24 * 1024 * 1024;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr int kTabWidth = 64;
constexpr int kFontSheetWidth = 256;
constexpr int kFontSheetHeight = 128;
constexpr int kGridCells = 10;

// Every timestamp goes through g_PerfClock, so replacing that pointer changes the clock for the
// whole profiler.
int64_t Now() { return g_PerfClock(); }

// The glyph cell of a character in 32..136, else null.
const unsigned char* Glyph(unsigned char c) {
  if (c < kGeneralFontFirst || c > kGeneralFontLast) return nullptr;
  // Each character has four bytes, as Print and strwidth read them: g[0] and g[1] are the cell's
  // top-left on the font sheet, g[2] its width and g[3] its height, in pixels.
  return &GeneralFontTable[(c - kGeneralFontFirst) * 4];
}

// A null text counts as empty. A negative maxChars measures up to the terminator, and otherwise
// strnlen stops at maxChars or at an earlier terminator.
int TextLength(char const* text, int maxChars) {
  if (text == nullptr) return 0;
  return maxChars < 0 ? static_cast<int>(strlen(text))
                      : static_cast<int>(strnlen(text, static_cast<size_t>(maxChars)));
}

// The first pass formats into a 256-byte stack buffer through a copy of ap, so ap is still unused
// if the text needs a second pass. vsnprintf reports the full length even when it truncates. For
// example, a 300-character result gives n = 300, so the string is sized 301 for the terminator and
// then cut back to 300. An encoding error gives an empty string.
std::string Format(char const* format, va_list ap) {
  char small[256];
  va_list copy;
  va_copy(copy, ap);
  const int n = vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  vsnprintf(out.data(), out.size(), format, ap);
  out.resize(static_cast<size_t>(n));
  return out;
}

// The four outline copies are queued before the main text, so the main text lands on top within
// the same batch. The returned advance adds 2 for the one-pixel outline on each side.
int OutlinedPrint(float x, float y, uint32_t outline, uint32_t colour, char const* text) {
  GraphicsPerf::Print(x - 1, y - 1, 1, 1, outline, text, -1);
  GraphicsPerf::Print(x + 1, y - 1, 1, 1, outline, text, -1);
  GraphicsPerf::Print(x - 1, y + 1, 1, 1, outline, text, -1);
  GraphicsPerf::Print(x + 1, y + 1, 1, 1, outline, text, -1);
  return GraphicsPerf::Print(x, y, 1, 1, colour, text, -1) + 2;
}

// Prints text word-wrapped to the device width less 4 (each line centred at x = kCentred); the y below.
float WrappedPrint(float x, float y, uint32_t outline, uint32_t colour, const std::string& text) {
  const int limit = g_DeviceWidth - 4;
  const bool centred = x == static_cast<float>(GraphicsPerf::kCentred);
  size_t at = 0;
  while (at < text.size()) {
    // Take words while the line fits; a single word wider than the limit is a line of its own.
    size_t end = at;
    size_t lastBreak = std::string::npos;
    while (end < text.size() && text[end] != '\n') {
      if (text[end] == ' ') lastBreak = end;
      // The width is measured from the line's start through the current character. Only once a
      // space has been seen can the line break there. Until then, an overlong word keeps growing
      // and stays whole on its own line.
      const int w = GraphicsPerf::strwidth(text.c_str() + at, static_cast<int>(end - at + 1));
      if (w > limit && lastBreak != std::string::npos) {
        end = lastBreak;
        break;
      }
      ++end;
    }
    const std::string line = text.substr(at, end - at);
    const float lx =
        centred ? static_cast<float>((g_DeviceWidth + 1 - GraphicsPerf::strwidth(line.c_str(), -1)) / 2) : x;
    OutlinedPrint(lx, y, outline, colour, line.c_str());
    y += GraphicsPerf::ms_heightFont;
    // Skips the space or newline that ended the line, so the next line does not start with it.
    at = end < text.size() ? end + 1 : end;
  }
  return y;
}

// One untextured quad of six vertices (two triangles) in the 24-byte layout.
void Quad(SVertex* v, float x1, float y1, float x2, float y2, float z, uint32_t colour) {
  v[0] = {x1, y1, z, colour, 0, 0};
  v[1] = {x2, y1, z, colour, 0, 0};
  v[2] = {x2, y2, z, colour, 0, 0};
  v[3] = {x2, y2, z, colour, 0, 0};
  v[4] = {x1, y2, z, colour, 0, 0};
  v[5] = {x1, y1, z, colour, 0, 0};
}

// Feeds a tap at the scaled mouse position to a sequence: true when it completes it.
bool CheckSequence(const uint32_t* sequence, int length) {
  const float w = static_cast<float>(GR_Window_Get_Region_Width());
  const float h = static_cast<float>(GR_Window_Get_Region_Height());
  if (w <= 0 || h <= 0) return false;
  // Maps the position to a cell on a 10 by 10 grid over the region. For example, x 95 in a region
  // 100 wide gives column 9.
  const int column = static_cast<int>(static_cast<float>(g_PerfPosX) / w * kGridCells);
  const int row = static_cast<int>(static_cast<float>(g_PerfPosY) / h * kGridCells);
  if (column < 0 || column >= kGridCells || row < 0 || row >= kGridCells) return false;
  // g_PerfDebugCount is shared by both sequences, so progress left over from the other one, or out
  // of this sequence's range, restarts at step 0.
  if (g_PerfDebugCount < 0 || g_PerfDebugCount >= length) g_PerfDebugCount = 0;
  const uint32_t step = sequence[g_PerfDebugCount];
  const int stepColumn = static_cast<int>(step & 0xFF);
  const int stepRow = static_cast<int>(step >> 8 & 0xFF);
  const int tolerance = static_cast<int>(step >> 16 & 0xFF);
  // A step accepts any cell within its tolerance in both column and row. For example, a tolerance
  // of 1 accepts a 3 by 3 block of cells.
  if (std::abs(column - stepColumn) <= tolerance && std::abs(row - stepRow) <= tolerance) {
    if (++g_PerfDebugCount == length) {
      g_PerfDebugCount = 0;
      return true;
    }
    return false;
  }
  // A miss resets progress to step 0, and that tap is not checked again against the first step.
  g_PerfDebugCount = 0;
  return false;
}

// The bar chart of this frame's blocks and the scale's ticks.
void BuildPerfDisplay() {
  // Nothing is drawn while the run is paused, so the paused frames leave no chart.
  if (Run_Paused) return;
  const float W = static_cast<float>(GR_Window_Get_Region_Width());
  const float res = GraphicsPerf::ms_Resolution;
  const int blocks = g_PerfCurrentBlock;
  if (auto* v = static_cast<SVertex*>(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, g_SolidWhiteTexturePtr,
                                                           VERTEX_FORMAT_TEXTURED, (blocks + 1) * 6))) {
    // Slot 0 is the g_totalRenderTime quad. Blocks, with "Total" at index 0, fill slots 1 to
    // blocks.
    Quad(v, 0, 10, static_cast<float>(g_totalRenderTime) / res * W, 20, 0.5f, kWhite);
    for (int i = 0; i < blocks; ++i) {
      const TimingBlock& b = TimingData[i];
      // A block's x is its offset from the frame start over ms_Resolution, times the region width.
      // At the default 66666.664 and width 640, a block starting 33333 µs in begins near x 320. A
      // block that was never popped keeps end equal to start and has no width.
      Quad(v + (i + 1) * 6, static_cast<float>(b.start - GraphicsPerf::ms_Time) / res * W, 10,
           static_cast<float>(b.end - GraphicsPerf::ms_Time) / res * W, 20, 0.5f, b.colour);
    }
  }
  // Five ticks at 0, W/4, W/2, 3W/4 and W; at the default resolution each quarter spans about
  // 16667 µs.
  const int q = static_cast<int>(W) / 4;
  if (auto* v = static_cast<SVertex*>(
          Graphics::AllocVerts(PRIMITIVE_LINE_LIST, g_SolidWhiteTexturePtr, VERTEX_FORMAT_TEXTURED, 10))) {
    for (int i = 0; i < 5; ++i) {
      const float x = static_cast<float>(i * q);
      v[i * 2] = {x, 8, 0.4f, kWhite, 0, 0};
      v[i * 2 + 1] = {x, 20, 0.4f, kWhite, 0, 0};
    }
  }
}

// One bar segment of the memory bar from x1 to x2 at y 30..40.
void AddPerfBar(SVertex* v, float x1, float x2, uint32_t colour) { Quad(v, x1, 30, x2, 40, 0.5f, colour); }

void AddMemoryBar(const int64_t* sizes, const uint32_t* colours, int count) {
  int64_t total = 0;
  for (int i = 0; i < count; ++i) total += sizes[i];
  while (total > g_MemoryMax) g_MemoryMax *= 3;
  const float W = static_cast<float>(GR_Window_Get_Region_Width());
  auto* v = static_cast<SVertex*>(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, g_SolidWhiteTexturePtr,
                                                       VERTEX_FORMAT_TEXTURED, count * 6));
  if (v == nullptr) return;
  int64_t at = 0;
  // The segments are stacked left to right: each starts where the previous sum ended, computed in
  // double before scaling to the width.
  for (int i = 0; i < count; ++i) {
    const float x1 = static_cast<float>(static_cast<double>(at) / static_cast<double>(g_MemoryMax) * W);
    at += sizes[i];
    const float x2 = static_cast<float>(static_cast<double>(at) / static_cast<double>(g_MemoryMax) * W);
    AddPerfBar(v + i * 6, x1, x2, colours[i]);
  }
}

}  // namespace

GraphicsPerfHooks g_GraphicsPerfHooks = {nullptr, nullptr, nullptr, nullptr};
int64_t (*g_PerfClock)() = Timing_Time;
int32_t g_PerfCurrentBlock = 0;
int32_t g_PerfStackDepth = 0;
bool g_BeginPerf = false;
int32_t g_PerfDebugCount = 0;
int32_t g_PerfPosX = 0, g_PerfPosY = 0;
int64_t g_totalRenderTime = 0;

// Corners clockwise from the top left, then the top left and the centre.
const uint32_t g_PerfDebugSeq[7] = {0x010000, 0x010009, 0x010909, 0x010900, 0x010000, 0x010505, 0x010505};
// Centre, top right, centre, bottom left, top left, bottom right, top right, bottom left.
const uint32_t g_PerfDebugSeq2[8] = {0x010505, 0x010009, 0x010505, 0x010900,
                                     0x010000, 0x010909, 0x010009, 0x010900};

uint8_t GraphicsPerf::ms_DisplayFlags = 0;
int32_t GraphicsPerf::ms_frameCount = 0;
int64_t GraphicsPerf::ms_Time = 0;
float GraphicsPerf::ms_Resolution = 66666.664f;
int64_t GraphicsPerf::ms_TimingOverflow = 0;
// The integer extremes mean "no sample yet"; Quit replaces either one that is still unset with
// ms_avgFPS.
int32_t GraphicsPerf::ms_minFPS = 2147483647;
int32_t GraphicsPerf::ms_maxFPS = -2147483647 - 1;
// Each sample is averaged with the running value, so recent frames weigh most. For example, 30 and
// then 60 gives 45, and another 60 gives 52.
int32_t GraphicsPerf::ms_avgFPS = 30;
float GraphicsPerf::ms_heightFont = 14.0f;
bool GraphicsPerf::ms_Recording = false;
bool GraphicsPerf::ms_FrameRecording = true;

void GraphicsPerf::Init() {
  ms_Resolution = 66666.664f;
  g_PerfStackDepth = 0;
  if (g_pDebugFont == nullptr) g_pDebugFont = RomDisk::LoadTexture(kRomDiskDebugFont);
  g_BeginPerf = false;
  ms_FrameRecording = true;
  // The line height is the '@' cell's height plus 2 pixels of spacing.
  ms_heightFont = static_cast<float>(Glyph('@')[3] + 2);
}

void GraphicsPerf::Quit() {
  const int minFPS = ms_minFPS == 2147483647 ? ms_avgFPS : ms_minFPS;
  const int maxFPS = ms_maxFPS == -2147483647 - 1 ? ms_avgFPS : ms_maxFPS;
  dbg_csol->Output("--------------------------------\n");
  dbg_csol->Output("minFPS, maxFPS, avgFPS\n");
  dbg_csol->Output("%d, %d, %d\n", minFPS, maxFPS, ms_avgFPS);
  dbg_csol->Output("--------------------------------\n");
}

// -- timing blocks -----------------------------------------------------------------------------------------

void GraphicsPerf::BeginFrame() {
  // The texture-swap and vertex-batch counters are reset here, so the frame-rate line shows counts
  // for one frame only.
  g_PerfStackDepth = 0;
  g_BeginPerf = true;
  ms_Recording = (ms_DisplayFlags & DISPLAY_OVERLAY) != 0;
  // Push tests ms_FrameRecording, so a frame that does not record skips PushSlow entirely.
  ms_FrameRecording = ms_Recording;
  ms_Time = Now();
  g_PerfCurrentBlock = 0;
  g_numTextureSwaps = 0;
  g_numVertexBatches = 0;
  TimingBlock& total = TimingData[g_PerfCurrentBlock++];
  // "Total" is recorded whether or not the chart is on, because EndFrame's frame time is read from
  // it.
  total = {ms_Time, ms_Time, 0xFF000080u, "Total"};
  TimingStack[g_PerfStackDepth++] = &total;
}

void GraphicsPerf::PushSlow(uint32_t colour, char const* name) {
  // A Push before BeginFrame begins the frame itself.
  if (!g_BeginPerf) BeginFrame();
  if (!ms_Recording) return;
  // Past the block array or the stack the block is refused; its Pop then closes the innermost open one.
  if (g_PerfCurrentBlock >= kMaxBlocks || g_PerfStackDepth >= kStackDepth) return;
  TimingBlock& b = TimingData[g_PerfCurrentBlock++];
  const int64_t now = Now();
  // A block starts with end equal to start, so until its Pop it draws with no width.
  b = {now, now, colour, name};
  TimingStack[g_PerfStackDepth++] = &b;
}

void GraphicsPerf::PopRecorded() {
  // A Pop with no open block is ignored. A Pop that comes with no matching Push closes "Total"
  // early, and the frame time then ends at that Pop.
  if (g_PerfStackDepth <= 0) return;
  TimingStack[--g_PerfStackDepth]->end = Now();
}

void GraphicsPerf::EndFrame() {
  if (!g_BeginPerf) BeginFrame();
  // Normally this closes "Total", but it closes whatever block is innermost. Resetting the depth
  // afterwards drops any blocks still open.
  if (g_PerfStackDepth > 0) TimingStack[--g_PerfStackDepth]->end = Now();
  g_PerfStackDepth = 0;
  const int64_t frameTime = TimingData[0].end - TimingData[0].start;
  // Statistics skip the first 101 ended frames, because the count is tested before the increment.
  // They add the last flip's time. For example, 16000 µs plus 667 gives 59 fps.
  if (ms_frameCount > 100 && frameTime + ms_TimingOverflow > 0) {
    const int fps = static_cast<int>(1000000.0 / static_cast<double>(frameTime + ms_TimingOverflow));
    if (fps < ms_minFPS) ms_minFPS = fps;
    if (fps > ms_maxFPS) ms_maxFPS = fps;
    ms_avgFPS = (fps + ms_avgFPS) / 2;
  }
  ++ms_frameCount;
  // Input is read before drawing, so a tap that changes ms_DisplayFlags already affects this
  // frame's overlay.
  HandleInput();
  // The overlay shows the previous frame's rate, not this one's. The shown rate also excludes
  // ms_TimingOverflow, unlike the statistics.
  g_PrevFPS = g_CurrFPS;
  g_CurrFPS = frameTime > 0 ? 1000000.0f / static_cast<float>(frameTime) : 0.0f;
  // Frames with nothing shown set up no drawing state.
  if ((ms_DisplayFlags & (DISPLAY_VERSION | DISPLAY_OVERLAY | DISPLAY_AUDIO_DEBUG | DISPLAY_AUDIO_SYNC)) !=
      0) {
    BeginDebugDraw();
    if ((ms_DisplayFlags & DISPLAY_OVERLAY) != 0) DisplayFPS(g_PrevFPS);
    if ((ms_DisplayFlags & DISPLAY_VERSION) != 0) DisplayVersionInfo();
    if ((ms_DisplayFlags & DISPLAY_AUDIO_DEBUG) != 0) DisplayAudio();
    if ((ms_DisplayFlags & DISPLAY_AUDIO_SYNC) != 0) DisplayAudioSync();
    EndDebugDraw();
  }
  // Clearing g_BeginPerf makes the next Push or EndFrame begin a new frame if BeginFrame is not
  // called.
  g_BeginPerf = false;
  ms_FrameRecording = true;
}

// -- drawing state -----------------------------------------------------------------------------------------

void GraphicsPerf::BeginDebugDraw() {
  g_States.SaveStates();
  g_OldZEnable = g_States.GetRenderState(eRS_ZEnable);
  g_OldCullMode = g_States.GetRenderState(eRS_CullMode);
  g_OldLightingEnable = g_States.GetRenderState(eRS_Lighting);
  g_OldFogState = g_States.GetRenderState(eRS_FogEnable);
  Graphics::GetMatrix(eMatrix_View, g_OldMatrices[0].m);
  Graphics::GetMatrix(eMatrix_Projection, g_OldMatrices[1].m);
  Graphics::GetMatrix(eMatrix_World, g_OldMatrices[2].m);
  // The user shader is set to -1 while the overlay draws, and EndDebugDraw puts the saved value
  // back.
  g_OldUserShader = g_NextActiveUserShaderM;
  Shader_SetM(-1);

  const int w = g_DeviceWidth;
  const int h = g_DeviceHeight;
  qjMatrix projection;
  // The negative height flips y so that it grows downward, giving the top-left origin.
  qjMatrix::OrthoLH(projection, static_cast<float>(w), static_cast<float>(-h), 1.0f, 32000.0f);
  qjMatrix view = QJ_IDENTITY_MATRIX;
  if (w > 0 && h > 0) {
    // For a 640-wide device, x moves by -320 less 1/640, so device x 0 lands at the left edge of
    // an orthographic volume centred on the origin. A zero-sized device skips this step.
    view.m[12] = static_cast<float>(-(w / 2)) - 1.0f / static_cast<float>(w);
    view.m[13] = 1.0f / static_cast<float>(h) - static_cast<float>(h / 2);
  }
  // A z of 16000 puts the overlay's depths (0 to 0.7) inside the 1 to 32000 range of the
  // projection.
  view.m[14] = 16000.0f;
  Graphics::SetMatrices(QJ_IDENTITY_MATRIX.m, view.m, projection.m);
  g_States.SetRenderState(eRS_CullMode, 0);
  g_States.SetRenderState(eRS_ZEnable, 0);
  g_States.SetRenderState(eRS_Lighting, 0);
  g_States.SetRenderState(eRS_FogEnable, 0);
  g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
  SetDebugFont();
}

void GraphicsPerf::EndDebugDraw() {
  // The overlay's vertices are drawn with the overlay's state before anything is put back.
  Graphics::Flush();
  // These reapply the four values captured one by one. Alpha blending is forced on, and then
  // RestoreStates puts back the set saved by SaveStates.
  g_States.SetRenderState(eRS_ZEnable, g_OldZEnable);
  g_States.SetRenderState(eRS_CullMode, g_OldCullMode);
  g_States.SetRenderState(eRS_Lighting, g_OldLightingEnable);
  g_States.SetRenderState(eRS_FogEnable, g_OldFogState);
  g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
  // The saved array is in view, projection, world order, while SetMatrices takes world, view,
  // projection, hence the indices 2, 0 and 1.
  Graphics::SetMatrices(g_OldMatrices[2].m, g_OldMatrices[0].m, g_OldMatrices[1].m);
  Shader_SetM(g_OldUserShader);
  g_States.RestoreStates();
}

void GraphicsPerf::SetDebugFont() {
  // The texture is loaded once and kept after that. Init performs the same load.
  if (g_pDebugFont == nullptr) g_pDebugFont = RomDisk::LoadTexture(kRomDiskDebugFont);
}

// -- text --------------------------------------------------------------------------------------------------

int GraphicsPerf::Print(float x, float y, float xscale, float yscale, uint32_t colour, char const* text,
                        int maxChars) {
  const int n = TextLength(text, maxChars);
  // The position is truncated to whole pixels toward zero before any glyph is placed.
  const float startX = static_cast<float>(static_cast<int>(x));
  const float top = static_cast<float>(static_cast<int>(y));
  float at = startX;
  if (n == 0) return 0;
  auto* v = static_cast<SVertex*>(
      Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, g_pDebugFont, VERTEX_FORMAT_TEXTURED, n * 6));
  int drawn = 0;
  for (int i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\t') {
      // Tabs go to the next multiple of 64 in absolute x, not relative to the text's start, and
      // are not scaled. For example, x 70 goes to 128, and x 64 also goes to 128.
      at = static_cast<float>((static_cast<int>(at) / kTabWidth + 1) * kTabWidth);
      continue;
    }
    const unsigned char* g = Glyph(c);
    if (g == nullptr) continue;  // outside the font: no advance, nothing drawn
    const float w = static_cast<float>(g[2]);
    const float h = static_cast<float>(g[3]);
    if (c != ' ' && v != nullptr) {
      const float u1 = static_cast<float>(g[0]) / kFontSheetWidth;
      const float v1 = static_cast<float>(g[1]) / kFontSheetHeight;
      const float u2 = static_cast<float>(g[0] + g[2]) / kFontSheetWidth;
      const float v2 = static_cast<float>(g[1] + g[3]) / kFontSheetHeight;
      const float x2 = at + w * xscale;
      const float y2 = top + h * yscale;
      SVertex* q = v + drawn * 6;
      q[0] = {at, top, 0.7f, colour, u1, v1};
      q[1] = {x2, top, 0.7f, colour, u2, v1};
      q[2] = {x2, y2, 0.7f, colour, u2, v2};
      q[3] = {x2, y2, 0.7f, colour, u2, v2};
      q[4] = {at, y2, 0.7f, colour, u1, v2};
      q[5] = {at, top, 0.7f, colour, u1, v1};
      ++drawn;
    }
    // xscale scales both the glyph's width and the advance, while yscale affects only the glyph's
    // height.
    at += w * xscale;
  }
  if (v != nullptr && drawn < n) Graphics::FreeVerts((n - drawn) * 6);
  // The advance includes any trailing spaces and tabs.
  return static_cast<int>(at - startX);
}

int GraphicsPerf::printf(float x, float y, uint32_t colour, char const* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = Format(format, ap);
  va_end(ap);
  return Print(x, y, 1, 1, colour, text.c_str(), -1);
}

int GraphicsPerf::cprintf(float y, int width, uint32_t colour, char const* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = Format(format, ap);
  va_end(ap);
  // The text is centred in the given width: with a width of 640 and a text 100 wide, x = (641 -
  // 100) / 2 = 270.
  const int x = (width + 1 - strwidth(text.c_str(), -1)) / 2;
  return Print(static_cast<float>(x), y, 1, 1, colour, text.c_str(), -1);
}

int GraphicsPerf::oprintf(float x, float y, uint32_t outlineColour, uint32_t colour, char const* format,
                          ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = Format(format, ap);
  va_end(ap);
  return OutlinedPrint(x, y, outlineColour, colour, text.c_str());
}

int GraphicsPerf::coprintf(float y, uint32_t outlineColour, uint32_t colour, char const* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = Format(format, ap);
  va_end(ap);
  const int x = (g_DeviceWidth + 1 - strwidth(text.c_str(), -1)) / 2;
  return OutlinedPrint(static_cast<float>(x), y, outlineColour, colour, text.c_str());
}

float GraphicsPerf::oprintf_wrap(float x, float y, uint32_t outlineColour, uint32_t colour,
                                 char const* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = Format(format, ap);
  va_end(ap);
  return WrappedPrint(x, y, outlineColour, colour, text);
}

float GraphicsPerf::oprintf_wrap_decode(float x, float y, uint32_t outlineColour, uint32_t colour,
                                        uint8_t key, char const* scrambledFormat, ...) {
  // A null format draws nothing and leaves y unchanged.
  if (scrambledFormat == nullptr) return y;
  std::string format(scrambledFormat);
  // Each byte is XORed with key before formatting. The format only exists at run time, so the
  // nonliteral-format warning is silenced for this one call.
  for (char& c : format) c = static_cast<char>(static_cast<uint8_t>(c) ^ key);
  va_list ap;
  va_start(ap, scrambledFormat);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const std::string text = Format(format.c_str(), ap);
#pragma GCC diagnostic pop
  va_end(ap);
  return WrappedPrint(x, y, outlineColour, colour, text);
}

int GraphicsPerf::strwidth(char const* text, int maxChars) {
  const int n = TextLength(text, maxChars);
  int width = 0;
  for (int i = 0; i < n; ++i) {
    // Widths of glyphs are summed without any scale. Tabs and characters outside the font add
    // nothing, so text containing tabs can measure narrower than Print's advance.
    if (const unsigned char* g = Glyph(static_cast<unsigned char>(text[i]))) width += g[2];
  }
  return width;
}

void GraphicsPerf::RenderRectangle(float x, float y, float w, float h, uint32_t colour) {
  auto* v = static_cast<SVertex*>(
      Graphics::AllocVerts(PRIMITIVE_TRIANGLE_STRIP, g_SolidWhiteTexturePtr, VERTEX_FORMAT_TEXTURED, 4));
  if (v == nullptr) return;
  // Strip order is bottom-left, top-left, bottom-right, top-right, which gives two triangles
  // covering the rectangle, at z 0.
  v[0] = {x, y + h, 0, colour, 0, 0};
  v[1] = {x, y, 0, colour, 0, 0};
  v[2] = {x + w, y + h, 0, colour, 0, 0};
  v[3] = {x + w, y, 0, colour, 0, 0};
}

// -- the overlay's parts -----------------------------------------------------------------------------------

void GraphicsPerf::DisplayFPS(float fps) {
  BuildPerfDisplay();
  // The numbers in parentheses are the texture swaps and vertex batches counted since BeginFrame.
  oprintf(0, 0, kBlack, kWhite, "%dfps\t\t(%d)(%d)", static_cast<int>(fps), g_numTextureSwaps,
          g_numVertexBatches);
}

void GraphicsPerf::DisplayVersionInfo() {
  const int W = GR_Window_Get_Region_Width();
  const auto w = static_cast<float>(W);
  if (auto* v = static_cast<SVertex*>(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_STRIP, g_SolidWhiteTexturePtr,
                                                           VERTEX_FORMAT_TEXTURED, 4))) {
    constexpr uint32_t kBand = 0xC0000000u;
    // A band 100 pixels high across the region width, drawn before the text so the text sits on
    // it.
    v[0] = {0, 100, 0, kBand, 0, 0};
    v[1] = {0, 0, 0, kBand, 0, 0};
    v[2] = {w, 100, 0, kBand, 0, 0};
    v[3] = {w, 0, 0, kBand, 0, 0};
  }
  cprintf(40, W, kWhite, "Wexo Games Runner v%d.%d(%d)[%s]%c", 1, 0, 326, "r32908", ' ');
  // The game line appears only once a game header is loaded. The name falls back from the display
  // name to the project name, and then to empty.
  if (g_pHeader != nullptr) {
    const char* name = g_pGameDisplayName != nullptr   ? g_pGameDisplayName
                       : g_pGameProjectName != nullptr ? g_pGameProjectName
                                                       : "";
    cprintf(54, W, kWhite, "Game : %s v%d.%d", name, g_GameVersionMajor, g_GameVersionMinor);
  }
  // Drawn at (W - 80, 80), where HandleInput's hit box expects it: x between W - 80 and W - 16, y
  // from 81 to 95.
  printf(w - 80, 80, kWhite, "CLOSE");
  if ((ms_DisplayFlags & DISPLAY_MENU) != 0) {
    // The two labels at y 10 and 30 match HandleInput's toggle boxes at y 11 to 25 and 31 to 45,
    // with x from 11 to 73.
    printf(10, 10, kWhite, "%s", (ms_DisplayFlags & DISPLAY_OVERLAY) != 0 ? "FPS : ON" : "FPS : OFF");
    printf(10, 30, kWhite, "%s", (ms_DisplayFlags & DISPLAY_AUDIO_DEBUG) != 0 ? "AUDIO : ON" : "AUDIO : OFF");
  }
}

void GraphicsPerf::DisplayAudio() {
  if (g_GraphicsPerfHooks.drawAudio != nullptr) g_GraphicsPerfHooks.drawAudio();
}

void GraphicsPerf::DisplayAudioSync() {
  if (g_GraphicsPerfHooks.drawAudioSync != nullptr) g_GraphicsPerfHooks.drawAudioSync();
}

void GraphicsPerf::GenerateMemoryPerf() {
  const int64_t inUse = MemoryManager::m_InUse;
  // Free memory is clamped to zero when use reaches or exceeds the total.
  const int64_t free = MemoryManager::m_Total > inUse ? MemoryManager::m_Total - inUse : 0;
  // In use splits into the game file and the standard part (everything else); then the free part.
  const int64_t file = g_GameFileLength < inUse ? g_GameFileLength : inUse;
  const int64_t standard = inUse - file;
  const int64_t sizes[3] = {file, standard, free};
  const uint32_t colours[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFF808080u};
  AddMemoryBar(sizes, colours, 3);
}

bool GraphicsPerf::CheckInRect(int x, int y, int w, int h) {
  // The rectangle is half-open: x + w and y + h lie outside it.
  return g_PerfPosX >= x && g_PerfPosX < x + w && g_PerfPosY >= y && g_PerfPosY < y + h;
}

// -- input -------------------------------------------------------------------------------------------------

void GraphicsPerf::HandleInput() {
  int mx = 0;
  int my = 0;
  // Without the hook, the position is (0, 0).
  if (g_GraphicsPerfHooks.mousePosition != nullptr) g_GraphicsPerfHooks.mousePosition(&mx, &my);
  int a = g_DeviceWidth;
  int b = g_DeviceHeight;
  if (Run_Room != nullptr) {
    const CViewTW* first = Run_Room->m_pViews[0];
    // The target size is the first view's port when views are enabled and that view is visible.
    // Otherwise it is the room's size, or the device's size when there is no room.
    if (Run_Room->m_enableViews && first != nullptr && first->visible) {
      a = first->wport;
      b = first->hport;
    } else {
      a = Run_Room->m_width;
      b = Run_Room->m_height;
    }
  }
  // The product is taken in 64 bits so that it cannot overflow int. For example, device width
  // 1280, room width 640 and mouse x 800 gives 400. The position is updated every frame, even
  // without a tap.
  g_PerfPosX = g_DeviceWidth > 0 ? static_cast<int>(int64_t{mx} * a / g_DeviceWidth) : mx;
  g_PerfPosY = g_DeviceHeight > 0 ? static_cast<int>(int64_t{my} * b / g_DeviceHeight) : my;
  // Only a left release counts as a tap; everything below runs once per release.
  if (g_GraphicsPerfHooks.leftReleased == nullptr || !g_GraphicsPerfHooks.leftReleased()) return;

  if ((ms_DisplayFlags & DISPLAY_VERSION) == 0) {
    // While the version band is hidden, only the first sequence is checked.
    if (CheckSequence(g_PerfDebugSeq, 7)) ms_DisplayFlags |= DISPLAY_VERSION;
    return;
  }
  const int W = GR_Window_Get_Region_Width();
  if (g_PerfPosX > W - 80 && g_PerfPosX < W - 16 && g_PerfPosY >= 81 && g_PerfPosY <= 95)
    ms_DisplayFlags &= static_cast<uint8_t>(~(DISPLAY_VERSION | DISPLAY_MENU));
  if ((ms_DisplayFlags & DISPLAY_MENU) != 0) {
    if (g_PerfPosX >= 11 && g_PerfPosX <= 73) {
      if (g_PerfPosY >= 11 && g_PerfPosY <= 25) ms_DisplayFlags ^= DISPLAY_OVERLAY;
      if (g_PerfPosY >= 31 && g_PerfPosY <= 45) ms_DisplayFlags ^= DISPLAY_AUDIO_DEBUG;
    }
  } else if (CheckSequence(g_PerfDebugSeq2, 8)) {
    ms_DisplayFlags |= DISPLAY_MENU;
  }
}
