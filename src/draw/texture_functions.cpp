/*
 * Answers texture queries about sprites, backgrounds and fonts, and forwards texture settings to
 * the renderer. Resource handlers fetch the resource by id and report a missing one. They return
 * either its texture handle as a pointer-kind value or a UV array built from the texture-page
 * entry that the handle resolves to. Slot-based queries first narrow their argument to a valid
 * texture slot or -1. The settings handlers pass booleans and ints through, flushing before a
 * blending change and validating the global scale.
 */
#include "draw/texture_functions.h"

#include <cmath>
#include <cstdint>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "draw/create_array.h"
#include "gfx/graphics_flush.h"
#include "gfx/image_png_read.h"
#include "gfx/render_setters.h"
#include "gfx/texture.h"
#include "gfx/texture_handle.h"
#include "gfx/texture_table.h"
#include "resource/background.h"
#include "resource/font.h"
#include "resource/sprite.h"
#include "runner/instance/instance.h"

namespace {
// Releases whatever result held, then stores the handle in the pointer field; the handle is a
// number, not an address.
void SetHandle(RValue& result, int64_t handle) {
  FREE_RValue(&result);
  result.flags = 0;
  result.kind = VALUE_PTR;
  result.ptr = reinterpret_cast<void*>(static_cast<intptr_t>(handle));
}

// The UV description of a page entry (the whole-texture array without one, or when its page is gone).
// Coordinates are single precision, divided by the page's back-end texture size.
void UVs(RValue& result, const QJTPageEntry* entry, int count) {
  // No entry, a missing page or a page with no size all fall back to the whole-texture array.
  const Texture* page = entry != nullptr && GR_Texture_Exists(entry->tp) ? GR_Texture_Get_Surface(entry->tp) : nullptr;
  if (page == nullptr || page->width <= 0 || page->height <= 0) {
    // count trims the array, so fonts ask for 4 and get only 0, 0, 1, 1.
    CreateArray(&result, count, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0, 1.0);
    return;
  }
  const float tw = static_cast<float>(page->width), th = static_cast<float>(page->height);
  // Example: x 64 and CropWidth 32 on a 256-wide page give a left of 0.25 and a right of 0.375.
  // Offsets stay in pixels, and the last two values are the ratios of cropped to original size, or
  // 1 when the original size is 0.
  const float values[8] = {
      static_cast<float>(entry->x) / tw,
      static_cast<float>(entry->y) / th,
      static_cast<float>(entry->x + entry->CropWidth) / tw,
      static_cast<float>(entry->y + entry->CropHeight) / th,
      static_cast<float>(entry->XOffset),
      static_cast<float>(entry->YOffset),
      entry->OW != 0 ? static_cast<float>(entry->w) / static_cast<float>(entry->OW) : 1.0f,
      entry->OH != 0 ? static_cast<float>(entry->h) / static_cast<float>(entry->OH) : 1.0f,
  };
  CreateArray(&result, values, count);
}

// The entry a resource's texture handle names (null for a bare texture slot or none).
const QJTPageEntry* EntryOf(int64_t handle) { return ResolveTextureHandle(handle).entry; }

// A slot argument: the number when it could be a slot, else -1 (an entry handle is no slot).
int SlotArgument(RValue* args, int i) {
  const int64_t value = QJGetPtrOrInt(args, i);
  // Example: with 10 slots, both 12 and -3 become -1, which the texture queries receive as "no
  // slot".
  return value >= 0 && value < tex_textures.count ? static_cast<int>(value) : -1;
}

CSprite* SpriteArgument(RValue* args) {
  CSprite* sprite = Sprite_Data(QJGetInt32(args, 0));
  if (sprite == nullptr) Error_Show_Action("Trying to get texture from non-existing sprite.", false);
  return sprite;
}
// A negative subimage is the calling instance's image index, rounded down.
int Subimage(RValue* args, CInstance* self) {
  int subimage = QJGetInt32(args, 1);
  // Example: an image index of 2.7 gives subimage 2. Without an instance the negative number is
  // kept.
  if (subimage < 0 && self != nullptr) subimage = static_cast<int>(std::floor(self->GetImageIndex()));
  return subimage;
}
CBackground* BackgroundArgument(RValue* args) {
  CBackground* b = Background_Data(QJGetInt32(args, 0));
  if (b == nullptr) Error_Show_Action("Trying to get texture from non-existing background.", false);
  return b;
}
CFontTW* FontArgument(RValue* args) {
  CFontTW* font = Font_Data(QJGetInt32(args, 0));
  if (font == nullptr) Error_Show_Action("trying to get texture from non-existing font", false);
  return font;
}

MX_BUILTIN(F_SpriteGetTexture) {
  CSprite* sprite = SpriteArgument(args);
  if (sprite == nullptr) return;
  // Vector and skeleton sprites are reported and answer -1; other sprites return the frame's
  // handle.
  if (sprite->m_type == SPRITE_TYPE_VECTOR) {
    Error_Show_Action("sprite_get_texture: not supported for vector sprites", false);
    Result_SetReal(result, -1.0);
    return;
  }
  if (sprite->m_type == SPRITE_TYPE_SKELETON) {
    Error_Show_Action("sprite_get_texture: not supported for skeleton based sprites", false);
    Result_SetReal(result, -1.0);
    return;
  }
  SetHandle(result, sprite->GetTexture(Subimage(args, self)));
}
MX_BUILTIN(F_SpriteGetBaseUV) {
  CSprite* sprite = SpriteArgument(args);
  if (sprite == nullptr) return;
  // Every type other than bitmap is reported here and gets no result.
  if (sprite->m_type != SPRITE_TYPE_BITMAP) {
    Error_Show_Action("sprite_get_uvs: not supported for vector sprites", false);
    return;
  }
  const QJTPageEntry* entry = nullptr;
  const int frames = static_cast<int>(sprite->m_ppTPE.size());
  if (frames > 0) {
    // Wraps into 0..frames-1. With 4 frames, 6 gives 2, and -1 (no instance) gives -1 % 4 = -1,
    // which the next line turns into 3.
    int frame = Subimage(args, self) % frames;
    if (frame < 0) frame += frames;
    entry = sprite->m_ppTPE[static_cast<size_t>(frame)];
  }
  // With no frames the entry stays null, and the whole-texture array is returned.
  UVs(result, entry, 8);
}
MX_BUILTIN(F_FontGetTexture) {
  CFontTW* font = FontArgument(args);
  if (font != nullptr) SetHandle(result, font->GetTexture());
}
MX_BUILTIN(F_FontGetBaseUV) {
  CFontTW* font = FontArgument(args);
  // Fonts get only the first four values.
  if (font != nullptr) UVs(result, EntryOf(font->GetTexture()), 4);
}
// The argument may be a handle from the *_get_texture built-ins; one that resolves to no entry
// yields the whole-texture array.
MX_BUILTIN(F_TextureGetUVs) { UVs(result, EntryOf(QJGetPtrOrInt(args, 0)), 8); }
MX_BUILTIN(F_TextureExists) { Result_SetReal(result, GR_Texture_Exists(SlotArgument(args, 0)) ? 1.0 : 0.0); }
MX_BUILTIN(F_TextureGetWidth) { Result_SetReal(result, GR_Texture_Get_Width(SlotArgument(args, 0))); }
MX_BUILTIN(F_TextureGetHeight) { Result_SetReal(result, GR_Texture_Get_Height(SlotArgument(args, 0))); }
MX_BUILTIN(F_TexturePreload) { GR_Texture_Preload(SlotArgument(args, 0)); }
MX_BUILTIN(F_TextureSetPriority) { GR_Texture_Set_Priority(SlotArgument(args, 0), QJGetInt32(args, 1)); }
MX_BUILTIN(F_TextureSetInterpolation) { GR_D3D_Set_Texture_Interpolation(QJGetBool(args, 0)); }
MX_BUILTIN(F_TextureSetInterpolationExt) {
  GR_D3D_Set_Texture_Interpolation_Ext(QJGetInt32(args, 0), QJGetBool(args, 1));
}
MX_BUILTIN(F_TextureSetRepeat) { GR_D3D_Set_Texture_Repeat(QJGetBool(args, 0)); }
MX_BUILTIN(F_TextureSetRepeatExt) { GR_D3D_Set_Texture_Repeat_Ext(QJGetInt32(args, 0), QJGetBool(args, 1)); }
MX_BUILTIN(F_TextureSetBlending) {
  // Flush runs before the switch, so whatever it commits does so under the previous setting.
  Graphics::Flush();
  GR_D3D_Set_Texture_Blending(QJGetBool(args, 0));
}
MX_BUILTIN(F_TextureGlobalScale) {
  const double scale = QJGetReal(args, 0);
  const int whole = static_cast<int>(scale);
  // The scale must be a whole number, at least 1 and a power of two. 4 passes (4 & 3 is 0) and 6
  // fails (6 & 5 is 4). 2.5 fails because it truncates to 2, and 0 fails the lower bound.
  if (scale != whole || whole < 1 || (whole & (whole - 1)) != 0) {
    QJError("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
    return;
  }
  g_TextureScale = whole;
}
}  // namespace

MX_BUILTIN(F_BackgroundGetTexture) {
  CBackground* b = BackgroundArgument(args);
  if (b != nullptr) SetHandle(result, b->GetTexture());
}
MX_BUILTIN(F_BackgroundGetBaseUV) {
  CBackground* b = BackgroundArgument(args);
  if (b != nullptr) UVs(result, EntryOf(b->GetTexture()), 8);
}

// The array is sized by TEXTURE_FUNCTION_COUNT, so the rows must match it; the three UV handlers
// are registered first.
const ConditionalRegistration g_TextureFunctionRows[TEXTURE_FUNCTION_COUNT] = {
    {{"sprite_get_uvs", F_SpriteGetBaseUV, 2, true}, kAlways},
    {{"background_get_uvs", F_BackgroundGetBaseUV, 2, true}, kAlways},
    {{"font_get_uvs", F_FontGetBaseUV, 2, true}, kAlways},
    {{"sprite_get_texture", F_SpriteGetTexture, 2, true}, kAlways},
    {{"background_get_texture", F_BackgroundGetTexture, 1, true}, kAlways},
    {{"font_get_texture", F_FontGetTexture, 1, true}, kAlways},
    {{"texture_exists", F_TextureExists, 1, true}, kAlways},
    {{"texture_set_interpolation", F_TextureSetInterpolation, 1, true}, kAlways},
    {{"texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2, true}, kAlways},
    {{"texture_set_blending", F_TextureSetBlending, 1, true}, kAlways},
    {{"texture_set_repeat", F_TextureSetRepeat, 1, true}, kAlways},
    {{"texture_set_repeat_ext", F_TextureSetRepeatExt, 2, true}, kAlways},
    {{"texture_get_width", F_TextureGetWidth, 1, true}, kAlways},
    {{"texture_get_height", F_TextureGetHeight, 1, true}, kAlways},
    {{"texture_preload", F_TexturePreload, 1, true}, kAlways},
    {{"texture_set_priority", F_TextureSetPriority, 2, true}, kAlways},
    {{"texture_global_scale", F_TextureGlobalScale, 1, true}, kAlways},
    {{"texture_get_uvs", F_TextureGetUVs, 1, true}, kAlways},
};
