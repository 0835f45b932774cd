// The instance built-in variables handed to the registry: the catalogue keeps their names and order, the
// instance supplies the routines (its physics body supplies the phy_* ones).
#include <iterator>

#include "core/variable_builtin.h"
#include "physics/builtin_physics_variables.h"
#include "runner/instance/builtin_instance_variables.h"

namespace {
// Each row gives a variable name, its getter and its setter; a null setter gives that variable no
// assignment routine. The phy_ variables are not in this table.
const BuiltinVariableProvision kInstanceVariables[] = {
    {"x", GV_X, SV_X},
    {"y", GV_Y, SV_Y},
    {"xprevious", GV_XPrevious, SV_XPrevious},
    {"yprevious", GV_YPrevious, SV_YPrevious},
    {"xstart", GV_XStart, SV_XStart},
    {"ystart", GV_YStart, SV_YStart},
    {"hspeed", GV_Hspeed, SV_HSpeed},
    {"vspeed", GV_Vspeed, SV_VSpeed},
    {"direction", GV_Direction, SV_Direction},
    {"speed", GV_Speed, SV_Speed},
    {"friction", GV_Friction, SV_Friction},
    {"gravity", GV_Gravity, SV_Gravity},
    {"gravity_direction", GV_GravityDir, SV_GravityDir},
    {"in_collision_tree", GV_InCollisionTree, nullptr},
    {"object_index", GV_ObjectIndex, nullptr},
    {"id", GV_Id, nullptr},
    {"alarm", GV_Alarm, SV_Alarm},
    {"solid", GV_Solid, SV_Solid},
    {"visible", GV_Visible, SV_Visible},
    {"persistent", GV_Persistent, SV_Persistent},
    {"depth", GV_Depth, SV_Depth},
    {"bbox_left", GV_Bbl, nullptr},
    {"bbox_right", GV_Bbr, nullptr},
    {"bbox_top", GV_Bbt, nullptr},
    {"bbox_bottom", GV_Bbb, nullptr},
    {"sprite_index", GV_SpriteIndex, SV_SpriteIndex},
    {"image_index", GV_ImageIndex, SV_ImageIndex},
    {"image_single", GV_ImageSingle, SV_ImageSingle},
    {"image_number", GV_ImageNumber, nullptr},
    {"sprite_width", GV_SpriteWidth, nullptr},
    {"sprite_height", GV_SpriteHeight, nullptr},
    {"sprite_xoffset", GV_SpriteXOffset, nullptr},
    {"sprite_yoffset", GV_SpriteYOffset, nullptr},
    {"image_xscale", GV_ImageXScale, SV_ImageXScale},
    {"image_yscale", GV_ImageYScale, SV_ImageYScale},
    {"image_angle", GV_ImageAngle, SV_ImageAngle},
    {"image_alpha", GV_ImageAlpha, SV_ImageAlpha},
    {"image_blend", GV_ImageBlend, SV_ImageBlend},
    {"image_speed", GV_ImageSpeed, SV_ImageSpeed},
    {"mask_index", GV_MaskIndex, SV_MaskIndex},
    {"path_index", GV_PathIndex, nullptr},
    {"path_position", GV_PathPosition, SV_PathPosition},
    {"path_positionprevious", GV_PathPositionPrevious, SV_PathPositionPrevious},
    {"path_speed", GV_PathSpeed, SV_PathSpeed},
    {"path_scale", GV_PathScale, SV_PathScale},
    {"path_orientation", GV_PathOrientation, SV_PathOrientation},
    {"path_endaction", GV_PathEndAction, SV_PathEndAction},
    {"timeline_index", GV_TimelineIndex, SV_TimelineIndex},
    {"timeline_position", GV_TimelinePosition, SV_TimelinePosition},
    {"timeline_speed", GV_TimelineSpeed, SV_TimelineSpeed},
    {"timeline_running", GV_TimelineRunning, SV_TimelineRunning},
    {"timeline_loop", GV_TimelineLoop, SV_TimelineLoop},
    {"async_load", GV_AsyncLoad, nullptr},
    {"event_data", GV_EventData, nullptr},
    {"display_aa", GV_GetDisplayAA, nullptr},
    {"delta_time", GV_GetDeltaTime, nullptr},
    {"webgl_enabled", GV_GetWebGLEnabled, nullptr},
    {"layer", GV_Layer, SV_Layer},
};
}  // namespace

void Runner_ProvideInstanceVariables() {
  // The row count comes from std::size, so rows can be added or removed without a separate count
  // to keep in step.
  Variable_BuiltIn_ProvideRows(kInstanceVariables, static_cast<int>(std::size(kInstanceVariables)));
  // The physics body variables are provided after every row of the table above.
  Physics_ProvideBuiltinVariables();
}
