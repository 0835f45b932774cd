#pragma once
// The resource built-ins that belong to no single resource kind: asset look-up by name, making the textures
// of sprites, backgrounds, single textures and texture groups resident or releasing them, a sprite's playback
// speed, texture-group listings, texture debug messages and the cache-size functions that do nothing here.
// Their messages go to the debug console; none stops the game.
#include "code/function_table.h"

constexpr int RESOURCE_CACHE_FUNCTION_COUNT = 4;
constexpr int SPRITE_PREFETCH_FUNCTION_COUNT = 7;
constexpr int BACKGROUND_PREFETCH_FUNCTION_COUNT = 12;
constexpr int ASSET_FUNCTION_COUNT = 2;
// In registration order, each at its place in the resource family: the cache sizes (after the sprite
// queries), the sprite prefetch, flush and speed (after the sprite makers), the background prefetch and flush
// with the texture and texture-group functions (after the backgrounds), and the asset look-ups (last).
extern const ConditionalRegistration g_ResourceCacheFunctionRows[RESOURCE_CACHE_FUNCTION_COUNT];
extern const ConditionalRegistration g_SpritePrefetchFunctionRows[SPRITE_PREFETCH_FUNCTION_COUNT];
extern const ConditionalRegistration g_BackgroundPrefetchFunctionRows[BACKGROUND_PREFETCH_FUNCTION_COUNT];
extern const ConditionalRegistration g_AssetFunctionRows[ASSET_FUNCTION_COUNT];

// Type codes of asset_get_type.
enum AssetType : int {
  kAssetUnknown = -1,
  kAssetObject = 0,
  kAssetSprite = 1,
  kAssetSound = 2,
  kAssetRoom = 3,
  kAssetBackground = 4,
  kAssetPath = 5,
  kAssetScript = 6,
  kAssetFont = 7,
  kAssetTimeline = 8,
  kAssetShader = 10,
};
// The type of the first resource of that name, in the order object, sprite, sound (then audio), background,
// path, font, time line, script, room, shader; kAssetUnknown when none.
int Asset_GetType(const char* name);

// Direct entry of compiled scripts: does nothing.
void QJZSL_sprite_set_cache_size(int sprite, int size);
