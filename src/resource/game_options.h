#pragma once
// Options of the game read from the game data file's options chunk (resource/option_load.h). Flags hold 0 or
// 1; the defaults are those Option_Init sets. Most options are only kept here: the comments name the readers
// of the others. Further option globals live with their owners: option_displayerrors, option_aborterrors and
// option_variableerrors (core/error_report.h), the option constants (resource/option_constants.h),
// g_UseNewAudio (audio/audio_load.h), g_SleepMargin (core/timing.h), Draw_Color (gfx/gfx_lifecycle.h),
// g_InitialDrawColor (draw/draw_lifecycle.h).
#include <cstdint>

// Reset by Option_Init.
extern bool option_fullscreen;  // never set under "-inawindow"
extern bool option_interpolate;
extern bool option_noborder;
// The window shows the mouse cursor (game start sets the window cursor from it).
extern bool option_showcursor;
extern int32_t option_scale;  // 100
extern bool option_sizeable;
extern bool option_stayontop;
// The colour outside the views (0xFFFFFF); handed to the window layer when the chunk is read.
extern uint32_t option_windowcolor;
extern bool option_changeresolution;
extern int32_t option_colordepth;
extern int32_t option_resolution;
extern int32_t option_frequency;
extern bool option_nobuttons;
extern bool option_freeze;
extern int32_t option_sync_vertex;
extern bool option_screenkey;  // these five and the close key: 1
extern bool option_helpkey;
extern bool option_quitkey;
extern bool option_savekey;
extern bool option_screenshotkey;
extern bool option_closeesc;
extern int32_t option_priority;
extern bool option_showprogress;  // 1
extern bool option_loadtransparent;
// 255 until a chunk is read; a read chunk makes it 0 or 1.
extern int32_t option_loadalpha;
extern bool option_scaleprogress;  // 1
extern bool option_writeerrors;

// Set by the chunk only: these keep their values across loads.
extern bool option_use_front_touch;
extern bool option_use_rear_touch;
// Fast collision: the collision pass, spatial queries and tree upkeep use the collision tree instead of the
// object pair list. Until the options chunk is read it follows the file's generation.
extern bool option_use_fast_collision;
// With fast collision, box coordinates round to nearest as without it (no truncation).
extern bool option_fast_collision_compatibility;
// Read from the chunk only for data files of version 5 or more.
extern bool option_CreationEventOrder;
// The loading image: the file image's base plus the chunk's offset (stored only, never read through).
extern const uint8_t* option_WADloadimage;
// The game's version from the option constants "VersionMajor" and "VersionMinor" (shown by the overlay).
extern int32_t g_GameVersionMajor;
extern int32_t g_GameVersionMinor;

// Textures are sampled with linear filtering (game start passes it to the renderer).
extern bool g_InterpolatePixels;
