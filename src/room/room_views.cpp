#include "room/room_views.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "draw/window_views.h"
#include "gfx/display_state.h"
#include "gfx/graphics_state.h"
#include "gfx/render_region.h"
#include "room/room.h"
#include "room/room_display.h"
#include "runner/instance/instance.h"
#include "runner/load/game_flags.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"

namespace {

// The far edge of a port, clamped to the integer range (a loaded or script-set port may sit at its end).
int32_t PortEnd(int32_t start, int32_t size) {
  return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(start) + size, INT32_MIN, INT32_MAX));
}
constexpr int kInstanceIdBase = 100000;

bool Followable(const CInstance* inst) { return inst != nullptr && inst->IsActive(); }

// The instance a view follows: an instance id above 99999, else the first live instance of that object.
CInstance* Followed(int index) {
  if (index >= kInstanceIdBase) {
    CInstance* inst = CInstance::ms_ID2Instance.Find(index);
    return Followable(inst) ? inst : nullptr;
  }
  CObjectTW* object = index >= 0 ? g_ObjectHash.Find(index) : nullptr;
  if (object == nullptr) return nullptr;
  for (CObjectInstanceNode* n = object->m_Instances.m_pFirst; n != nullptr; n = n->m_pNext)
    if (Followable(n->m_pObj)) return n->m_pObj;
  return nullptr;
}

// One axis of the follow rule: the view start that keeps position p inside the border b of a view of size w
// (centred when w <= 2b), kept inside the room, moving at most `speed` pixels unless speed is negative.
float Follow(float start, float w, float p, float b, float roomSize, float speed) {
  float next = start;
  if (w <= 2.0f * b) {
    next = p - w * 0.5f;
  } else if (p - b < start) {
    next = p - b;
  } else if (p + b > start + w) {
    next = p + b - w;
  }
  next = std::max(next, 0.0f);
  if (next + w > roomSize) next = roomSize - w;
  if (speed >= 0.0f) next = std::clamp(next, start - speed, start + speed);
  return next;
}

void FollowInstance(CViewTW* v, const CRoom& room) {
  CInstance* inst = Followed(v->index);
  if (inst == nullptr) return;
  if ((inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY) != 0) inst->Compute_BoundingBox(true);
  v->xview = Follow(v->xview, v->wview, std::floor(inst->i_x), static_cast<float>(v->hborder),
                    static_cast<float>(room.m_width), static_cast<float>(v->hspeed));
  v->yview = Follow(v->yview, v->hview, std::floor(inst->i_y), static_cast<float>(v->vborder),
                    static_cast<float>(room.m_height), static_cast<float>(v->vspeed));
}
}  // namespace

void UpdateViews() {
  CRoom* room = Run_Room;
  if (room == nullptr || !room->m_enableViews) {
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i) GR_Window_View_UnDefine(i);
    return;
  }
  for (int i = 0; i < ROOM_VIEW_COUNT; ++i) {
    CViewTW* v = room->m_pViews[i];
    if (!v->visible) continue;
    if (!g_isVorn) {
      FollowInstance(v, *room);
    } else if (CCamera* camera = g_CM.GetCamera(v->camera_id)) {
      const int32_t view = Current_View;
      Current_View = i;
      camera->CameraUpdate();
      Current_View = view;
    }
  }
  // The display scale maps the region the ports span from the window's corner (their right and bottom edges, as
  // the region size is chosen) onto the application surface, so a port is drawn at its own x and y.
  int right = 0, bottom = 0;
  bool any = false;
  for (int i = 0; i < ROOM_VIEW_COUNT; ++i) {
    GR_Window_View_UnDefine(i);
    const CViewTW* v = room->m_pViews[i];
    if (!v->visible) continue;
    GR_Window_View_Define(i, static_cast<float>(v->xport), static_cast<float>(v->yport), static_cast<float>(v->wport),
                          static_cast<float>(v->hport), v->xview, v->yview, v->wview, v->hview, v->angle,
                          v->surface_id, v->camera_id);
    right = any ? std::max(right, PortEnd(v->xport, v->wport)) : PortEnd(v->xport, v->wport);
    bottom = any ? std::max(bottom, PortEnd(v->yport, v->hport)) : PortEnd(v->yport, v->hport);
    any = true;
  }
  // Without a visible port reaching past the corner the scale stays as it is (1 for the frame).
  if (any && right > 0) g_DisplayScaleX = static_cast<float>(g_ApplicationWidth) / static_cast<float>(right);
  if (any && bottom > 0) g_DisplayScaleY = static_cast<float>(g_ApplicationHeight) / static_cast<float>(bottom);
}

void Draw_Room_SetSize() {
  const CRoom* room = Run_Room;
  if (room == nullptr) return;
  int w = room->m_width, h = room->m_height;
  if (room->m_enableViews) {
    w = h = 8;
    for (const CViewTW* v : room->m_pViews) {
      if (!v->visible) continue;
      w = std::max(w, PortEnd(v->xport, v->wport));
      h = std::max(h, PortEnd(v->yport, v->hport));
    }
  }
  w = std::min(w, g_DisplayWidth);
  h = std::min(h, g_DisplayHeight);
  int regionW = 0, regionH = 0;
  GR_D3D_Get_Region(regionW, regionH);
  if (w != regionW || h != regionH) GR_D3D_Set_Region(w, h);
}
