/*
 * Implements the sprite and background draw built-ins, the collision_shape test, the alpha-blend
 * and flush controls, and four direct entries for compiled scripts. Most handlers look the sprite
 * up through Found; a missing index is reported there and yields null, and the handler then
 * returns. The part, general and pos variants also pass through Drawable, which refuses vector and
 * skeleton sprites. Background handlers go through DrawBack, which, when g_isVorn is set, draws
 * frame 0 of the sprite with that index and otherwise draws the background. The part, stretched
 * and tiled variants without colour arguments use kWhite and GR_Draw_Get_Alpha().
 */
#include "draw/sprite_draw_functions.h"

#include <cmath>
#include <cstdio>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_state_manager.h"
#include "gfx/render_states.h"
#include "gfx/texture.h"
#include "gfx/texture_draw.h"
#include "net/debug_tags.h"
#include "resource/background.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/load/game_flags.h"

namespace {
// Only the low 24 bits are set, because alpha is passed separately in every call that uses this.
constexpr uint32_t kWhite = 0xFFFFFFu;
// The tag passed to Debug_AddTag when all textures are flushed.
constexpr int kGraphicsTag = 4;
constexpr const char* kNoSprite = "Trying to draw non-existing sprite.";
constexpr const char* kNoBackground = "Trying to draw non-existing background.";

// Colour reinterprets the script's 32-bit integer as unsigned and keeps its bits, so -1 becomes
// 0xFFFFFFFF.
float Real(RValue* args, int i) { return QJGetFloat(args, i); }
int Int(RValue* args, int i) { return QJGetInt32(args, i); }
uint32_t Colour(RValue* args, int i) { return static_cast<uint32_t>(QJGetInt32(args, i)); }

// The tiled draws pass these as the far corner of their region, which starts at 0, 0; with no
// current room (Run_Room null) both are 0.
float RoomWidth() { return Run_Room != nullptr ? static_cast<float>(Run_Room->m_width) : 0.0f; }
float RoomHeight() { return Run_Room != nullptr ? static_cast<float>(Run_Room->m_height) : 0.0f; }

// The sprite, or null after the report.
CSprite* Found(int index) {
  // Sprite_Data gives null for an index with no sprite. The report is made once here, so callers
  // only test for null and return.
  CSprite* sprite = Sprite_Data(index);
  if (sprite == nullptr) Error_Show_Action(kNoSprite, false);
  return sprite;
}

// Subimage (argument 1, a negative one meaning the instance's frame, floored) and sprite (argument 0); null
// after the report when there is no sprite.
CSprite* SpriteAndFrame(CInstance* self, RValue* args, int* frame) {
  *frame = Int(args, 1);
  // The frame is set before the lookup, so it is filled in even when the sprite is missing. With
  // no instance, a negative value passes through unchanged. Flooring differs from DirectFrame only
  // for a negative image index: -0.5 gives -1 here and 0 there.
  if (*frame < 0 && self != nullptr) *frame = static_cast<int>(std::floor(self->GetImageIndex()));
  return Found(Int(args, 0));
}

// A negative subimage of a direct entry: the instance's frame truncated toward zero.
int DirectFrame(CInstance* self, int subimg) {
  // Truncation toward zero by the cast: an image index of 2.7 gives frame 2, and -0.5 gives 0.
  return subimg < 0 && self != nullptr ? static_cast<int>(self->GetImageIndex()) : subimg;
}

// Refuses the kinds the part, general and four-corner variants cannot draw, with the built-in's message.
bool Drawable(const CSprite* sprite, const char* name) {
  // The chained conditional picks the message by sprite type; any other type leaves what null, and
  // the sprite is drawable.
  const char* what = sprite->m_type == SPRITE_TYPE_VECTOR     ? "not supported for vector sprites"
                     : sprite->m_type == SPRITE_TYPE_SKELETON ? "not supported for skeleton based sprites"
                                                              : nullptr;
  if (what == nullptr) return true;
  // The longest case, draw_sprite_part_ext with the skeleton text, is 62 characters, well inside
  // 96; snprintf would cut anything longer.
  char message[96];
  std::snprintf(message, sizeof message, "%s: %s", name, what);
  Error_Show_Action(message, false);
  return false;
}

// A background draw: frame 0 of the sprite with that index for a newer-generation file, else the background.
template <typename SpriteDraw, typename BackgroundDraw>
void DrawBack(RValue* args, SpriteDraw spriteDraw, BackgroundDraw backgroundDraw) {
  // The index is read once and serves both branches; a missing index gives the same kNoBackground
  // report in either branch.
  const int index = Int(args, 0);
  if (g_isVorn) {
    // Sprite_Data is called directly rather than through Found, so the report names a background
    // and not a sprite; there is no fallback to a background.
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) {
      Error_Show_Action(kNoBackground, false);
      return;
    }
    spriteDraw(*sprite);
    return;
  }
  CBackground* background = Background_Data(index);
  if (background == nullptr) {
    Error_Show_Action(kNoBackground, false);
    return;
  }
  backgroundDraw(*background);
}

// Requires a non-null self. It draws the instance's own sprite at its position, with its scale,
// angle, blend and alpha, passing the fractional image index to Draw unrounded.
void DrawSelf(CInstance* self) {
  CSprite* sprite = Found(self->i_spriteindex);
  if (sprite == nullptr) return;
  // The instance is the draw instance only for this one draw and is cleared afterwards, so later
  // draws do not see it.
  Sprite_SetDrawInstance(self);
  sprite->Draw(self->GetImageIndex(), self->i_x, self->i_y, self->i_imagescalex, self->i_imagescaley,
               self->i_imageangle, self->i_imageblend, self->i_imagealpha);
  Sprite_SetDrawInstance(nullptr);
}

}  // namespace

MX_BUILTIN(F_DrawSelf) {
  // With no instance, draw_self draws nothing and reports nothing.
  if (self != nullptr) DrawSelf(self);
}

MX_BUILTIN(F_DrawSprite) {
  int frame = 0;
  CSprite* sprite = SpriteAndFrame(self, args, &frame);
  if (sprite != nullptr) sprite->DrawSimple(frame, Real(args, 2), Real(args, 3));
}

MX_BUILTIN(F_DrawSpriteExt) {
  int frame = 0;
  CSprite* sprite = SpriteAndFrame(self, args, &frame);
  if (sprite == nullptr) return;
  // The frame is already a whole number after SpriteAndFrame; the float cast only fits Draw's
  // parameter.
  sprite->Draw(static_cast<float>(frame), Real(args, 2), Real(args, 3), Real(args, 4), Real(args, 5),
               Real(args, 6), Colour(args, 7), Real(args, 8));
}

// Sprite and kind first; the subimage then goes unchanged, so -1 is the last frame.
MX_BUILTIN(F_DrawSpritePos) {
  CSprite* sprite = Found(Int(args, 0));
  if (sprite == nullptr || !Drawable(sprite, "draw_sprite_pos")) return;
  // Colour is fixed at 0xFFFFFFFF, arguments 2..9 are the eight corner coordinates passed in
  // order, and alpha is argument 10.
  sprite->DrawPos(Int(args, 1), Real(args, 2), Real(args, 3), Real(args, 4), Real(args, 5), Real(args, 6),
                  Real(args, 7), Real(args, 8), Real(args, 9), 0xFFFFFFFFu, Real(args, 10));
}

MX_BUILTIN(F_DrawSpritePart) {
  int frame = 0;
  CSprite* sprite = SpriteAndFrame(self, args, &frame);
  // Drawable runs only after the null test, because it reads the sprite's type.
  if (sprite == nullptr || !Drawable(sprite, "draw_sprite_part")) return;
  // Scale is fixed at 1 by 1, with kWhite and the current draw alpha.
  sprite->DrawPart(frame, Real(args, 2), Real(args, 3), Real(args, 4), Real(args, 5), Real(args, 6), Real(args, 7),
                   1.0f, 1.0f, kWhite, GR_Draw_Get_Alpha());
}

MX_BUILTIN(F_DrawSpritePartExt) {
  int frame = 0;
  CSprite* sprite = SpriteAndFrame(self, args, &frame);
  if (sprite == nullptr || !Drawable(sprite, "draw_sprite_part_ext")) return;
  // Scales are arguments 8 and 9, colour is 10 and alpha is 11.
  sprite->DrawPart(frame, Real(args, 2), Real(args, 3), Real(args, 4), Real(args, 5), Real(args, 6), Real(args, 7),
                   Real(args, 8), Real(args, 9), Colour(args, 10), Real(args, 11));
}

MX_BUILTIN(F_DrawSpriteGeneral) {
  int frame = 0;
  CSprite* sprite = SpriteAndFrame(self, args, &frame);
  if (sprite == nullptr || !Drawable(sprite, "draw_sprite_general")) return;
  // Same layout as draw_background_general, shifted by the subimage: part rectangle, position,
  // scales, rotation, four corner colours, then alpha.
  sprite->DrawGeneral(frame, Real(args, 2), Real(args, 3), Real(args, 4), Real(args, 5), Real(args, 6),
                      Real(args, 7), Real(args, 8), Real(args, 9), Real(args, 10), Colour(args, 11), Colour(args, 12),
                      Colour(args, 13), Colour(args, 14), Real(args, 15));
}

MX_BUILTIN(F_DrawSpriteStretched) {
  int frame = 0;
  CSprite* sprite = SpriteAndFrame(self, args, &frame);
  // Unlike the part and general variants, there is no Drawable check here.
  if (sprite == nullptr) return;
  sprite->DrawStretched(frame, Real(args, 2), Real(args, 3), Real(args, 4), Real(args, 5), kWhite,
                        GR_Draw_Get_Alpha());
}

MX_BUILTIN(F_DrawSpriteStretchedExt) {
  int frame = 0;
  CSprite* sprite = SpriteAndFrame(self, args, &frame);
  if (sprite == nullptr) return;
  sprite->DrawStretched(frame, Real(args, 2), Real(args, 3), Real(args, 4), Real(args, 5), Colour(args, 6),
                        Real(args, 7));
}

MX_BUILTIN(F_DrawSpriteTiled) {
  int frame = 0;
  CSprite* sprite = SpriteAndFrame(self, args, &frame);
  if (sprite == nullptr) return;
  // The two true flags and the region from 0, 0 to the room's size are fixed; only the position
  // comes from the script.
  sprite->DrawTiled(frame, Real(args, 2), Real(args, 3), 1.0f, 1.0f, true, true, 0.0f, 0.0f, RoomWidth(),
                    RoomHeight(), kWhite, GR_Draw_Get_Alpha());
}

MX_BUILTIN(F_DrawSpriteTiledExt) {
  int frame = 0;
  CSprite* sprite = SpriteAndFrame(self, args, &frame);
  if (sprite == nullptr) return;
  // The ext form adds scales at arguments 4 and 5, colour at 6 and alpha at 7.
  sprite->DrawTiled(frame, Real(args, 2), Real(args, 3), Real(args, 4), Real(args, 5), true, true, 0.0f, 0.0f,
                    RoomWidth(), RoomHeight(), Colour(args, 6), Real(args, 7));
}

MX_BUILTIN(F_CollisionShape) {
  CSprite* sprite = Found(Int(args, 0));
  if (sprite == nullptr) return;
  // The subimage at argument 1 goes unchanged, with no instance-frame substitution.
  const bool hit = sprite->Collision(Int(args, 1), Real(args, 2), Real(args, 3), Real(args, 4), Real(args, 5),
                                     Real(args, 6), Real(args, 7), Real(args, 8));
  // Whatever the result held is released before it becomes a bool of 1.0 or 0.0; a missing sprite
  // leaves the result untouched.
  FREE_RValue(&result);
  result.kind = VALUE_BOOL;
  result.val = hit ? 1.0 : 0.0;
}

MX_BUILTIN(F_DrawShape) {
  CSprite* sprite = Found(Int(args, 0));
  if (sprite == nullptr) return;
  // Arguments 1..3 are read as 32-bit integers; the rest are reals, apart from the two colours at
  // 9 and 10.
  sprite->DrawShape(Int(args, 1), Int(args, 2), Int(args, 3), Real(args, 4), Real(args, 5), Real(args, 6),
                    Real(args, 7), Real(args, 8), Colour(args, 9), Colour(args, 10), Real(args, 11));
}

MX_BUILTIN(F_DrawShapeString) {
  CSprite* sprite = Found(Int(args, 0));
  if (sprite == nullptr) return;
  // Argument 2 is read as a string, between an integer and eight numbers.
  sprite->DrawShapeString(Int(args, 1), QJGetString(args, 2), Real(args, 3), Real(args, 4), Real(args, 5),
                          Real(args, 6), Real(args, 7), Colour(args, 8), Colour(args, 9), Real(args, 10));
}

MX_BUILTIN(F_DrawBackground) {
  // The position is read before DrawBack, so both lambdas capture the same values by reference;
  // DrawBack itself reads the index.
  const float x = Real(args, 1), y = Real(args, 2);
  DrawBack(
      args, [&](CSprite& s) { s.DrawSimple(0, x, y); }, [&](CBackground& b) { b.DrawSimple(x, y); });
}

MX_BUILTIN(F_DrawBackgroundExt) {
  // All values are read up front so that both branches draw with identical arguments.
  const float x = Real(args, 1), y = Real(args, 2), xs = Real(args, 3), ys = Real(args, 4), rot = Real(args, 5);
  const uint32_t colour = Colour(args, 6);
  const float alpha = Real(args, 7);
  DrawBack(
      args, [&](CSprite& s) { s.Draw(0.0f, x, y, xs, ys, rot, colour, alpha); },
      [&](CBackground& b) { b.Draw(x, y, xs, ys, rot, colour, alpha); });
}

namespace {
// left, top, width, height, x, y, xscale, yscale, colour, alpha of a background part.
void DrawBackPart(RValue* args, float xs, float ys, uint32_t colour, float alpha) {
  // Part rectangle at arguments 1..4 and position at 5..6; the scales, colour and alpha come from
  // the caller, so the plain and ext forms share this body.
  const float l = Real(args, 1), t = Real(args, 2), w = Real(args, 3), h = Real(args, 4), x = Real(args, 5),
              y = Real(args, 6);
  DrawBack(
      args, [&](CSprite& s) { s.DrawPart(0, l, t, w, h, x, y, xs, ys, colour, alpha); },
      [&](CBackground& b) { b.DrawPart(l, t, w, h, x, y, xs, ys, colour, alpha); });
}
void DrawBackStretched(RValue* args, uint32_t colour, float alpha) {
  const float x = Real(args, 1), y = Real(args, 2), w = Real(args, 3), h = Real(args, 4);
  DrawBack(
      args, [&](CSprite& s) { s.DrawStretched(0, x, y, w, h, colour, alpha); },
      [&](CBackground& b) { b.DrawStretched(x, y, w, h, colour, alpha); });
}
void DrawBackTiled(RValue* args, float xs, float ys, uint32_t colour, float alpha) {
  // The room size is read once, before the branch, so sprite and background tile the same region.
  const float x = Real(args, 1), y = Real(args, 2), rw = RoomWidth(), rh = RoomHeight();
  DrawBack(
      args, [&](CSprite& s) { s.DrawTiled(0, x, y, xs, ys, true, true, 0.0f, 0.0f, rw, rh, colour, alpha); },
      [&](CBackground& b) { b.DrawTiled(x, y, xs, ys, true, true, 0.0f, 0.0f, rw, rh, colour, alpha); });
}
}  // namespace

// The plain part form uses 1 by 1 scale, white, and the current draw alpha.
MX_BUILTIN(F_DrawBackgroundPart) { DrawBackPart(args, 1.0f, 1.0f, kWhite, GR_Draw_Get_Alpha()); }
MX_BUILTIN(F_DrawBackgroundPartExt) {
  // Arguments 7..10 supply the scales, colour and alpha.
  DrawBackPart(args, Real(args, 7), Real(args, 8), Colour(args, 9), Real(args, 10));
}

MX_BUILTIN(F_DrawBackgroundGeneral) {
  const float l = Real(args, 1), t = Real(args, 2), w = Real(args, 3), h = Real(args, 4), x = Real(args, 5),
              y = Real(args, 6), xs = Real(args, 7), ys = Real(args, 8), rot = Real(args, 9);
  // Four corner colours follow the rotation at argument 9.
  const uint32_t c1 = Colour(args, 10), c2 = Colour(args, 11), c3 = Colour(args, 12), c4 = Colour(args, 13);
  const float alpha = Real(args, 14);
  DrawBack(
      args, [&](CSprite& s) { s.DrawGeneral(0, l, t, w, h, x, y, xs, ys, rot, c1, c2, c3, c4, alpha); },
      [&](CBackground& b) { b.DrawGeneral(l, t, w, h, x, y, xs, ys, rot, c1, c2, c3, c4, alpha); });
}

// The plain stretched form uses white and the current draw alpha.
MX_BUILTIN(F_DrawBackgroundStretched) { DrawBackStretched(args, kWhite, GR_Draw_Get_Alpha()); }
// Colour is argument 5 and alpha is 6, right after the rectangle at 1..4.
MX_BUILTIN(F_DrawBackgroundStretchedExt) { DrawBackStretched(args, Colour(args, 5), Real(args, 6)); }
MX_BUILTIN(F_DrawBackgroundTiled) { DrawBackTiled(args, 1.0f, 1.0f, kWhite, GR_Draw_Get_Alpha()); }
// Scales are arguments 3..4, colour 5 and alpha 6.
MX_BUILTIN(F_DrawBackgroundTiledExt) {
  DrawBackTiled(args, Real(args, 3), Real(args, 4), Colour(args, 5), Real(args, 6));
}

// Blend enable goes to the render-state manager; the device sees it at the next flush.
MX_BUILTIN(F_Wexo_EnableAlphaBlend) {
  // The integer is stored as is, so any non-zero value, not only 1, is passed to the state.
  g_States.SetRenderState(eRS_AlphaBlendEnable, static_cast<uint32_t>(Int(args, 0)));
}

MX_BUILTIN(F_Wexo_DrawFlush) {
  // The result is 0 whatever the flush does.
  Result_SetReal(result, 0.0);
  Graphics::Flush();
}

// Every texture but the surfaces loses its GL objects and makes them again on its next use.
MX_BUILTIN(F_Wexo_DrawTextureFlush) {
  Result_SetReal(result, 0.0);
  // The batch is flushed before the textures, so queued draws are submitted before their textures
  // are dropped.
  Graphics::Flush();
  Graphics::TextureFlush(false);
  // The tag is added only for newer files (g_isVorn) and only when g_DebugBuild is zero.
  if (g_isVorn && g_DebugBuild == 0) Debug_AddTag(kGraphicsTag, "Flushed all textures");
}

// Draws as draw_self does, including the report when the instance's sprite is missing.
void QJZSL_draw_self(CInstance* self) { DrawSelf(self); }

void QJZSL_draw_sprite(CInstance* self, int sprite, int subimg, float x, float y) {
  // Nothing is drawn when Found gives null.
  if (CSprite* s = Found(sprite)) s->DrawSimple(DirectFrame(self, subimg), x, y);
}

void QJZSL_draw_sprite_ext(CInstance* self, int sprite, int subimg, float x, float y, float xscale, float yscale,
                           float rot, int colour, float alpha) {
  // The int colour is reinterpreted as unsigned, as Colour does for the built-ins.
  if (CSprite* s = Found(sprite))
    s->Draw(static_cast<float>(DirectFrame(self, subimg)), x, y, xscale, yscale, rot, static_cast<uint32_t>(colour),
            alpha);
}

void QJZSL_draw_sprite_part(CInstance* self, int sprite, int subimg, float left, float top, float width,
                            float height, float x, float y) {
  // Fixed 1 by 1 scale, kWhite and the current draw alpha, as in draw_sprite_part.
  if (CSprite* s = Found(sprite))
    s->DrawPart(DirectFrame(self, subimg), left, top, width, height, x, y, 1.0f, 1.0f, kWhite, GR_Draw_Get_Alpha());
}

// Each row's count equals the number of arguments its handler reads; for example,
// draw_sprite_general reads indexes 0..15 and is registered with 16.
const ConditionalRegistration g_SpriteDrawFunctionRows[SPRITE_DRAW_FUNCTION_COUNT] = {
    {{"collision_shape", F_CollisionShape, 9, true}, kAlways},
    {{"draw_self", F_DrawSelf, 0, false}, kAlways},
    {{"draw_sprite", F_DrawSprite, 4, false}, kAlways},
    {{"draw_shape", F_DrawShape, 12, true}, kAlways},
    {{"draw_shape_string", F_DrawShapeString, 11, true}, kAlways},
    {{"draw_sprite_ext", F_DrawSpriteExt, 9, true}, kAlways},
    {{"draw_sprite_pos", F_DrawSpritePos, 11, false}, kAlways},
    {{"draw_sprite_stretched", F_DrawSpriteStretched, 6, false}, kAlways},
    {{"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8, true}, kAlways},
    {{"draw_sprite_part", F_DrawSpritePart, 8, false}, kAlways},
    {{"draw_sprite_part_ext", F_DrawSpritePartExt, 12, true}, kAlways},
    {{"draw_sprite_general", F_DrawSpriteGeneral, 16, true}, kAlways},
    {{"draw_sprite_tiled", F_DrawSpriteTiled, 4, false}, kAlways},
    {{"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8, true}, kAlways},
    {{"draw_background", F_DrawBackground, 3, false}, kAlways},
    {{"draw_background_ext", F_DrawBackgroundExt, 8, true}, kAlways},
    {{"draw_background_stretched", F_DrawBackgroundStretched, 5, false}, kAlways},
    {{"draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7, true}, kAlways},
    {{"draw_background_part", F_DrawBackgroundPart, 7, false}, kAlways},
    {{"draw_background_part_ext", F_DrawBackgroundPartExt, 11, true}, kAlways},
    {{"draw_background_general", F_DrawBackgroundGeneral, 15, true}, kAlways},
    {{"draw_background_tiled", F_DrawBackgroundTiled, 3, false}, kAlways},
    {{"draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7, true}, kAlways},
};

// Both names reach the same handler and are registered only for older data files.
const ConditionalRegistration g_AlphaBlendFunctionRows[ALPHA_BLEND_FUNCTION_COUNT] = {
    {{"Wexo_EnableAlphaBlend", F_Wexo_EnableAlphaBlend, 1, false}, kOldGeneration},
    {{"draw_enable_alphablend", F_Wexo_EnableAlphaBlend, 1, false}, kOldGeneration},
};

// Both flushes are registered for every data file.
const ConditionalRegistration g_DrawFlushFunctionRows[DRAW_FLUSH_FUNCTION_COUNT] = {
    {{"draw_texture_flush", F_Wexo_DrawTextureFlush, 0, false}, kAlways},
    {{"draw_flush", F_Wexo_DrawFlush, 0, false}, kAlways},
};
