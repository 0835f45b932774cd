#pragma once
// The sprite and background drawing built-ins, the direct entries compiled scripts call, and the batch
// control built-ins (alpha blending, flushing the batch and the textures).
#include "code/function_table.h"

class CInstance;

constexpr int SPRITE_DRAW_FUNCTION_COUNT = 23;
constexpr int ALPHA_BLEND_FUNCTION_COUNT = 2;
constexpr int DRAW_FLUSH_FUNCTION_COUNT = 2;
// In registration order: the sprite and background draws (drawing family); the alpha-blend pair (older data
// files) and the two flushes (3D family).
extern const ConditionalRegistration g_SpriteDrawFunctionRows[SPRITE_DRAW_FUNCTION_COUNT];
extern const ConditionalRegistration g_AlphaBlendFunctionRows[ALPHA_BLEND_FUNCTION_COUNT];
extern const ConditionalRegistration g_DrawFlushFunctionRows[DRAW_FLUSH_FUNCTION_COUNT];

MX_BUILTIN(F_DrawSelf);
MX_BUILTIN(F_DrawSprite);
MX_BUILTIN(F_DrawSpriteExt);
MX_BUILTIN(F_DrawSpritePos);
MX_BUILTIN(F_DrawSpritePart);
MX_BUILTIN(F_DrawSpritePartExt);
MX_BUILTIN(F_DrawSpriteGeneral);
MX_BUILTIN(F_DrawSpriteStretched);
MX_BUILTIN(F_DrawSpriteStretchedExt);
MX_BUILTIN(F_DrawSpriteTiled);
MX_BUILTIN(F_DrawSpriteTiledExt);
MX_BUILTIN(F_CollisionShape);
MX_BUILTIN(F_DrawShape);
MX_BUILTIN(F_DrawShapeString);
MX_BUILTIN(F_DrawBackground);
MX_BUILTIN(F_DrawBackgroundExt);
MX_BUILTIN(F_DrawBackgroundPart);
MX_BUILTIN(F_DrawBackgroundPartExt);
MX_BUILTIN(F_DrawBackgroundGeneral);
MX_BUILTIN(F_DrawBackgroundStretched);
MX_BUILTIN(F_DrawBackgroundStretchedExt);
MX_BUILTIN(F_DrawBackgroundTiled);
MX_BUILTIN(F_DrawBackgroundTiledExt);
MX_BUILTIN(F_Wexo_EnableAlphaBlend);
MX_BUILTIN(F_Wexo_DrawFlush);
MX_BUILTIN(F_Wexo_DrawTextureFlush);

// Direct entries: a negative subimage is the instance's image_index truncated toward zero. A missing sprite
// is reported as the built-ins report it and nothing is drawn.
void QJZSL_draw_self(CInstance* self);
void QJZSL_draw_sprite(CInstance* self, int sprite, int subimg, float x, float y);
void QJZSL_draw_sprite_ext(CInstance* self, int sprite, int subimg, float x, float y, float xscale, float yscale,
                           float rot, int colour, float alpha);
void QJZSL_draw_sprite_part(CInstance* self, int sprite, int subimg, float left, float top, float width,
                            float height, float x, float y);
