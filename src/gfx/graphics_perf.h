#pragma once
// The frame profiler and the on-screen debug overlay. Every frame records named, coloured timing blocks
// (Push/Pop) between BeginFrame and EndFrame, keeps frame-rate statistics and, at the frame's end, draws
// whatever parts of the overlay are switched on: the version band with its menu, the bar chart of the
// frame's blocks with the frame-rate line, and the audio debug views. Text uses the debug font (built-in
// image 15 with GeneralFontTable). Main thread only.
#include <cstdint>

struct Texture;

// What the overlay needs from input and audio, installed by the runner at start-up (null: nothing is
// read or drawn).
struct GraphicsPerfHooks {
  // The mouse position of device 0 in device pixels.
  void (*mousePosition)(int* x, int* y);
  // Whether the left button of device 0 was released this step (a tap).
  bool (*leftReleased)();
  // The audio mixer's debug view (bit 16) and the audio sync groups' debug view (bit 32).
  void (*drawAudio)();
  void (*drawAudioSync)();
};
extern GraphicsPerfHooks g_GraphicsPerfHooks;

class GraphicsPerf {
 public:
  // Which parts of the overlay are shown.
  static uint8_t ms_DisplayFlags;
  static constexpr uint8_t DISPLAY_VERSION = 0x01;      // the version band with "CLOSE"
  static constexpr uint8_t DISPLAY_OVERLAY = 0x02;      // the bar chart and the frame-rate line
  static constexpr uint8_t DISPLAY_MENU = 0x08;         // the menu of toggles
  static constexpr uint8_t DISPLAY_AUDIO_DEBUG = 0x10;  // the audio mixer's view ("-audiodebug")
  static constexpr uint8_t DISPLAY_AUDIO_SYNC = 0x20;   // the audio sync groups' view

  static constexpr int kMaxBlocks = 1024;
  static constexpr int kStackDepth = 20;

  // Whether this frame records its blocks beyond "Total": latched at BeginFrame from the chart's bit, so a
  // frame's pushes and pops are recorded alike even when the bit changes inside the frame.
  static bool ms_Recording;
  // False only while a begun frame does not record: Push then returns at once.
  static bool ms_FrameRecording;

  // Frames ended; also stamps the cameras' and glyph caches.
  static int32_t ms_frameCount;
  // The frame's start time and the microseconds the chart's full width stands for.
  static int64_t ms_Time;
  static float ms_Resolution;
  // The time the last buffer flip took, added to the frame time for the statistics.
  static int64_t ms_TimingOverflow;
  static int32_t ms_minFPS, ms_maxFPS, ms_avgFPS;
  // The overlay font's line height in pixels: 14 until Init, then the height of '@' + 2.
  static float ms_heightFont;

  // Resolution, empty stack, the debug font texture (once), no frame begun, the line height.
  static void Init();
  // Prints the frame-rate statistics on the debug console.
  static void Quit();

  static void BeginFrame();
  static void EndFrame();
  // Opens a timing block (beginning a frame when none is begun); ignored past 1024 blocks in a frame or
  // 20 open blocks. Pop closes the innermost open block. While the chart is off at the frame's start, the
  // frame records only its "Total" block and these cost one test.
  static void Push(uint32_t colour, char const* name) {
    if (ms_FrameRecording) PushSlow(colour, name);
  }
  static void Pop() {
    if (ms_Recording) PopRecorded();
  }

  // Sets up and undoes the overlay's drawing state: render states, the three matrices (device pixels,
  // (0, 0) top left) and the user shader are saved and restored.
  static void BeginDebugDraw();
  static void EndDebugDraw();

  // Text in the debug font. Print returns the advance in pixels; maxChars < 0 means the whole text.
  static int Print(float x, float y, float xscale, float yscale, uint32_t colour, char const* text,
                   int maxChars);
  static int printf(float x, float y, uint32_t colour, char const* format, ...)
      __attribute__((format(printf, 4, 5)));
  // Centred in width.
  static int cprintf(float y, int width, uint32_t colour, char const* format, ...)
      __attribute__((format(printf, 4, 5)));
  // Four copies in outlineColour one pixel off diagonally, then the text; returns the advance + 2.
  static int oprintf(float x, float y, uint32_t outlineColour, uint32_t colour, char const* format, ...)
      __attribute__((format(printf, 5, 6)));
  // Outlined text centred on the device width.
  static int coprintf(float y, uint32_t outlineColour, uint32_t colour, char const* format, ...)
      __attribute__((format(printf, 4, 5)));
  // Outlined text word-wrapped to the device width less 4, each line centred when x is kCentred; the
  // _decode form first unscrambles its format text (each byte XOR key). Both return the y below the text.
  static constexpr uint32_t kCentred = 0x81234567u;
  static float oprintf_wrap(float x, float y, uint32_t outlineColour, uint32_t colour, char const* format,
                            ...) __attribute__((format(printf, 5, 6)));
  static float oprintf_wrap_decode(float x, float y, uint32_t outlineColour, uint32_t colour, uint8_t key,
                                   char const* scrambledFormat, ...);
  // The pixel width of up to maxChars characters (maxChars < 0: all).
  static int strwidth(char const* text, int maxChars);
  // A filled untextured rectangle.
  static void RenderRectangle(float x, float y, float w, float h, uint32_t colour);

  // The chart and the frame-rate line for a given rate.
  static void DisplayFPS(float fps);
  static void DisplayVersionInfo();
  static void DisplayAudio();
  static void DisplayAudioSync();
  static void DisplayConsole() {}
  static void DisplayXBGameChat() {}
  // The memory-use bar: game file, standard size, in use and free, against a maximum that triples when
  // exceeded.
  static void GenerateMemoryPerf();
  static void SetDebugFont();
  // Whether the last scaled mouse position lies in the rectangle.
  static bool CheckInRect(int x, int y, int w, int h);
  // Reads the mouse and taps: the hidden sequences, "CLOSE" and the menu.
  static void HandleInput();

 private:
  static void PushSlow(uint32_t colour, char const* name);
  static void PopRecorded();
};

// The time source of the profiler (Timing_Time; tests substitute their own).
extern int64_t (*g_PerfClock)();
// Blocks used this frame, the open-block depth, and whether a frame is begun.
extern int32_t g_PerfCurrentBlock;
extern int32_t g_PerfStackDepth;
extern bool g_BeginPerf;
// Steps of a tap sequence matched so far and the last scaled mouse position.
extern int32_t g_PerfDebugCount;
extern int32_t g_PerfPosX, g_PerfPosY;
// The tap sequences: column in bits 0-7, row in bits 8-15, tolerance in cells in bits 16-23.
extern const uint32_t g_PerfDebugSeq[7];
extern const uint32_t g_PerfDebugSeq2[8];
// Never set: the chart's first (white) quad has no width.
extern int64_t g_totalRenderTime;
