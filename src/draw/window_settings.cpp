/*
 * Stores the settings the engine keeps itself (outside-view colour, caption copy, size limits,
 * full-screen wish, cursor code) and forwards the rest to the host table g_WindowHost. Position
 * and size getters ask the host on every call instead of caching.
 */
#include "draw/window_settings.h"

#include <cstring>

#include "core/memory_manager.h"
#include "draw/window_host.h"
#include "gfx/display_state.h"
#include "runner/run/main_loop.h"

WindowHostOps WindowHost_Defaults() {
  // Aggregate initialization is positional: these lambdas must stay in the field order of
  // WindowHostOps.
  return WindowHostOps{
      [](int, int) {},
      [](int, int) {},
      [] {},
      [](const char*) {},
      [] {},
      [] {},
      [](int, int) {},
      [] { return 0; },
      [] { return 0; },
      [] { return static_cast<int>(g_DeviceWidth); },
      [] { return static_cast<int>(g_DeviceHeight); },
      [](int, int, int, int, double** out) {
        *out = nullptr;
        // A null block with count 0 keeps callers' delete[] harmless.
        return 0;
      },
  };
}
WindowHostOps g_WindowHost = WindowHost_Defaults();

uint32_t g_OutsideViewColour = 0xFF000000u;

// Forces opaque alpha, e.g. 0x0000FF is stored as 0xFF0000FF.
void GR_Window_Set_Color(uint32_t colour) { g_OutsideViewColour = colour | 0xFF000000u; }

uint32_t GR_Window_Get_Color() { return g_OutsideViewColour & 0x00FFFFFFu; }

char* g_pWindowCaption = nullptr;

void Window_Caption_Set(const char* text) {
  char* copy = nullptr;
  if (text != nullptr) {
    // The +1 copies the terminating zero too.
    const size_t size = std::strlen(text) + 1;
    copy = static_cast<char*>(MemoryManager::Alloc(size, MX_TAG, false));
    std::memcpy(copy, text, size);
  }
  // The copy is made before the old caption is freed, so passing the current caption as text still
  // works.
  if (g_pWindowCaption != nullptr) MemoryManager::Free(g_pWindowCaption);
  g_pWindowCaption = copy;
}

void GR_Window_Set_Caption(const char* text) {
  // Null becomes an empty text, so after this call the caption is never null and the host gets the
  // stored copy.
  Window_Caption_Set(text != nullptr ? text : "");
  g_WindowHost.setCaption(g_pWindowCaption);
}

const char* GR_Window_Get_Caption() { return g_pWindowCaption; }

int g_WindowMinWidth = -1, g_WindowMaxWidth = -1, g_WindowMinHeight = -1, g_WindowMaxHeight = -1;
void GR_Window_Set_Min_Width(int width) { g_WindowMinWidth = width; }
void GR_Window_Set_Max_Width(int width) { g_WindowMaxWidth = width; }
void GR_Window_Set_Min_Height(int height) { g_WindowMinHeight = height; }
void GR_Window_Set_Max_Height(int height) { g_WindowMaxHeight = height; }

bool wind_fullscreen = false;
void GR_Window_Set_FullScreen(bool full) {
  wind_fullscreen = full;
  // The window only changes at the display reset the frame loop performs.
  g_DoReset = 1;
}
bool GR_Window_Get_FullScreen() { return wind_fullscreen; }

int32_t g_WindowCursor = 0;
void GR_Window_Set_Cursor(int cursor) {
  g_WindowCursor = cursor;
  if (cursor == -1 || cursor == -5) {
    g_WindowHost.hideCursor();
  } else {
    g_WindowHost.showCursor();
  }
}
int GR_Window_Get_Cursor() { return g_WindowCursor; }

void GR_Window_Set_Position(int x, int y) { g_WindowHost.setPosition(x, y); }
void GR_Window_Set_Size(int width, int height) {
  // A width or height of 0 or below drops the whole resize; Set_Rectangle still moves the window.
  if (width > 0 && height > 0) g_WindowHost.setSize(width, height);
}
void GR_Window_Set_Rectangle(int x, int y, int width, int height) {
  GR_Window_Set_Position(x, y);
  GR_Window_Set_Size(width, height);
}
void GR_Window_Center() { g_WindowHost.center(); }
int GR_Window_Get_X() { return g_WindowHost.getX(); }
int GR_Window_Get_Y() { return g_WindowHost.getY(); }
int GR_Window_Get_Width() { return g_WindowHost.clientWidth(); }
int GR_Window_Get_Height() { return g_WindowHost.clientHeight(); }

int GR_Display_Get_Visible_Rects(int x1, int y1, int x2, int y2, double** out) {
  return g_WindowHost.visibleRects(x1, y1, x2, y2, out);
}
