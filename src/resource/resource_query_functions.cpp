/*
 * Script built-ins that make sprite, background and texture-group textures resident or release
 * their GPU copies, read and set sprite playback speed, list texture-group members and look up
 * assets by name. The single and multi variants share helpers. ApplyToSprite and ApplyToBackground
 * resolve a resource to texture handles or table slots and pass each texture to a prefetch or
 * flush action, while WalkArray feeds the entries of a one-row array to them. Flush variants call
 * Graphics::Flush before releasing textures. Three row tables at the end expose the routines with
 * their argument counts and kAlways or kNewGeneration conditions.
 */
#include "resource/resource_query_functions.h"

#include <vector>

#include "audio/sound.h"
#include "code/builtin_result.h"
#include "code/constant.h"
#include "code/error.h"
#include "code/script.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "draw/create_array.h"
#include "gameplay/path.h"
#include "gameplay/timeline.h"
#include "gfx/graphics_flush.h"
#include "gfx/graphics_load.h"
#include "gfx/shader.h"
#include "gfx/texture.h"
#include "gfx/texture_debug.h"
#include "gfx/texture_handle.h"
#include "gfx/texture_table.h"
#include "resource/background.h"
#include "resource/font.h"
#include "resource/sprite.h"
#include "room/room_table.h"
#include "runner/object/object_type.h"
#include "skeleton/skeleton_sprite.h"

namespace {

// Makes a texture resident, or releases its GPU copy.
using TextureAction = void (*)(Texture*);

// A handle of -1 means there is no texture and is skipped, as is a handle TextureOfHandle cannot
// resolve, so a frame without a texture never prints anything.
void ApplyToHandle(int64_t handle, TextureAction action) {
  if (handle == -1) return;
  Texture* texture = TextureOfHandle(handle);
  if (texture != nullptr) action(texture);
}

// A texture-table slot's texture, when the slot and its texture exist.
void ApplyToSlot(int slot, TextureAction action) {
  // Slot numbers come from script values or skeleton atlases, so an unknown slot, or a slot
  // holding no texture, is passed over without a message.
  const TextureSlot* entry = GR_Texture_Get(slot);
  if (entry != nullptr && entry->texture != nullptr) action(entry->texture);
}

// The message texts of one sprite function, in the order of the situations.
struct SpriteMessages {
  // Printed when no sprite has the index; a multi walk goes on to the next entry.
  const char* notFound;
  // Printed for a vector sprite, which ends a multi walk.
  const char* vector;
  // Printed for a skeleton sprite whose skeleton is missing or has no data.
  const char* noSkeleton;
  // Printed once for each atlas page whose slot is -1; the other pages are still handled.
  const char* invalidAtlas;
};
// Each built-in keeps its own texts so the console line names the function that was called; every
// text takes the sprite index as its one %d.
constexpr SpriteMessages kSpritePrefetch = {
    "sprite_prefetch: Sprite id %d not found\n",
    "sprite_prefetch: not supported for vector sprites (sprite id %d)\n",
    "sprite_prefetch: spine sprite does not have skeleton (sprite id %d)\n",
    "sprite_prefetch: spine sprite atlas texture not valid (sprite id %d)\n"};
constexpr SpriteMessages kSpriteFlush = {
    "sprite_flush: Sprite id %d not found\n",
    "sprite_flush: not supported for vector sprites (sprite id %d)\n",
    "sprite_flush: spine sprite does not have skeleton (sprite id %d)\n",
    "sprite_flush: spine sprite atlas texture not valid (sprite id %d)\n"};
constexpr SpriteMessages kSpritePrefetchMulti = {
    "sprite_prefetch_multi: Sprite id %d not found\n",
    "sprite_prefetch_multi: not supported for vector sprites (sprite id %d)\n",
    "sprite_prefetch_multi: spine sprite does not have skeleton (sprite id %d)\n",
    "sprite_prefetch_multi: spine sprite atlas texture not valid (sprite id %d)\n"};
constexpr SpriteMessages kSpriteFlushMulti = {
    "sprite_flush_multi: Sprite id %d not found\n",
    "sprite_flush_multi: not supported for vector sprites (sprite id %d)\n",
    "sprite_flush_multi: spine sprite does not have skeleton (sprite id %d)\n",
    "sprite_flush_multi: spine sprite atlas texture not valid (sprite id %d)\n"};

// The argument-check texts of one multi function.
struct MultiMessages {
  // Has no format argument, so it is printed through "%s".
  const char* notArray;
  const char* invalidArray;
  // Takes the entry's position in the row as its %d.
  const char* wrongEntry;
};
constexpr MultiMessages kSpritePrefetchMultiArgs = {
    "sprite_prefetch_multi: parameter should be array of sprite indices\n",
    "sprite_prefetch_multi: array parameter invalid\n",
    "sprite_prefetch_multi: array entry %d has wrong type\n"};
constexpr MultiMessages kSpriteFlushMultiArgs = {
    "sprite_flush_multi: parameter should be array of sprite indices\n",
    "sprite_flush_multi: array parameter invalid\n", "sprite_flush_multi: array entry %d has wrong type\n"};
constexpr MultiMessages kBackgroundPrefetchMultiArgs = {
    "background_prefetch_multi: parameter should be array of sprite indices\n",
    "background_prefetch_multi: array parameter invalid\n",
    "background_prefetch_multi: array entry %d has wrong type\n"};
constexpr MultiMessages kBackgroundFlushMultiArgs = {
    "background_flush_multi: parameter should be array of sprite indices\n",
    "background_flush_multi: array parameter invalid\n",
    "background_flush_multi: array entry %d has wrong type\n"};

// What handling one sprite came to.
enum class SpriteOutcome { kNotFound, kDone, kStopped };

// Handles the textures of one sprite: every frame of a bitmap sprite, every atlas page of a skeleton sprite.
// Vector sprites and skeleton sprites stop a walk over several sprites.
SpriteOutcome ApplyToSprite(int index, TextureAction action, const SpriteMessages& text) {
  const CSprite* sprite = Sprite_Data(index);
  if (sprite == nullptr) {
    dbg_csol->Output(text.notFound, index);
    return SpriteOutcome::kNotFound;
  }
  // Vector sprites have no bitmap textures to act on, so they count as stopped and their callers
  // answer -1.
  if (sprite->m_type == SPRITE_TYPE_VECTOR) {
    dbg_csol->Output(text.vector, index);
    return SpriteOutcome::kStopped;
  }
  if (sprite->m_type == SPRITE_TYPE_SKELETON) {
    const CSkeletonSprite* skeleton = sprite->m_pSkeletonSprite;
    if (skeleton == nullptr || !skeleton->HasData()) {
      dbg_csol->Output(text.noSkeleton, index);
      return SpriteOutcome::kStopped;
    }
    // For example, with atlas pages whose ids are 4, -1 and 9, slots 4 and 9 get the action, page
    // 1 prints the invalid-atlas text, and the loop goes on.
    for (int n = 0; n < skeleton->GetNumAtlasTextures(); ++n) {
      const int slot = skeleton->GetAtlasTextureID(n);
      if (slot == -1) {
        dbg_csol->Output(text.invalidAtlas, index);
        continue;
      }
      ApplyToSlot(slot, action);
    }
    // A skeleton sprite reports kStopped even when every page was handled, so sprite_prefetch on
    // it answers -1 and a multi walk stops after it.
    return SpriteOutcome::kStopped;
  }
  // A bitmap sprite has one texture per frame over m_numb frames; a sprite with 0 frames is done
  // without any action.
  for (int frame = 0; frame < sprite->m_numb; ++frame) ApplyToHandle(sprite->GetTexture(frame), action);
  return SpriteOutcome::kDone;
}

// The answer is -1 only for a stopped outcome. A missing sprite answers 0 after its message, and a
// bitmap sprite answers 0.
void SpriteSingle(RValue& result, RValue* args, TextureAction action, const SpriteMessages& text,
                  bool flush) {
  const int index = QJGetInt32(args, 0);
  double answer = -1.0;
  // The batch flush runs only when the sprite exists, and it runs before the type checks, so a
  // vector or skeleton sprite is flushed for too.
  if (flush && Sprite_Data(index) != nullptr) Graphics::Flush();
  const SpriteOutcome outcome = ApplyToSprite(index, action, text);
  if (outcome != SpriteOutcome::kStopped) answer = 0.0;
  Result_SetReal(result, answer);
}

// The entries of a one-row array argument, or null after the argument message.
const DynamicArrayOfRValue* ArrayRow(const RValue* arg, const MultiMessages& text) {
  // Anything but an array value with a reference gets the not-array text; that includes a call
  // with no arguments, where WalkArray passes null.
  if (arg == nullptr || KindOf(arg) != VALUE_ARRAY || arg->pRefArray == nullptr) {
    dbg_csol->Output("%s", text.notArray);
    return nullptr;
  }
  const RefDynamicArrayOfRValue* array = arg->pRefArray;
  // Only an array of exactly one row is accepted; a two-row array, or one without row storage,
  // gets the invalid-array text.
  if (array->length != 1 || array->m_Array == nullptr) {
    dbg_csol->Output("%s", text.invalidArray);
    return nullptr;
  }
  return &array->m_Array[0];
}

// Walks the entries of a one-row array argument in order, flushing the batch first when asked: an entry
// that is not a number gets its message and the walk goes on; `visit` answers false to end the walk. The
// result is 0 when the walk reaches the end, else -1.
template <typename Visit>
void WalkArray(RValue& result, int argc, RValue* args, const MultiMessages& checks, bool flush, Visit visit) {
  // The result is set to -1 first, so every early return (a rejected argument, or a visit that
  // ends the walk) leaves -1.
  Result_SetReal(result, -1.0);
  const DynamicArrayOfRValue* row = ArrayRow(argc >= 1 ? &args[0] : nullptr, checks);
  if (row == nullptr) return;
  // The flush comes after the argument checks, so a rejected argument flushes nothing.
  if (flush) Graphics::Flush();
  for (int i = 0; i < row->length; ++i) {
    const RValue& entry = row->arr[i];
    // Only reals count as ids; a string at position 1 prints "array entry 1 has wrong type" and
    // the next entry is tried.
    if (KindOf(&entry) != VALUE_REAL) {
      dbg_csol->Output(checks.wrongEntry, i);
      continue;
    }
    // The real is truncated toward zero, so 2.9 names index 2. A false answer ends the walk with
    // the -1 already set, and later entries are left untouched.
    if (!visit(static_cast<int>(entry.val))) return;
  }
  Result_SetReal(result, 0.0);
}

void SpriteMulti(RValue& result, int argc, RValue* args, TextureAction action, const MultiMessages& checks,
                 const SpriteMessages& text, bool flush) {
  // For example, with [3, 8, 5] where 8 is a vector sprite, sprite 3 is handled, 8 prints its text
  // and the walk ends with -1, and 5 is never reached. A missing sprite only prints, and the walk
  // goes on.
  WalkArray(result, argc, args, checks, flush,
            [&](int index) { return ApplyToSprite(index, action, text) != SpriteOutcome::kStopped; });
}

void ApplyToBackground(int index, TextureAction action, const char* notFound) {
  const CBackground* background = Background_Data(index);
  if (background == nullptr) {
    dbg_csol->Output(notFound, index);
    return;
  }
  // A background has a single texture handle, and -1 there means it has none.
  ApplyToHandle(background->GetTexture(), action);
}

void BackgroundMulti(RValue& result, int argc, RValue* args, TextureAction action,
                     const MultiMessages& checks, const char* notFound, bool flush) {
  // Background visits always answer true, so only argument errors leave -1; a missing background
  // prints its text and the walk continues.
  WalkArray(result, argc, args, checks, flush, [&](int index) {
    ApplyToBackground(index, action, notFound);
    return true;
  });
}

// texture_prefetch and texture_flush: a texture id, or the name of a texture group.
void TextureOrGroup(RValue& result, RValue* args, TextureAction action, const char* groupNotFound) {
  // The result stays -1 in every case, whether or not the texture or group was found.
  Result_SetReal(result, -1.0);
  // Any non-string argument, a real included, is read as a texture-table slot number.
  if (KindOf(&args[0]) != VALUE_STRING) {
    ApplyToSlot(QJGetInt32(args, 0), action);
    return;
  }
  const char* name = QJGetString(args, 0);
  const TextureGroupInfo* group = TextureGroupInfo_Find(name);
  if (group == nullptr) {
    // A null name text is printed as an empty name.
    dbg_csol->Output(groupNotFound, name != nullptr ? name : "");
    return;
  }
  // Each texture id the group lists is used as a slot; empty slots are skipped by ApplyToSlot.
  for (int i = 0; i < group->textureCount; ++i) ApplyToSlot(group->textures[i], action);
}

// The ids of one list of a group as reals; an empty array for a name no group has.
void GroupList(RValue& result, int argc, RValue* args, const char* usage,
               std::vector<double> (*ids)(const TextureGroupInfo&)) {
  // Exactly one argument is required; any other count shows the usage text through Error_Show and
  // answers -1.
  if (argc != 1) {
    Error_Show(usage, false);
    Result_SetReal(result, -1.0);
    return;
  }
  const TextureGroupInfo* group = TextureGroupInfo_Find(QJGetString(args, 0));
  // An unknown group name gives a zero-length array rather than -1.
  const std::vector<double> values = group != nullptr ? ids(*group) : std::vector<double>{};
  CreateArray(&result, values.data(), static_cast<int>(values.size()));
}

std::vector<double> ListIds(const uint8_t* list, int count) {
  std::vector<double> values;
  // Each entry is read from the raw byte list through TextureGroupInfo_ListEntry, in list order,
  // and widened to double.
  for (int i = 0; i < count; ++i) values.push_back(TextureGroupInfo_ListEntry(list, i));
  return values;
}

// The cache-size built-ins and sprite_get_tpe accept their arguments, store nothing and always
// answer 0.
MX_BUILTIN(F_SpriteSetCacheSize) { Result_SetReal(result, 0.0); }
MX_BUILTIN(F_SpriteSetCacheSizeExt) { Result_SetReal(result, 0.0); }
MX_BUILTIN(F_FontSetCacheSize) { Result_SetReal(result, 0.0); }
MX_BUILTIN(F_SpriteGetTPE) { Result_SetReal(result, 0.0); }

// Prefetch passes false for the flush; sprite_flush passes true, so the batch is flushed before
// the sprite's textures are released.
MX_BUILTIN(F_SpritePrefetch) {
  SpriteSingle(result, args, Graphics::PrefetchTexture, kSpritePrefetch, false);
}
MX_BUILTIN(F_SpriteFlush) { SpriteSingle(result, args, Graphics::FlushTexture, kSpriteFlush, true); }
MX_BUILTIN(F_SpritePrefetchMulti) {
  SpriteMulti(result, argc, args, Graphics::PrefetchTexture, kSpritePrefetchMultiArgs, kSpritePrefetchMulti,
              false);
}
MX_BUILTIN(F_SpriteFlushMulti) {
  SpriteMulti(result, argc, args, Graphics::FlushTexture, kSpriteFlushMultiArgs, kSpriteFlushMulti, true);
}

// On an existing sprite this sets the speed as a float and its type as an int; for a missing
// sprite it prints and leaves both unchanged.
MX_BUILTIN(F_SpriteSetSpeed) {
  const int index = QJGetInt32(args, 0);
  CSprite* sprite = Sprite_Data(index);
  if (sprite == nullptr) {
    dbg_csol->Output("Sprite id %d not found\n", index);
    return;
  }
  sprite->m_playbackSpeed = QJGetFloat(args, 1);
  sprite->m_playbackSpeedType = QJGetInt32(args, 2);
}
// Both getters print for a missing sprite and answer -1; otherwise they answer the stored value.
MX_BUILTIN(F_SpriteGetSpeedType) {
  const int index = QJGetInt32(args, 0);
  const CSprite* sprite = Sprite_Data(index);
  if (sprite == nullptr) dbg_csol->Output("Sprite id %d not found\n", index);
  Result_SetReal(result, sprite != nullptr ? sprite->m_playbackSpeedType : -1.0);
}
MX_BUILTIN(F_SpriteGetSpeed) {
  const int index = QJGetInt32(args, 0);
  const CSprite* sprite = Sprite_Data(index);
  if (sprite == nullptr) dbg_csol->Output("Sprite id %d not found\n", index);
  Result_SetReal(result, sprite != nullptr ? sprite->m_playbackSpeed : -1.0);
}

// The -1 is replaced by 0 on every path, so background_prefetch answers 0 even for an unknown id,
// after printing its message.
MX_BUILTIN(F_BackgroundPrefetch) {
  Result_SetReal(result, -1.0);
  ApplyToBackground(QJGetInt32(args, 0), Graphics::PrefetchTexture,
                    "background_prefetch: Background id %d not found\n");
  Result_SetReal(result, 0.0);
}
MX_BUILTIN(F_BackgroundFlush) {
  Result_SetReal(result, -1.0);
  const int index = QJGetInt32(args, 0);
  // The batch flush happens only for an existing background, and before its texture is released.
  if (Background_Data(index) != nullptr) Graphics::Flush();
  ApplyToBackground(index, Graphics::FlushTexture, "background_flush: Background id %d not found\n");
  Result_SetReal(result, 0.0);
}
MX_BUILTIN(F_BackgroundPrefetchMulti) {
  BackgroundMulti(result, argc, args, Graphics::PrefetchTexture, kBackgroundPrefetchMultiArgs,
                  "background_prefetch_multi: Background id %d not found\n", false);
}
MX_BUILTIN(F_BackgroundFlushMulti) {
  BackgroundMulti(result, argc, args, Graphics::FlushTexture, kBackgroundFlushMultiArgs,
                  "background_flush_multi: Background id %d not found\n", true);
}

MX_BUILTIN(F_TextureIsReady) {
  const TextureSlot* entry = GR_Texture_Get(QJGetInt32(args, 0));
  // A texture is ready only when the slot, its texture and the resident flag are all present; an
  // unknown slot answers 0 without a message.
  const bool ready =
      entry != nullptr && entry->texture != nullptr && (entry->texture->flags & kTextureFlagResident) != 0;
  Result_SetReal(result, ready ? 1.0 : 0.0);
}
MX_BUILTIN(F_TexturePrefetch) {
  TextureOrGroup(result, args, Graphics::PrefetchTexture, "texture_prefetch(): Texture group %s not found\n");
}
MX_BUILTIN(F_TextureFlush) {
  TextureOrGroup(result, args, Graphics::FlushTexture, "texture_flush(): Texture group %s not found\n");
}
MX_BUILTIN(F_TexturegroupGetTextures) {
  // Texture ids are copied straight out of the group, while the sprite, font and tileset lists go
  // through ListIds.
  GroupList(
      result, argc, args, "texturegroup_get_textures() - needs the name of the texture group",
      [](const TextureGroupInfo& g) { return std::vector<double>(g.textures, g.textures + g.textureCount); });
}
MX_BUILTIN(F_TexturegroupGetSprites) {
  GroupList(result, argc, args, "texturegroup_get_sprites() - needs the name of the texture group",
            [](const TextureGroupInfo& g) { return ListIds(g.sprites, g.spriteCount); });
}
MX_BUILTIN(F_TexturegroupGetFonts) {
  GroupList(result, argc, args, "texturegroup_get_fonts() - needs the name of the texture group",
            [](const TextureGroupInfo& g) { return ListIds(g.fonts, g.fontCount); });
}
MX_BUILTIN(F_TexturegroupGetTilesets) {
  GroupList(result, argc, args, "texturegroup_get_tilesets() - needs the name of the texture group",
            [](const TextureGroupInfo& g) { return ListIds(g.tilesets, g.tilesetCount); });
}
MX_BUILTIN(F_TextureDebugMessages) {
  // Stores the script's value as the texture debug-message setting and answers -1.
  g_TextureDebugMessages = QJGetInt32(args, 0);
  Result_SetReal(result, -1.0);
}

MX_BUILTIN(F_ResourceGetIndex) {
  // found starts zero-initialised, and Code_Constant_Find fills it for the name.
  RValue found{};
  Code_Constant_Find(QJGetString(args, 0), &found);
  // The previous result is released before being overwritten; found's contents then belong to
  // result.
  FREE_RValue(&result);
  result = found;
}
// The type code is whatever Asset_GetType returns for the name.
MX_BUILTIN(F_ResourceGetType) { Result_SetReal(result, Asset_GetType(QJGetString(args, 0))); }

}  // namespace

// The lookups run in a fixed order and the first table that knows the name wins, so a name that is
// both an object and a sprite reports kAssetObject. A null name, or no match at all, gives
// kAssetUnknown.
int Asset_GetType(const char* name) {
  if (name == nullptr) return kAssetUnknown;
  if (Object_Find(name) >= 0) return kAssetObject;
  if (Sprite_Find(name) >= 0) return kAssetSprite;
  // A name counts as a sound when either the sound table or the audio table knows it.
  if (Sound_Find(name) >= 0 || Audio_Find(name) >= 0) return kAssetSound;
  if (Background_Find(name) >= 0) return kAssetBackground;
  if (Path_Find(name) >= 0) return kAssetPath;
  if (Font_Find(name) >= 0) return kAssetFont;
  if (TimeLine_Find(name) >= 0) return kAssetTimeline;
  if (Script_Find(name) >= 0) return kAssetScript;
  if (Room_Find(name) >= 0) return kAssetRoom;
  if (Shader_Find(name) >= 0) return kAssetShader;
  return kAssetUnknown;
}

// Takes two ints and does nothing.
void QJZSL_sprite_set_cache_size(int, int) {}

// Each row wraps a name, a routine, an argument count and a flag (the four fields Function_Add
// takes) together with a condition, kAlways or kNewGeneration.
const ConditionalRegistration g_ResourceCacheFunctionRows[RESOURCE_CACHE_FUNCTION_COUNT] = {
    {{"sprite_set_cache_size", F_SpriteSetCacheSize, 2, false}, kAlways},
    {{"sprite_set_cache_size_ext", F_SpriteSetCacheSizeExt, 3, false}, kAlways},
    {{"font_set_cache_size", F_FontSetCacheSize, 2, false}, kAlways},
    {{"sprite_get_tpe", F_SpriteGetTPE, 2, false}, kAlways},
};

// sprite_set_speed takes three arguments: the sprite index, the speed and the speed type.
const ConditionalRegistration g_SpritePrefetchFunctionRows[SPRITE_PREFETCH_FUNCTION_COUNT] = {
    {{"sprite_prefetch", F_SpritePrefetch, 1, true}, kAlways},
    {{"sprite_prefetch_multi", F_SpritePrefetchMulti, 1, true}, kAlways},
    {{"sprite_flush", F_SpriteFlush, 1, true}, kAlways},
    {{"sprite_flush_multi", F_SpriteFlushMulti, 1, true}, kAlways},
    {{"sprite_set_speed", F_SpriteSetSpeed, 3, true}, kNewGeneration},
    {{"sprite_get_speed_type", F_SpriteGetSpeedType, 1, true}, kNewGeneration},
    {{"sprite_get_speed", F_SpriteGetSpeed, 1, true}, kNewGeneration},
};

// The four background built-ins carry kAlways; the texture and texture-group built-ins carry
// kNewGeneration.
const ConditionalRegistration g_BackgroundPrefetchFunctionRows[BACKGROUND_PREFETCH_FUNCTION_COUNT] = {
    {{"background_prefetch", F_BackgroundPrefetch, 1, true}, kAlways},
    {{"background_prefetch_multi", F_BackgroundPrefetchMulti, 1, true}, kAlways},
    {{"background_flush", F_BackgroundFlush, 1, true}, kAlways},
    {{"background_flush_multi", F_BackgroundFlushMulti, 1, true}, kAlways},
    {{"texture_is_ready", F_TextureIsReady, 1, true}, kNewGeneration},
    {{"texture_prefetch", F_TexturePrefetch, 1, true}, kNewGeneration},
    {{"texture_flush", F_TextureFlush, 1, true}, kNewGeneration},
    {{"texturegroup_get_textures", F_TexturegroupGetTextures, 1, true}, kNewGeneration},
    {{"texturegroup_get_sprites", F_TexturegroupGetSprites, 1, true}, kNewGeneration},
    {{"texturegroup_get_fonts", F_TexturegroupGetFonts, 1, true}, kNewGeneration},
    {{"texturegroup_get_tilesets", F_TexturegroupGetTilesets, 1, true}, kNewGeneration},
    {{"texture_debug_messages", F_TextureDebugMessages, 1, true}, kNewGeneration},
};

// asset_get_index answers whatever Code_Constant_Find writes for the name; asset_get_type answers
// Asset_GetType's code.
const ConditionalRegistration g_AssetFunctionRows[ASSET_FUNCTION_COUNT] = {
    {{"asset_get_index", F_ResourceGetIndex, 1, true}, kAlways},
    {{"asset_get_type", F_ResourceGetType, 1, true}, kAlways},
};
