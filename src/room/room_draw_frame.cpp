#include "room/room_draw_frame.h"

#include "code/error.h"
#include "draw/camera_manager.h"
#include "gfx/application_surface.h"
#include "gfx/display_state.h"
#include "gfx/graphics_state.h"
#include "gfx/matrix.h"
#include "gfx/render_region.h"
#include "gfx/render_setters.h"
#include "input/mouse_position.h"
#include "resource/sprite.h"
#include "room/gui_layer.h"
#include "room/room.h"
#include "room/room_cameras.h"
#include "room/room_display.h"
#include "room/room_draw.h"
#include "room/room_draw_backend.h"
#include "room/room_views.h"
#include "runner/event/event_perform.h"
#include "runner/load/game_flags.h"
#include "runner/run/run_state.h"
#include "runner/step/profile_node.h"

namespace {
constexpr const char* kUnbalancedStack = "Unbalanced surface stack. You MUST use surface_reset_target() for each set.";

RoomDrawBackend& B() { return g_RoomDrawBackend; }

// Keeps the application surface in step with its switches: made when missing, resized when a new size waits;
// while it is off the game draws at the window's size and the surface is freed.
void PrepareApplicationSurface() {
  if (g_AppSurfaceEnabled) {
    if (!g_bUsingAppSurface) {
      g_ApplicationWidth = g_OldApplicationWidth;
      g_ApplicationHeight = g_OldApplicationHeight;
    }
    if (g_ApplicationSurface < 0 || !B().surfaceExists(g_ApplicationSurface)) {
      g_creatingApplicationSurface = true;
      g_ApplicationSurface = B().surfaceCreate(g_ApplicationWidth, g_ApplicationHeight);
      g_creatingApplicationSurface = false;
      GR_D3D_Set_Region(g_ApplicationWidth, g_ApplicationHeight);
    }
    if (g_NewApplicationSize) {
      g_NewApplicationSize = false;
      B().surfaceResize(g_ApplicationSurface, g_NewApplicationWidth, g_NewApplicationHeight);
      g_ApplicationWidth = g_NewApplicationWidth;
      g_ApplicationHeight = g_NewApplicationHeight;
    }
  } else {
    g_ApplicationWidth = g_DeviceWidth;
    g_ApplicationHeight = g_DeviceHeight;
    if (B().surfaceExists(g_ApplicationSurface)) {
      B().surfaceFree(g_ApplicationSurface);
      g_ApplicationSurface = NO_APPLICATION_SURFACE;
    }
  }
  g_bUsingAppSurface = g_AppSurfaceEnabled;
}

void SetDisplayScale(float x, float y) {
  g_DisplayScaleX = x;
  g_DisplayScaleY = y;
}

// Shows the rectangle (0, 0, w, h) of the room, through the default camera in the layer model.
void ShowRoomArea(float w, float h) {
  if (g_isVorn) {
    UpdateDefaultCamera(0.0f, 0.0f, w, h, 0.0f);
  } else {
    B().setViewArea(0.0f, 0.0f, w, h, 0.0f);
  }
}

// Draws the room once through a visible view: into the view's surface when it has one, else into the view's
// port scaled to the application surface; through the view's camera in the layer model.
void DrawView(const CViewTW& v) {
  const float scaleX = g_DisplayScaleX, scaleY = g_DisplayScaleY;
  bool onSurface = v.surface_id != -1 && B().surfaceExists(v.surface_id);
  if (onSurface) {
    B().flush();
    if (g_isVorn) g_CM.SetActiveCamera(v.camera_id);
    // A surface that cannot be the target (no texture, no graphics) leaves the view in its port.
    onSurface = B().surfaceSetTarget(0, v.surface_id);
  }
  if (onSurface) {
    g_CurrViewSurfaceTexture = B().surfaceTexture(v.surface_id);
    int w = 0, h = 0;
    B().surfaceSize(v.surface_id, &w, &h);
    B().setViewport(0, 0, w, h);
  } else {
    B().setViewport(static_cast<int>(static_cast<float>(v.xport) * scaleX),
                    static_cast<int>(static_cast<float>(v.yport) * scaleY),
                    static_cast<int>(static_cast<float>(v.wport) * scaleX),
                    static_cast<int>(static_cast<float>(v.hport) * scaleY));
  }
  if (g_isVorn) {
    g_CM.SetActiveCamera(v.camera_id);
    if (CCamera* camera = g_CM.GetActiveCamera()) {
      B().cameraBegin(camera);
      B().cameraApply(camera);
    }
  } else {
    B().setViewArea(v.xview, v.yview, v.wview, v.hview, v.angle);
  }
  const tagQJRECT rect = g_roomExtents;  // as the view set-up left it
  DrawTheRoom(rect);
  if (onSurface) {
    B().surfaceResetTarget();
    g_CurrViewSurfaceTexture = -1;
  }
  SetDisplayScale(scaleX, scaleY);
  if (g_isVorn) {
    if (CCamera* camera = g_CM.GetActiveCamera()) B().cameraEnd(camera);
    g_CM.SetActiveCamera(-1);
  }
}

// The room through every visible view, or once for the whole room when views are off.
void DrawViews(CRoom* room) {
  if (room != nullptr && room->m_enableViews) {
    if (room->m_clearViewBackground) B().clearWithWindowColour();
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i) {
      if (!room->m_pViews[i]->visible) continue;
      Current_View = i;
      DrawView(*room->m_pViews[i]);
    }
    B().flush();
    return;
  }
  Current_View = 0;
  B().flush();
  B().setViewport(0, 0, g_ApplicationWidth, g_ApplicationHeight);
  const float w = room != nullptr ? static_cast<float>(room->m_width) : 0.0f;
  const float h = room != nullptr ? static_cast<float>(room->m_height) : 0.0f;
  ShowRoomArea(w, h);
  const tagQJRECT rect = g_roomExtents;
  DrawTheRoom(rect);
}

// The GUI draw events in the window's GUI space.
void DrawGui() {
  g_InGUI_Zone = true;
  SetGuiView();
  for (int number : {DRAW_GUI_BEGIN, DRAW_GUI, DRAW_GUI_END}) {
    const tagQJRECT rect = g_roomExtents;
    ExecuteDrawEvent(rect, EVENT_DRAW, number);
  }
  g_InGUI_Zone = false;
}

// The cursor sprite at the mouse, in window pixels.
void DrawCursor() {
  if (!B().spriteExists(Cursor_Sprite)) return;
  qjMatrix view = QJ_IDENTITY_MATRIX;
  view.m[12] = -static_cast<float>(g_DeviceWidth) * 0.5f;
  view.m[13] = -static_cast<float>(g_DeviceHeight) * 0.5f;
  view.m[14] = 16000.0f;
  B().setMatrix(kMatrixView, view);
  B().drawSpriteFrame(Sprite_Data(Cursor_Sprite), static_cast<float>(Cursor_Subimage),
                      static_cast<float>(g_MousePosX[0]), static_cast<float>(g_MousePosY[0]), 1.0f, 1.0f, 0.0f,
                      0xFFFFFFu, 1.0f, true);
}
}  // namespace

void Draw_Room() {
  ProfileNode profile(6, 12);
  PrepareApplicationSurface();
  CRoom* room = Run_Room;
  const tagQJRECT device{0, 0, g_DeviceWidth, g_DeviceHeight};
  const float deviceW = static_cast<float>(g_DeviceWidth), deviceH = static_cast<float>(g_DeviceHeight);

  // Pre-draw over the whole window, without 3D mode in the layer model.
  const bool modeBeforePreDraw = GR_3DMode;
  if (g_isVorn) GR_3DMode = false;
  B().setViewport(0, 0, g_DeviceWidth, g_DeviceHeight);
  ShowRoomArea(deviceW, deviceH);
  SetDisplayScale(1.0f, 1.0f);
  const bool clear = room != nullptr && room->m_clearDisplayBuffer && g_bUsingAppSurface;
  const bool cleared = ExecutePreDrawEvent(device, EVENT_DRAW, DRAW_PRE, clear);
  if (g_isVorn) GR_3DMode = modeBeforePreDraw;

  // Only a set that took place is reset: without graphics the application surface cannot be the target.
  const bool onApplicationSurface = g_bUsingAppSurface && B().surfaceSetTarget(0, g_ApplicationSurface);
  UpdateViews();
  if (room != nullptr && room->m_Layers.m_Count == 0) room->SortTiles();
  DrawViews(room);
  if (onApplicationSurface) B().surfaceResetTarget();

  // Post-draw over the whole window, outside 3D mode and at display scale 1.
  const bool mode3D = GR_3DMode;
  GR_3DMode = false;
  B().setViewport(0, 0, g_DeviceWidth, g_DeviceHeight);
  B().setViewArea(0.0f, 0.0f, deviceW, deviceH, 0.0f);
  const float scaleX = g_DisplayScaleX, scaleY = g_DisplayScaleY;
  SetDisplayScale(1.0f, 1.0f);
  if (clear && !cleared) B().clearWithWindowColour();
  ExecuteDrawEvent(device, EVENT_DRAW, DRAW_POST);

  if (B().surfaceStackDepth() != 0) {
    Error_Show_Action(kUnbalancedStack, false);
    // The frame ends here, but the 3D mode taken away above must not stay away for the rest of the game (the
    // perspective wish has not been touched yet).
    GR_3DMode = mode3D;
    Current_View = 0;
    return;
  }
  SetDisplayScale(scaleX, scaleY);
  if (g_isVorn) B().set3DDepth(0.0f);
  if (g_Application_Surface_Autodraw && g_bUsingAppSurface)
    RenderSurface_AspectAdjusted(g_ApplicationSurface, 0, 0, g_DeviceWidth, g_DeviceHeight, g_KeepAspectRatio, false,
                                 true);

  GR_3DMode = mode3D;
  const bool perspective = set_perspective;
  B().set3DMode(false);
  if (!g_isVorn) B().set3DDepth(0.0f);
  DrawGui();
  DrawCursor();
  B().set3DMode(mode3D);
  set_perspective = perspective;
  Current_View = 0;
}
