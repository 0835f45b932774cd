// The drawing actions: sprites, backgrounds, texts, shapes, the score, lives and health with their captions,
// the high-score table, the drawing colour and font, full screen, snapshots and the built-in effects. Every
// point is relative: with Argument_Relative it adds self's position.
#include <cstdio>
#include <string>

#include "code/builtin_args.h"
#include "code/code.h"
#include "code/error.h"
#include "code/string_functions.h"
#include "core/memory_manager.h"
#include "draw/window_settings.h"
#include "gameplay/action_functions.h"
#include "gameplay/action_relative.h"
#include "gameplay/interaction_functions.h"
#include "gfx/shape_draw.h"
#include "gfx/text.h"
#include "resource/background.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/functions/action_particles.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/run/run_state.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kHighscoreHalfBox = 100;
// The sixteen colours of the health-bar codes (red in the low byte).
constexpr uint32_t kHealthColours[16] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x008000,
                                         0x008080, 0x800000, 0x800080, 0x808000, 0x0000FF, 0x00FF00,
                                         0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

// The point (x, y) of arguments i and i + 1, relative to self when the flag is set.
struct Point {
  float x, y;
};
Point PointAt(CInstance* self, int argc, RValue* args, int i) {
  Point p{ArgFloat(argc, args, i), ArgFloat(argc, args, i + 1)};
  if (self != nullptr) {
    p.x = action_relative::RelX(self, p.x);
    p.y = action_relative::RelY(self, p.y);
  }
  return p;
}

void DrawText(float x, float y, std::string text) { GR_Text_Draw(x, y, text.data(), -1, -1); }

// The caption of argument 2 followed by the number, at the point of arguments 0 and 1.
void DrawCaptioned(CInstance* self, int argc, RValue* args, int number) {
  const Point p = PointAt(self, argc, args, 0);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", number);
  DrawText(p.x, p.y, MessageText(argc, args, 2) + digits);
}

int RoomWidth() { return Run_Room != nullptr ? Run_Room->m_width : 0; }
int RoomHeight() { return Run_Room != nullptr ? Run_Room->m_height : 0; }
}  // namespace

uint32_t Action_HealthBackColour(int code) { return code >= 1 && code <= 16 ? kHealthColours[code - 1] : 0x000000; }

void Action_HealthBarColours(int code, uint32_t* minimum, uint32_t* middle, uint32_t* maximum) {
  if (code == 0) {
    *minimum = 0x0000FF, *middle = 0x00FFFF, *maximum = 0x00FF00;
  } else if (code == 1) {
    *minimum = 0x000000, *middle = 0x808080, *maximum = 0xFFFFFF;
  } else {
    const uint32_t colour = code >= 2 && code <= 17 ? kHealthColours[code - 2] : 0x000000;
    *minimum = *middle = *maximum = colour;
  }
}

// --- Score, lives and health ---

// string() of the value, unlike the other texts.
MX_BUILTIN(F_ActionDrawVariable) {
  const Point p = PointAt(self, argc, args, 1);
  char* text = QJZSL_string(*ArgValue(argc, args, 0));
  DrawText(p.x, p.y, text != nullptr ? text : "");
  MemoryManager::Free(text);
}

MX_BUILTIN(F_ActionDrawScore) { DrawCaptioned(self, argc, args, Score); }
MX_BUILTIN(F_ActionDrawLife) { DrawCaptioned(self, argc, args, Lives); }

// The table in a 200-pixel box centred in the room; the eleven settings are not read.
MX_BUILTIN(F_ActionHighscoreShow) {
  const int cx = RoomWidth() / 2, cy = RoomHeight() / 2;
  Draw_Highscore(cx - kHighscoreHalfBox, cy - kHighscoreHalfBox, cx + kHighscoreHalfBox, cy + kHighscoreHalfBox);
}

// Image 0 of the sprite once per life, side by side from the point.
MX_BUILTIN(F_ActionDrawLifeImages) {
  const Point p = PointAt(self, argc, args, 0);
  const int index = ArgInt32(argc, args, 2);
  if (!Sprite_Exists(index) || Lives <= 0) return;
  CSprite* sprite = Sprite_Data(index);
  for (int i = 0; i < Lives; ++i)
    sprite->Draw(0.0f, p.x + static_cast<float>(i * sprite->m_width), p.y, 1.0f, 1.0f, 0.0f, kWhite, 1.0f);
}

// The health bar from the left with a border; a background only when the back code reads as true.
MX_BUILTIN(F_ActionDrawHealth) {
  const Point p1 = PointAt(self, argc, args, 0), p2 = PointAt(self, argc, args, 2);
  const int backCode = ArgInt32(argc, args, 4);
  const bool showBack = ArgBool(argc, args, 4);
  const int barCode = ArgInt32(argc, args, 5);
  uint32_t minimum = 0, middle = 0, maximum = 0;
  Action_HealthBarColours(barCode, &minimum, &middle, &maximum);
  GR_Draw_Healthbar(p1.x, p1.y, p2.x, p2.y, static_cast<float>(Health), Action_HealthBackColour(backCode), minimum,
                    middle, maximum, 0, showBack, true);
}

// --- Sprites, backgrounds and texts ---

// A subimage below 0 is self's current image.
MX_BUILTIN(F_ActionDrawSprite) {
  const int index = ArgInt32(argc, args, 0);
  const Point p = PointAt(self, argc, args, 1);
  int subimage = ArgInt32(argc, args, 3);
  if (!Sprite_Exists(index)) {
    Error_Show_Action("Trying to draw a non-existing sprite.", false);
    return;
  }
  if (subimage < 0) subimage = self != nullptr ? static_cast<int>(self->GetImageIndex()) : 0;
  Sprite_Data(index)->Draw(static_cast<float>(subimage), p.x, p.y, 1.0f, 1.0f, 0.0f, kWhite, 1.0f);
}

// Tiled, the image repeats both ways over the room.
MX_BUILTIN(F_ActionDrawBackground) {
  const int index = ArgInt32(argc, args, 0);
  const Point p = PointAt(self, argc, args, 1);
  const bool tiled = ArgReal(argc, args, 3) > 0.0;
  if (!Background_Exists(index)) {
    Error_Show_Action("Trying to draw a non-existing background.", false);
    return;
  }
  CBackground* background = Background_Data(index);
  if (tiled)
    background->DrawTiled(p.x, p.y, 1.0f, 1.0f, true, true, 0.0f, 0.0f, static_cast<float>(RoomWidth()),
                          static_cast<float>(RoomHeight()), kWhite, 1.0f);
  else
    background->Draw(p.x, p.y, 1.0f, 1.0f, 0.0f, kWhite, 1.0f);
}

MX_BUILTIN(F_ActionDrawText) {
  const Point p = PointAt(self, argc, args, 1);
  DrawText(p.x, p.y, MessageText(argc, args, 0));
}

MX_BUILTIN(F_ActionDrawTextTransformed) {
  const Point p = PointAt(self, argc, args, 1);
  const float xscale = ArgFloat(argc, args, 3), yscale = ArgFloat(argc, args, 4), angle = ArgFloat(argc, args, 5);
  std::string text = MessageText(argc, args, 0);
  GR_Text_Draw_Transformed(p.x, p.y, text.data(), -1, -1, xscale, yscale, angle);
}

// --- Shapes ---

MX_BUILTIN(F_ActionDrawRectangle) {
  const Point p1 = PointAt(self, argc, args, 0), p2 = PointAt(self, argc, args, 2);
  QJZSL_draw_rectangle(p1.x, p1.y, p2.x, p2.y, ArgReal(argc, args, 4) > 0.0);
}

// Corners top-left, top-right, bottom-right, bottom-left: colour 1, 2, 2, 1.
MX_BUILTIN(F_ActionDrawGradientHor) {
  const Point p1 = PointAt(self, argc, args, 0), p2 = PointAt(self, argc, args, 2);
  const auto c1 = static_cast<uint32_t>(ArgInt32(argc, args, 4)), c2 = static_cast<uint32_t>(ArgInt32(argc, args, 5));
  GR_Draw_Rectangle_Ext(p1.x, p1.y, p2.x, p2.y, c1, c2, c2, c1, false);
}

// Corners colour 1, 1, 2, 2: the first colour at the top.
MX_BUILTIN(F_ActionDrawGradientVert) {
  const Point p1 = PointAt(self, argc, args, 0), p2 = PointAt(self, argc, args, 2);
  const auto c1 = static_cast<uint32_t>(ArgInt32(argc, args, 4)), c2 = static_cast<uint32_t>(ArgInt32(argc, args, 5));
  GR_Draw_Rectangle_Ext(p1.x, p1.y, p2.x, p2.y, c1, c1, c2, c2, false);
}

MX_BUILTIN(F_ActionDrawEllipse) {
  const Point p1 = PointAt(self, argc, args, 0), p2 = PointAt(self, argc, args, 2);
  GR_Draw_Ellipse(p1.x, p1.y, p2.x, p2.y, ArgBool(argc, args, 4));
}

// Filled: colour 1 at the centre, colour 2 at the edge.
MX_BUILTIN(F_ActionDrawEllipseGradient) {
  const Point p1 = PointAt(self, argc, args, 0), p2 = PointAt(self, argc, args, 2);
  const auto c1 = static_cast<uint32_t>(ArgInt32(argc, args, 4)), c2 = static_cast<uint32_t>(ArgInt32(argc, args, 5));
  GR_Draw_Ellipse_Ext(p1.x, p1.y, p2.x, p2.y, c1, c2, false);
}

MX_BUILTIN(F_ActionDrawLine) {
  const Point p1 = PointAt(self, argc, args, 0), p2 = PointAt(self, argc, args, 2);
  GR_Draw_Line(p1.x, p1.y, p2.x, p2.y);
}

MX_BUILTIN(F_ActionDrawArrow) {
  const Point p1 = PointAt(self, argc, args, 0), p2 = PointAt(self, argc, args, 2);
  GR_Draw_Arrow(p1.x, p1.y, p2.x, p2.y, ArgFloat(argc, args, 4));
}

// --- Drawing settings, the window, snapshots and effects ---

MX_BUILTIN(F_ActionColor) { QJZSL_draw_set_colour(ArgInt32(argc, args, 0)); }

MX_BUILTIN(F_ActionFont) {
  const int font = ArgInt32(argc, args, 0), align = ArgInt32(argc, args, 1);
  GR_Text_Set_Font(font);
  GR_Text_Set_HAlign(align);
}

MX_BUILTIN(F_ActionFullScreen) { QJZSL_action_fullscreen(ArgInt32(argc, args, 0)); }

MX_BUILTIN(F_ActionSnapshot) {
  const char* file = ArgString(argc, args, 0);
  Command_ScreenShot(file != nullptr ? file : "");
}

MX_BUILTIN(F_ActionEffect) {
  const int kind = ArgInt32(argc, args, 0);
  const Point p = PointAt(self, argc, args, 1);
  const int size = ArgInt32(argc, args, 3), colour = ArgInt32(argc, args, 4);
  const bool below = ArgBool(argc, args, 5);
  Action_Effect(below, kind, size, static_cast<uint32_t>(colour), p.x, p.y);
}

// 1 windowed, 2 full screen, anything else the other state.
void QJZSL_action_fullscreen(int mode) {
  switch (mode) {
    case 1: GR_Window_Set_FullScreen(false); break;
    case 2: GR_Window_Set_FullScreen(true); break;
    default: GR_Window_Set_FullScreen(!GR_Window_Get_FullScreen()); break;
  }
}
