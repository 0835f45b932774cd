/*
 * Draws the running room for one view rectangle. DrawTheRoom sets the room extents and clears. It
 * then runs the begin draw event and either hands over to layer drawing or takes the older path.
 * That path draws back backgrounds at a fixed depth, then a depth-merged walk of instances,
 * particles and tiles, then foregrounds, and finally the end event. Instances are walked from the
 * active list's last element toward the first through m_pPrev. In 3D mode, and in the slow pass,
 * each item sets the backend depth first, clamped so that no item reaches the background depth.
 */
#include "room/room_draw.h"

#include <algorithm>

#include "gfx/display_state.h"
#include "gfx/full_screen.h"
#include "gfx/graphics_state.h"
#include "resource/background.h"
#include "room/room.h"
#include "room/room_display.h"
#include "room/room_draw_backend.h"
#include "runner/event/event_perform.h"
#include "runner/instance/instance.h"
#include "runner/load/game_flags.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_type.h"
#include "runner/step/profile_node.h"
#include "skeleton/skeleton_instance.h"

namespace {
// With this clamp, an instance at depth 15000 is drawn at 11000, still nearer than backgrounds at
// 12000. Foregrounds use -12000, and whatever follows them uses -13000.
constexpr float kMaxItemDepth = 11000.0f;
constexpr float kBackgroundDepth = 12000.0f;
constexpr float kForegroundDepth = -12000.0f;
constexpr float kAfterForegroundDepth = -13000.0f;

void SetItemDepth(float depth) { g_RoomDrawBackend.set3DDepth(std::min(depth, kMaxItemDepth)); }

void SetExtents(const tagQJRECT& rect) {
  g_roomExtents = rect;
  DirtyRoomExtents();
}

void DrawTile(const RTile& t, const tagQJRECT& rect) {
  CBackground* background = Background_Data(t.index);
  // A tile is skipped when its background index has no data or its scaled box misses the
  // rectangle.
  if (background != nullptr && TileBoxMeets(t.x, t.y, t.w, t.h, t.xscale, t.yscale, rect))
    g_RoomDrawBackend.drawTile(background, t);
}

// The next visible tile at or after index i.
int NextVisibleTile(const CRoom& room, int i) {
  while (i < room.m_Tiles.count && !room.m_Tiles.items[i].visible) ++i;
  return i;
}

// Merges instances (from the deepest), particle depths (from the largest) and, with `tiles`, the sorted tiles
// by descending depth; at equal depths instance, then particles, then tile. `alwaysDepth` sets the 3D depth
// before every item, else only in 3D mode.
void MergedPass(const tagQJRECT& rect, bool tiles, bool alwaysDepth) {
  CRoom* room = Run_Room;
  if (room == nullptr) return;
  const bool setDepth = alwaysDepth || g_RoomDrawBackend.is3DMode();
  CInstance* inst = room->m_Active.m_pLast;
  // Starting t at the tile count makes hasTile false throughout a pass without tiles.
  int t = tiles ? NextVisibleTile(*room, 0) : room->m_Tiles.count;
  float p = g_RoomDrawBackend.particleLargestDepth();
  bool particles = p > ROOM_NO_PARTICLES;
  for (;;) {
    const bool hasTile = tiles && t < room->m_Tiles.count;
    if (inst == nullptr && !hasTile && !particles) break;
    const RTile* tile = hasTile ? &room->m_Tiles.items[t] : nullptr;
    // Ties trace as follows. With an instance, particles and a tile all at depth 100, particles
    // lose (strict >) and the tile loses (strict >), so the instance draws first. Next the
    // particles draw, since p >= tile depth, and then the tile.
    if (particles && (inst == nullptr || p > inst->i_depth) && (tile == nullptr || p >= tile->depth)) {
      if (setDepth) SetItemDepth(p);
      g_RoomDrawBackend.particleDrawDepth(p);
      p = g_RoomDrawBackend.particleNextDepth(p);
      particles = p > ROOM_PARTICLES_END;
    } else if (tile != nullptr && (inst == nullptr || tile->depth > inst->i_depth)) {
      if (setDepth) SetItemDepth(tile->depth);
      DrawTile(*tile, rect);
      t = NextVisibleTile(*room, t + 1);
    } else {
      if (setDepth) SetItemDepth(inst->i_depth);
      CInstance* next = inst->m_pPrev;  // read first: a draw event may change the list
      DrawInstance(inst);
      inst = next;
    }
  }
  g_RoomDrawBackend.flush();
}

void DrawBackgrounds(const CRoom& room, bool foregrounds, const tagQJRECT& rect) {
  for (const CBackTW* slot : room.m_pBackgrounds) {
    if (!slot->visible || slot->foreground != foregrounds) continue;
    if (CBackground* background = Background_Data(slot->index))
      g_RoomDrawBackend.drawBackground(background, *slot, rect);
  }
}
}  // namespace

bool TileBoxMeets(float x, float y, int w, int h, float xscale, float yscale, const tagQJRECT& rect) {
  const float x2 = x + static_cast<float>(w) * xscale;
  const float y2 = y + static_cast<float>(h) * yscale;
  // Min and max handle negative scales. For example, x=100, w=32 and xscale=-1 span 68 to 100. The
  // edges are inclusive, so touching the rectangle counts as meeting it.
  return std::min(x, x2) <= static_cast<float>(rect.right) && std::max(x, x2) >= static_cast<float>(rect.left) &&
         std::min(y, y2) <= static_cast<float>(rect.bottom) && std::max(y, y2) >= static_cast<float>(rect.top);
}

bool Instance_Drawable(const CInstance* inst) {
  return (inst->m_InstFlags & INSTANCE_FLAG_VISIBLE) != 0 &&
         (inst->m_InstFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) == 0;
}

void DrawInstance(CInstance* inst) {
  if (!Instance_Drawable(inst)) return;
  // The draw event may be the object's own or an inherited one. While it runs, ms_drawInstance
  // names the instance, and it is cleared afterwards. Without a draw event the sprite is drawn
  // only when its index exists.
  if (inst->m_pObject != nullptr && inst->m_pObject->HasEventRecursive(EVENT_DRAW, DRAW_NORMAL)) {
    CSkeletonSprite::ms_drawInstance = inst;
    Perform_Event(inst, inst, EVENT_DRAW, DRAW_NORMAL);
    CSkeletonSprite::ms_drawInstance = nullptr;
  } else if (g_RoomDrawBackend.spriteExists(inst->i_spriteindex)) {
    g_RoomDrawBackend.drawSprite(inst, (inst->m_InstFlags & INSTANCE_FLAG_PLAIN_DRAW) != 0);
  }
}

// The full pass sets the depth before every item. The particles pass skips tiles and sets depth
// only in 3D mode.
void DoSlowDrawRoom(const tagQJRECT& rect) { MergedPass(rect, true, true); }
void DrawInstancesParticlesOnly(const tagQJRECT& rect) { MergedPass(rect, false, false); }

void DrawInstancesOnly(const tagQJRECT& rect) {
  (void)rect;
  if (Run_Room == nullptr) return;
  const bool setDepth = g_RoomDrawBackend.is3DMode();
  // The instance kDrawLookahead places on has its hot record fetched while this one draws (drawing changes
  // no list).
  constexpr int kDrawLookahead = 4;
  // The ahead pointer starts four instances ahead of the one being drawn and stops prefetching
  // once it runs off the list.
  CInstance* ahead = Run_Room->m_Active.m_pLast;
  for (int k = 0; k < kDrawLookahead && ahead != nullptr; ++k) ahead = ahead->m_pPrev;
  for (CInstance* inst = Run_Room->m_Active.m_pLast; inst != nullptr;) {
    CInstance* next = inst->m_pPrev;
    if (ahead != nullptr) {
      ahead->PrefetchWalkLines();
      ahead = ahead->m_pPrev;
    }
    if (setDepth) SetItemDepth(inst->i_depth);
    DrawInstance(inst);
    inst = next;
  }
  g_RoomDrawBackend.flush();
}

bool ExecutePreDrawEvent(const tagQJRECT& rect, int type, int number, bool clear) {
  SetExtents(rect);
  if (Run_Room == nullptr) return false;
  // Rooms with layers hand the event to layer drawing, which also decides the clear.
  if (Run_Room->m_Layers.m_Count > 0) return ExecuteLayeredDrawEvent(type, number, clear);
  // Most draw events have no listener at all: then the walk over every instance would perform nothing.
  if (Object_Lists_NobodyListens(type, number)) return false;
  bool cleared = false;
  for (CInstance* inst = Run_Room->m_Active.m_pLast; inst != nullptr;) {
    CInstance* next = inst->m_pPrev;
    if (Instance_Drawable(inst) && inst->m_pObject != nullptr && inst->m_pObject->HasEventRecursive(type, number)) {
      // The clear happens once, just before the first listener's event, so nothing is cleared when
      // no drawable instance listens. The return value reports whether it happened.
      if (clear && !cleared) {
        g_RoomDrawBackend.clearWithWindowColour();
        cleared = true;
      }
      Perform_Event(inst, inst, type, number);
    }
    inst = next;
  }
  return cleared;
}

void ExecuteDrawEvent(const tagQJRECT& rect, int type, int number) { ExecutePreDrawEvent(rect, type, number, false); }

void RenderSurface_AspectAdjusted(int surface, int x, int y, int w, int h, bool keepAspect, bool, bool setStates) {
  g_RoomDrawBackend.flush();
  int sw = 0, sh = 0;
  // An unknown or non-positive surface size draws nothing, which also keeps the aspect division
  // from dividing by zero.
  if (!g_RoomDrawBackend.surfaceSize(surface, &sw, &sh) || sw <= 0 || sh <= 0) return;
  // Cull mode, depth test, lighting, state 13, blending, alpha test and state 25 off for the copy only: the
  // states the game had are put back after it, or the next frame would draw with blending off.
  if (setStates) {
    g_RoomDrawBackend.saveStates();
    for (int state : {8, 1, 21, 13, 12, 5, 25}) g_RoomDrawBackend.setRenderState(state, 0);
  }
  float dx = static_cast<float>(x), dy = static_cast<float>(y);
  float dw = static_cast<float>(w), dh = static_cast<float>(h);
  if (keepAspect) {
    const float aspect = static_cast<float>(sw) / static_cast<float>(sh);
    // Example: a 640x480 surface into an 800x800 target. Since 800 > 800/1.333 = 600, the height
    // becomes 480/640*800 = 600 and dy moves by 100. A 1000x480 target instead gives a width of
    // 640 and moves dx by 180.
    if (dh > dw / aspect) {
      const float fitted = static_cast<float>(sh) / static_cast<float>(sw) * dw;
      dy += (dh - fitted) * 0.5f;
      dh = fitted;
    } else if (dh < dw / aspect) {
      const float fitted = aspect * dh;
      dx += (dw - fitted) * 0.5f;
      dw = fitted;
    }
  }
  g_RoomDrawBackend.drawSurface(surface, dx, dy, dw, dh);
  g_RoomDrawBackend.flush();
  if (!setStates) return;
  // The horizontal letterbox shift becomes the window client offset and the display span, at the
  // full device height. This happens only when states were set.
  const int offset = static_cast<int>(dx - static_cast<float>(x));
  g_WindowClientX = offset;
  g_WindowClientY = 0;
  g_Display_x1 = offset;
  g_Display_x2 = offset + static_cast<int>(dw);
  g_Display_y1 = 0;
  g_Display_y2 = g_DeviceHeight;
  g_RoomDrawBackend.restoreStates();
  g_RoomDrawBackend.resendRenderStates();
}

void DrawTheRoom(const tagQJRECT& rect) {
  ProfileNode node(PROFILE_ENGINE, PROFILE_DRAW_THE_ROOM);
  SetExtents(rect);
  CRoom* room = Run_Room;
  if (room == nullptr) return;
  if (room->m_showColor) {
    // The room colour is cleared with its top byte set.
    g_RoomDrawBackend.clear(7, 0xFF000000u | room->m_color, 1.0f, 0);
  } else if (g_RoomDrawBackend.is3DMode() || g_isVorn) {
    g_RoomDrawBackend.clear(6, 0, 1.0f, 0);
  }
  ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_BEGIN);
  if (room->m_Layers.m_Count > 0) {
    DrawRoomLayers(rect);
    ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_END);
    return;
  }
  g_RoomDrawBackend.set3DDepth(kBackgroundDepth);
  DrawBackgrounds(*room, false, rect);
  const bool particles = g_RoomDrawBackend.particleLargestDepth() > ROOM_NO_PARTICLES;
  // Rooms with tiles, and empty rooms, take the full merged pass. Rooms with instances but no
  // tiles take the particles pass when particles exist, or otherwise the faster loop over
  // instances only.
  if (room->m_Tiles.count > 0) {
    DoSlowDrawRoom(rect);
  } else if (room->m_Active.m_Count > 0) {
    if (particles) DrawInstancesParticlesOnly(rect); else DrawInstancesOnly(rect);
  } else {
    DoSlowDrawRoom(rect);
  }
  g_RoomDrawBackend.set3DDepth(kForegroundDepth);
  DrawBackgrounds(*room, true, rect);
  g_RoomDrawBackend.set3DDepth(kAfterForegroundDepth);
  ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_END);
}
