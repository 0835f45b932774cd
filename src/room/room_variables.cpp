// The room built-in variables: the current room's instances, size, caption, speed, persistence and colour,
// and its legacy background and view slots. Without a current room the getters read 0 and the setters change
// nothing. The room provides them to the built-in variable registry before it is filled.
#include "room/room_variables.h"

#include <iterator>

#include "code/error.h"
#include "core/memory_manager.h"
#include "core/timing.h"
#include "core/variable_builtin.h"
#include "gfx/graphics_state.h"
#include "resource/background.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/load/game_flags.h"
#include "runner/run/run_state.h"

namespace {
// Every background slot accessor reaches its slot through here: LegacySlot turns the script's
// array index into a slot of m_pBackgrounds. With no current room the answer is null, so getters
// read 0 and setters store nothing.
CBackTW* Background(int arrayIndex) {
  return Run_Room != nullptr ? Run_Room->m_pBackgrounds[LegacySlot(arrayIndex)] : nullptr;
}
// The background resource shown in a legacy background slot, or null.
CBackground* BackgroundImage(int arrayIndex) {
  // Also null when the slot names a background index for which Background_Exists is false, so the
  // width and height getters read 0 instead of asking Background_Data about a missing resource.
  const CBackTW* b = Background(arrayIndex);
  return b != nullptr && Background_Exists(b->index) ? Background_Data(b->index) : nullptr;
}
// The view slots' counterpart of Background: the room's view record for the slot LegacySlot picks,
// or null without a current room.
CViewTW* View(int arrayIndex) { return Run_Room != nullptr ? Run_Room->m_pViews[LegacySlot(arrayIndex)] : nullptr; }
}  // namespace

MX_GETVAR(GV_InstanceCount) {
  (void)self, (void)arrayIndex;
  // Read-only (no setter in the table below): the length of the room's active instance list, 0
  // with no room.
  return ResultReal(out, Run_Room != nullptr ? Run_Room->m_Active.m_Count : 0);
}

MX_GETVAR(GV_InstanceId) {
  (void)self;
  // Stays -4 when there is no room or arrayIndex is outside 0..count-1. For example, index 2 with
  // five active instances answers the third instance's id, and index 5 answers -4.
  int id = -4;
  if (Run_Room != nullptr && arrayIndex >= 0 && arrayIndex < Run_Room->m_Active.m_Count) {
    CInstance* inst = Run_Room->m_Active.m_pFirst;
    // Walks arrayIndex links from the head, so the cost grows with the index; the null test stops
    // the walk if the list turns out shorter than m_Count.
    for (int i = 0; i < arrayIndex && inst != nullptr; ++i) inst = inst->m_pNext;
    if (inst != nullptr) id = inst->i_id;
  }
  return ResultReal(out, id);
}

MX_GETVAR(GV_RoomWidth) { (void)self, (void)arrayIndex; return ResultReal(out, Run_Room ? Run_Room->m_width : 0); }
MX_SETVAR(SV_RoomWidth) {
  (void)self, (void)arrayIndex;
  // The value is converted before the room is checked, and the setter answers true either way, so
  // assigning room_width with no room succeeds and changes nothing.
  int32_t n = Rounded(value);
  if (Run_Room != nullptr) Run_Room->m_width = n;
  return true;
}
MX_GETVAR(GV_RoomHeight) { (void)self, (void)arrayIndex; return ResultReal(out, Run_Room ? Run_Room->m_height : 0); }
MX_SETVAR(SV_RoomHeight) {
  (void)self, (void)arrayIndex;
  // Same pattern as room_width: converted first, stored only when a room is current.
  int32_t n = Rounded(value);
  if (Run_Room != nullptr) Run_Room->m_height = n;
  return true;
}

MX_GETVAR(GV_RoomCaption) {
  (void)self, (void)arrayIndex;
  SetStringResult(out, Run_Room != nullptr ? Run_Room->m_pCaption : nullptr);
  return true;
}
MX_SETVAR(SV_RoomCaption) {
  (void)self, (void)arrayIndex;
  if (Run_Room == nullptr) return true;
  // The old caption is freed through the memory manager before the new one is duplicated, so the
  // room holds one copy. A value that is not a string, or a string with no reference, leaves the
  // caption null.
  MemoryManager::Free(Run_Room->m_pCaption);
  bool hasText = KindOf(value) == VALUE_STRING && value->pRefString != nullptr;
  Run_Room->m_pCaption = hasText ? QJStrDup(value->pRefString->get()) : nullptr;
  return true;
}

MX_GETVAR(GV_RoomSpeed) {
  (void)self, (void)arrayIndex;
  // When g_isVorn is set the speed read is the game timer's frame rate, not the room's stored
  // m_speed.
  if (g_isVorn) return ResultReal(out, g_GameTimer.GetFPS());
  return ResultReal(out, Run_Room != nullptr ? Run_Room->m_speed : 0);
}
MX_SETVAR(SV_RoomSpeed) {
  (void)self, (void)arrayIndex;
  double speed = AssignedNumber(value);
  // Checked before the room, so even with no room a speed whose rounded value is below 1 shows an
  // error and the assignment fails. For example, 0.4 fails here, while 0.7 rounds to 1 and passes.
  if (RoundedInt(speed) < 1) {
    Error_Show_Action("Trying to set the room speed to a value <= 0.", false);
    return false;
  }
  if (g_isVorn) {
    // The unconverted double goes to the timer, and the room's own m_speed is left as it is.
    g_GameTimer.SetFrameRate(speed);
  } else if (Run_Room != nullptr) {
    // A number from 0.5 to 1 rounds to 1 but truncates to 0; the frame loop divides by the speed.
    int32_t truncated = DoubleToInt32(speed);
    Run_Room->m_speed = truncated < 1 ? 1 : truncated;
  }
  return true;
}

MX_GETVAR(GV_RoomPersistent) { (void)self, (void)arrayIndex; return ResultFlag(out, Run_Room && Run_Room->m_persistent); }
MX_SETVAR(SV_RoomPersistent) {
  (void)self, (void)arrayIndex;
  // TruthByRounding turns the number into the flag; the same converter feeds every on/off variable
  // in this file.
  bool flag = TruthByRounding(value);
  if (Run_Room != nullptr) Run_Room->m_persistent = flag;
  return true;
}

MX_GETVAR(GV_BackgroundColor) { (void)self, (void)arrayIndex; return ResultReal(out, Run_Room ? Run_Room->m_color : 0u); }
MX_SETVAR(SV_BackgroundColor) {
  (void)self, (void)arrayIndex;
  // Rounded to a signed 32-bit number and kept as its bit pattern: -1 is stored as 4294967295, and
  // the getter then reads back 4294967295.
  int32_t colour = Rounded(value);
  if (Run_Room != nullptr) Run_Room->m_color = static_cast<uint32_t>(colour);
  return true;
}
MX_GETVAR(GV_BackgroundShowColor) { (void)self, (void)arrayIndex; return ResultFlag(out, Run_Room && Run_Room->m_showColor); }
MX_SETVAR(SV_BackgroundShowColor) {
  (void)self, (void)arrayIndex;
  bool flag = TruthByRounding(value);
  if (Run_Room != nullptr) Run_Room->m_showColor = flag;
  return true;
}

MX_GETVAR(GV_ViewEnabled) { (void)self, (void)arrayIndex; return ResultFlag(out, Run_Room && Run_Room->m_enableViews); }
MX_SETVAR(SV_ViewEnabled) {
  (void)self, (void)arrayIndex;
  bool flag = TruthByRounding(value);
  if (Run_Room != nullptr) Run_Room->m_enableViews = flag;
  return true;
}
// Read-only, and unlike the others it reads the global Current_View, so it answers even with no
// room; UpdateViews sets it briefly while each camera updates.
MX_GETVAR(GV_ViewCurrent) { (void)self, (void)arrayIndex; return ResultReal(out, Current_View); }

// Legacy backgrounds: each setter computes the number before it chooses the slot.
#define MX_BACKGROUND_FIELD(Name, field, convert)                        \
  MX_GETVAR(GV_Background##Name) {                                      \
    (void)self;                                                         \
    CBackTW* b = Background(arrayIndex);                                \
    return ResultReal(out, b != nullptr ? static_cast<double>(b->field) : 0); \
  }                                                                     \
  MX_SETVAR(SV_Background##Name) {                                      \
    (void)self;                                                         \
    auto n = convert(value);                                            \
    if (CBackTW* b = Background(arrayIndex)) b->field = n;              \
    return true;                                                        \
  }
// Flags go through TruthByRounding, the tile index and blend through Rounded, and positions,
// scales, speeds and alpha through SinglePrecision; the getter widens the field to double.
MX_BACKGROUND_FIELD(Visible, visible, TruthByRounding)
MX_BACKGROUND_FIELD(Foreground, foreground, TruthByRounding)
MX_BACKGROUND_FIELD(Index, index, Rounded)
MX_BACKGROUND_FIELD(X, x, SinglePrecision)
MX_BACKGROUND_FIELD(Y, y, SinglePrecision)
MX_BACKGROUND_FIELD(HTiled, htiled, TruthByRounding)
MX_BACKGROUND_FIELD(VTiled, vtiled, TruthByRounding)
MX_BACKGROUND_FIELD(XScale, xscale, SinglePrecision)
MX_BACKGROUND_FIELD(YScale, yscale, SinglePrecision)
MX_BACKGROUND_FIELD(HSpeed, hspeed, SinglePrecision)
MX_BACKGROUND_FIELD(VSpeed, vspeed, SinglePrecision)
MX_BACKGROUND_FIELD(Blend, blend, Rounded)
MX_BACKGROUND_FIELD(Alpha, alpha, SinglePrecision)
#undef MX_BACKGROUND_FIELD

MX_GETVAR(GV_BackgroundWidth) {
  (void)self;
  // Read-only: the pixel width of the resource the slot shows, 0 when there is no room or the
  // slot's index names no existing background.
  const CBackground* data = BackgroundImage(arrayIndex);
  return ResultReal(out, data != nullptr ? data->GetWidth() : 0u);
}
MX_GETVAR(GV_BackgroundHeight) {
  (void)self;
  const CBackground* data = BackgroundImage(arrayIndex);
  return ResultReal(out, data != nullptr ? data->GetHeight() : 0u);
}

// Legacy views: the setters marked dirty make the cached room extents be recomputed.
#define MX_VIEW_FIELD(GetName, SetName, field, convert, dirty)           \
  MX_GETVAR(GetName) {                                                  \
    (void)self;                                                         \
    CViewTW* v = View(arrayIndex);                                      \
    return ResultReal(out, v != nullptr ? static_cast<double>(v->field) : 0); \
  }                                                                     \
  MX_SETVAR(SetName) {                                                  \
    (void)self;                                                         \
    auto n = convert(value);                                            \
    if (CViewTW* v = View(arrayIndex)) v->field = n;                    \
    if (dirty) DirtyRoomExtents();                                      \
    return true;                                                        \
  }
// The rectangle, port and angle setters pass dirty as true; visibility, borders, follow speeds,
// followed object, surface and camera do not. DirtyRoomExtents runs even when no room is current,
// since it sits outside the slot test.
MX_VIEW_FIELD(GV_ViewVisible, SV_ViewVisible, visible, TruthByRounding, false)
MX_VIEW_FIELD(GV_ViewXview, SV_ViewXview, xview, SinglePrecision, true)
MX_VIEW_FIELD(GV_ViewYview, SV_ViewYview, yview, SinglePrecision, true)
MX_VIEW_FIELD(GV_ViewWview, SV_ViewWview, wview, SinglePrecision, true)
MX_VIEW_FIELD(GV_ViewHview, SV_ViewHview, hview, SinglePrecision, true)
MX_VIEW_FIELD(GV_ViewXport, SV_ViewXport, xport, Rounded, true)
MX_VIEW_FIELD(GV_ViewYport, SV_ViewYport, yport, Rounded, true)
MX_VIEW_FIELD(GV_ViewWport, SV_ViewWport, wport, Rounded, true)
MX_VIEW_FIELD(GV_ViewHport, SV_ViewHport, hport, Rounded, true)
MX_VIEW_FIELD(GV_ViewAngle, SV_ViewAngle, angle, SinglePrecision, true)
MX_VIEW_FIELD(GV_ViewHBorder, SV_ViewHBorder, hborder, Rounded, false)
MX_VIEW_FIELD(GV_ViewVBorder, SV_ViewVBorder, vborder, Rounded, false)
MX_VIEW_FIELD(GV_ViewHSpeed, SV_ViewHSpeed, hspeed, Rounded, false)
MX_VIEW_FIELD(GV_ViewVspeed, SV_ViewVSpeed, vspeed, Rounded, false)
MX_VIEW_FIELD(GV_ViewObject, SV_ViewObject, index, Rounded, false)
MX_VIEW_FIELD(GV_ViewSurfaceID, SV_ViewSurfaceID, surface_id, Rounded, false)
MX_VIEW_FIELD(GV_ViewCamera, SV_ViewCamera, camera_id, Rounded, false)
#undef MX_VIEW_FIELD

namespace {
// Rows of name, getter and setter; a null setter makes the variable read-only. background_colour
// and background_showcolour are second spellings sharing the accessors of the color rows.
const BuiltinVariableProvision kRoomVariables[] = {
    {"instance_count", GV_InstanceCount, nullptr},
    {"instance_id", GV_InstanceId, nullptr},
    {"room_width", GV_RoomWidth, SV_RoomWidth},
    {"room_height", GV_RoomHeight, SV_RoomHeight},
    {"room_caption", GV_RoomCaption, SV_RoomCaption},
    {"room_speed", GV_RoomSpeed, SV_RoomSpeed},
    {"room_persistent", GV_RoomPersistent, SV_RoomPersistent},
    {"background_color", GV_BackgroundColor, SV_BackgroundColor},
    {"background_showcolor", GV_BackgroundShowColor, SV_BackgroundShowColor},
    {"background_colour", GV_BackgroundColor, SV_BackgroundColor},
    {"background_showcolour", GV_BackgroundShowColor, SV_BackgroundShowColor},
    {"background_visible", GV_BackgroundVisible, SV_BackgroundVisible},
    {"background_foreground", GV_BackgroundForeground, SV_BackgroundForeground},
    {"background_index", GV_BackgroundIndex, SV_BackgroundIndex},
    {"background_x", GV_BackgroundX, SV_BackgroundX},
    {"background_y", GV_BackgroundY, SV_BackgroundY},
    {"background_width", GV_BackgroundWidth, nullptr},
    {"background_height", GV_BackgroundHeight, nullptr},
    {"background_htiled", GV_BackgroundHTiled, SV_BackgroundHTiled},
    {"background_vtiled", GV_BackgroundVTiled, SV_BackgroundVTiled},
    {"background_xscale", GV_BackgroundXScale, SV_BackgroundXScale},
    {"background_yscale", GV_BackgroundYScale, SV_BackgroundYScale},
    {"background_hspeed", GV_BackgroundHSpeed, SV_BackgroundHSpeed},
    {"background_vspeed", GV_BackgroundVSpeed, SV_BackgroundVSpeed},
    {"background_blend", GV_BackgroundBlend, SV_BackgroundBlend},
    {"background_alpha", GV_BackgroundAlpha, SV_BackgroundAlpha},
    {"view_enabled", GV_ViewEnabled, SV_ViewEnabled},
    {"view_current", GV_ViewCurrent, nullptr},
    {"view_visible", GV_ViewVisible, SV_ViewVisible},
    {"view_xview", GV_ViewXview, SV_ViewXview},
    {"view_yview", GV_ViewYview, SV_ViewYview},
    {"view_wview", GV_ViewWview, SV_ViewWview},
    {"view_hview", GV_ViewHview, SV_ViewHview},
    {"view_xport", GV_ViewXport, SV_ViewXport},
    {"view_yport", GV_ViewYport, SV_ViewYport},
    {"view_wport", GV_ViewWport, SV_ViewWport},
    {"view_hport", GV_ViewHport, SV_ViewHport},
    {"view_angle", GV_ViewAngle, SV_ViewAngle},
    {"view_hborder", GV_ViewHBorder, SV_ViewHBorder},
    {"view_vborder", GV_ViewVBorder, SV_ViewVBorder},
    {"view_hspeed", GV_ViewHSpeed, SV_ViewHSpeed},
    {"view_vspeed", GV_ViewVspeed, SV_ViewVSpeed},
    {"view_object", GV_ViewObject, SV_ViewObject},
    {"view_surface_id", GV_ViewSurfaceID, SV_ViewSurfaceID},
    {"view_camera", GV_ViewCamera, SV_ViewCamera},
};
}  // namespace

void Room_ProvideBuiltinVariables() {
  // The row count comes from std::size, so adding a row to the table needs no other change here.
  Variable_BuiltIn_ProvideRows(kRoomVariables, static_cast<int>(std::size(kRoomVariables)));
}
