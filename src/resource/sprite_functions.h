#pragma once
// The sprite built-ins: queries, origin, box and collision settings, sprites made from files, the screen,
// surfaces and other sprites, and saving as PNG. Where two argument lists exist the registered count is the
// current one and the handler tells the older list apart by the number of arguments passed.
#include "code/function_table.h"

constexpr int SPRITE_QUERY_FUNCTION_COUNT = 18;
constexpr int SPRITE_CHANGE_FUNCTION_COUNT = 19;
// In registration order: the queries (with the collision mask), then the settings and the makers.
extern const ConditionalRegistration g_SpriteQueryFunctionRows[SPRITE_QUERY_FUNCTION_COUNT];
extern const ConditionalRegistration g_SpriteChangeFunctionRows[SPRITE_CHANGE_FUNCTION_COUNT];

MX_BUILTIN(F_SpriteExists);
MX_BUILTIN(F_SpriteGetName);
MX_BUILTIN(F_SpriteGetNumber);
MX_BUILTIN(F_SpriteGetWidth);
MX_BUILTIN(F_SpriteGetHeight);
MX_BUILTIN(F_SpriteGetTransparent);
MX_BUILTIN(F_SpriteGetSmooth);
MX_BUILTIN(F_SpriteGetPreload);
MX_BUILTIN(F_SpriteGetXoffset);
MX_BUILTIN(F_SpriteGetYoffset);
MX_BUILTIN(F_SpriteGetBboxMode);
MX_BUILTIN(F_SpriteGetBboxLeft);
MX_BUILTIN(F_SpriteGetBboxRight);
MX_BUILTIN(F_SpriteGetBboxTop);
MX_BUILTIN(F_SpriteGetBboxBottom);
MX_BUILTIN(F_SpriteGetPrecise);
MX_BUILTIN(F_SpriteCollisionMask);
MX_BUILTIN(F_SpriteSetOffset);
MX_BUILTIN(F_SpriteSetBboxMode);
MX_BUILTIN(F_SpriteSetBbox);
MX_BUILTIN(F_SpriteSetPrecise);
MX_BUILTIN(F_SpriteSetAlphaFromSprite);
MX_BUILTIN(F_SpriteAdd);
MX_BUILTIN(F_SpriteCreateFromScreen);
MX_BUILTIN(F_SpriteAddFromScreen);
MX_BUILTIN(F_SpriteCreateFromSurface);
MX_BUILTIN(F_SpriteAddFromSurface);
MX_BUILTIN(F_SpriteReplace);
MX_BUILTIN(F_SpriteAddSprite);
MX_BUILTIN(F_SpriteReplaceSprite);
MX_BUILTIN(F_SpriteSaveStrip);
MX_BUILTIN(F_SpriteDelete);
MX_BUILTIN(F_SpriteDuplicate);
MX_BUILTIN(F_SpriteAssign);
MX_BUILTIN(F_SpriteMerge);
MX_BUILTIN(F_SpriteSave);
