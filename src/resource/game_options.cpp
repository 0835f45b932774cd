#include "resource/game_options.h"

bool option_fullscreen = false;
bool option_interpolate = false;
bool option_noborder = false;
bool option_showcursor = true;
int32_t option_scale = 100;
bool option_sizeable = false;
bool option_stayontop = false;
uint32_t option_windowcolor = 0xFFFFFF;
bool option_changeresolution = false;
int32_t option_colordepth = 0;
int32_t option_resolution = 0;
int32_t option_frequency = 0;
bool option_nobuttons = false;
bool option_freeze = false;
int32_t option_sync_vertex = 0;
bool option_screenkey = true;
bool option_helpkey = true;
bool option_quitkey = true;
bool option_savekey = true;
bool option_screenshotkey = true;
bool option_closeesc = true;
int32_t option_priority = 0;
bool option_showprogress = true;
bool option_loadtransparent = false;
int32_t option_loadalpha = 255;
bool option_scaleprogress = true;
bool option_writeerrors = false;

bool option_use_front_touch = false;
bool option_use_rear_touch = false;
bool option_use_fast_collision = false;
bool option_fast_collision_compatibility = false;
bool option_CreationEventOrder = false;
// Null until an options chunk has been read.
const uint8_t* option_WADloadimage = nullptr;
int32_t g_GameVersionMajor = 0;
int32_t g_GameVersionMinor = 0;

bool g_InterpolatePixels = true;
