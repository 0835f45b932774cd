/*
 * Script-facing sprite builtins. Each one reads its arguments by position, looks the sprite up by
 * index, and refuses sprite kinds it cannot handle through Error_Show_Action. Commands then call
 * MarkInstancesAsDirty so that the sprite's instances take a new bounding box. Queries answer -1
 * for a missing sprite. Several builtins accept two argument lists and choose between them by
 * argc. The two tables at the end register each builtin with its script name, argument count and a
 * flag: false for queries, true for commands.
 */
#include "resource/sprite_functions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "gfx/bitmap.h"
#include "gfx/bitmap32.h"
#include "gfx/image_png_write.h"
#include "gfx/pixel_transfer.h"
#include "gfx/surface_draw.h"
#include "resource/sprite.h"

namespace {

// Every index, coordinate and mode passes through this as a 32-bit integer.
int Int(RValue* args, int i) { return QJGetInt32(args, i); }
// A flag passed as a number: set when above 0.
bool Flag(RValue* args, int i) { return QJGetInt32(args, i) > 0; }

// A query of an existing sprite, else -1.
template <typename Query>
void Answer(RValue& result, RValue* args, Query query) {
  // The lambda runs only for an existing sprite, and its value becomes a real. Flag queries give 1
  // or 0.
  const CSprite* sprite = Sprite_Data(Int(args, 0));
  Result_SetReal(result, sprite != nullptr ? static_cast<double>(query(*sprite)) : -1.0);
}

// A command on an existing sprite; its instances then need a new bounding box.
template <typename Change>
void Changed(RValue* args, Change change) {
  // A missing sprite does nothing and sets no result. The instances are marked even when the
  // change itself refuses its input, such as an out-of-range bbox mode.
  const int index = Int(args, 0);
  CSprite* sprite = Sprite_Data(index);
  if (sprite == nullptr) return;
  change(*sprite);
  MarkInstancesAsDirty(index);
}

// Vector and skeleton sprites both fail this test.
bool IsBitmap(const CSprite* s) { return s->m_type == SPRITE_TYPE_BITMAP; }

// The flags of a sprite made from a grab.
struct GrabFlags {
  // The brace initialisers in the create builtins fill these fields in this order.
  bool precise, transparent, smooth, preload, keepAlpha;
  int xorig, yorig;
};

// A new empty sprite filled from a grabbed image; the index answers even when the grab gave none.
int FromImage(IBitmap* image, const GrabFlags& f) {
  // The sprite is added before the image is checked, so a failed grab still leaves an empty sprite
  // and returns its index.
  const int index = Sprite_AddEmpty();
  if (image != nullptr) {
    // The image is deleted here after use and not kept by the sprite.
    Sprite_Data(index)->CreateFromBitmap(image, f.precise, f.transparent, f.smooth, f.preload, f.xorig, f.yorig,
                                         f.keepAlpha);
    delete image;
  }
  return index;
}

// Appends a grabbed image as a frame of the sprite (sprite first, then the rectangle at `at`); the older
// list passes no remove-background and smooth values, which are then both false. The sprite must hold
// bitmaps of its own: a sprite drawing from data-file pages cannot take a frame of another kind.
template <typename Grab>
void AddGrab(int argc, RValue* args, int currentCount, int at, const char* name, Grab grab) {
  CSprite* sprite = Sprite_Data(Int(args, 0));
  if (sprite == nullptr) return;
  char message[160];
  if (!IsBitmap(sprite)) {
    std::snprintf(message, sizeof message, "%s: not supported with vector sprites", name);
    Error_Show_Action(message, false);
    return;
  }
  if (!sprite->HoldsOwnBitmaps()) {
    std::snprintf(message, sizeof message, "%s() requires the destination sprite to have been duplicated", name);
    Error_Show_Action(message, false);
    return;
  }
  // The longer list applies when argc reaches currentCount. For sprite_add_from_screen (count 7,
  // rectangle at 1), removeback is argument 5 and smooth is argument 6. With fewer arguments both
  // flags are false.
  const bool current = argc >= currentCount;
  const bool removeBack = current && Flag(args, at + 4);
  const bool smooth = current && Flag(args, at + 5);
  IBitmap* image = grab(Int(args, at), Int(args, at + 1), Int(args, at + 2), Int(args, at + 3));
  if (image == nullptr) return;
  // Alpha is kept exactly when the background is not removed.
  sprite->AddFromBitmap(image, removeBack, smooth, !removeBack);
  delete image;
}

// The first of the checks shared by assign and merge that fails, or null.
const char* PairRefusal(const char* name, const CSprite* to, const CSprite* from, char* buffer, size_t size) {
  // Vector is checked before skeleton. The message names the destination when it fails, and the
  // source otherwise. snprintf truncates to the caller's buffer.
  if (to->m_type == SPRITE_TYPE_VECTOR || from->m_type == SPRITE_TYPE_VECTOR) {
    std::snprintf(buffer, size, "%s: not supported for vector sprites - %s sprite is a vector sprite", name,
                  to->m_type == SPRITE_TYPE_VECTOR ? "destination" : "source");
    return buffer;
  }
  if (to->m_type == SPRITE_TYPE_SKELETON || from->m_type == SPRITE_TYPE_SKELETON) {
    std::snprintf(buffer, size, "%s: not supported for skeleton based sprites - %s sprite is a skeleton sprite",
                  name, to->m_type == SPRITE_TYPE_SKELETON ? "destination" : "source");
    return buffer;
  }
  return nullptr;
}

// The console message is written before the result is set to -1.
void Unsupported(RValue& result) {
  dbg_csol->Output("unsupported function");
  Result_SetReal(result, -1.0);
}

}  // namespace

MX_BUILTIN(F_SpriteExists) { Result_SetReal(result, Sprite_Exists(Int(args, 0)) ? 1.0 : 0.0); }

// Any old value in the result is freed and marked undefined before the name string is stored.
MX_BUILTIN(F_SpriteGetName) {
  const char* name = Sprite_Name(Int(args, 0));
  FREE_RValue(&result);
  result.kind = VALUE_UNDEFINED;
  QJCreateString(&result, name);
}

MX_BUILTIN(F_SpriteGetNumber) { Answer(result, args, [](const CSprite& s) { return s.m_numb; }); }
MX_BUILTIN(F_SpriteGetWidth) { Answer(result, args, [](const CSprite& s) { return s.m_width; }); }
MX_BUILTIN(F_SpriteGetHeight) { Answer(result, args, [](const CSprite& s) { return s.m_height; }); }
MX_BUILTIN(F_SpriteGetTransparent) { Answer(result, args, [](const CSprite& s) { return s.m_transparent ? 1 : 0; }); }
MX_BUILTIN(F_SpriteGetSmooth) { Answer(result, args, [](const CSprite& s) { return s.m_smooth ? 1 : 0; }); }
MX_BUILTIN(F_SpriteGetPreload) { Answer(result, args, [](const CSprite& s) { return s.m_preload ? 1 : 0; }); }
MX_BUILTIN(F_SpriteGetXoffset) { Answer(result, args, [](const CSprite& s) { return s.m_xOrigin; }); }
MX_BUILTIN(F_SpriteGetYoffset) { Answer(result, args, [](const CSprite& s) { return s.m_yOrigin; }); }
MX_BUILTIN(F_SpriteGetBboxMode) { Answer(result, args, [](const CSprite& s) { return s.m_bboxMode; }); }
MX_BUILTIN(F_SpriteGetBboxLeft) { Answer(result, args, [](const CSprite& s) { return s.m_bboxLeft; }); }
MX_BUILTIN(F_SpriteGetBboxRight) { Answer(result, args, [](const CSprite& s) { return s.m_bboxRight; }); }
MX_BUILTIN(F_SpriteGetBboxTop) { Answer(result, args, [](const CSprite& s) { return s.m_bboxTop; }); }
MX_BUILTIN(F_SpriteGetBboxBottom) { Answer(result, args, [](const CSprite& s) { return s.m_bboxBottom; }); }
MX_BUILTIN(F_SpriteGetPrecise) { Answer(result, args, [](const CSprite& s) { return s.m_preciseCollision ? 1 : 0; }); }

// sprite, sepmasks, bboxmode, bbleft, bbtop, bbright, bbbottom, kind, tolerance: the sprite becomes precise and
// its masks are computed in the shape asked for; a sprite drawing from data-file pages keeps no run-time masks
// and tests with the file's masks again. The tolerance (0 to 255) moves into the alpha byte's place.
MX_BUILTIN(F_SpriteCollisionMask) {
  // The sprite must exist and have at least one frame. Arguments 1 to 7 are passed as sepmasks
  // (above 0), bbox mode, the box, and the kind.
  const int index = Int(args, 0);
  CSprite* sprite = Sprite_Data(index);
  if (sprite == nullptr || sprite->m_numb <= 0) return;
  if (!IsBitmap(sprite)) {
    Error_Show_Action("sprite_collision_mask: not supported for vector sprites", false);
    return;
  }
  // The tolerance is clamped and shifted into the top byte. For example, 128 gives 0x80000000, and
  // 300 clamps to 255, giving 0xFF000000.
  const uint32_t tolerance = static_cast<uint32_t>(std::clamp(Int(args, 8), 0, 255)) << 24;
  // Precise checking is switched on before the masks are computed, so the masks are made for a
  // precise sprite.
  sprite->SetCollisionChecking(true);
  sprite->ComputeMask(Int(args, 1) > 0, Int(args, 2), Int(args, 3), Int(args, 4), Int(args, 5), Int(args, 6),
                      Int(args, 7), tolerance);
  MarkInstancesAsDirty(index);
}

// The offset is read outside the lambda. The cull radius is not recomputed here.
MX_BUILTIN(F_SpriteSetOffset) {
  const int x = Int(args, 1), y = Int(args, 2);
  Changed(args, [&](CSprite& s) {
    s.m_xOrigin = x;
    s.m_yOrigin = y;
  });
}

// An out-of-range or unchanged mode is ignored by the sprite, but the instances are still marked.
MX_BUILTIN(F_SpriteSetBboxMode) {
  const int mode = Int(args, 1);
  Changed(args, [&](CSprite& s) { s.SetBoundingBoxMode(mode); });
}

// This takes effect only when the sprite is in bbox mode 2.
MX_BUILTIN(F_SpriteSetBbox) {
  const int left = Int(args, 1), top = Int(args, 2), right = Int(args, 3), bottom = Int(args, 4);
  Changed(args, [&](CSprite& s) { s.SetBoundingBox(left, top, right, bottom); });
}

// Turning precise checking off is always allowed. Turning it on is refused only for a non-bitmap
// sprite that has no masks.
MX_BUILTIN(F_SpriteSetPrecise) {
  const int index = Int(args, 0);
  CSprite* sprite = Sprite_Data(index);
  if (sprite == nullptr) return;
  const bool precise = Int(args, 1) > 0;
  if (precise && !IsBitmap(sprite) && sprite->m_masks.empty()) {
    Error_Show_Action("sprite_set_precise: can't set precise collision on vector sprite with no collision masks "
                      "generated",
                      false);
    return;
  }
  sprite->SetCollisionChecking(precise);
  MarkInstancesAsDirty(index);
}

// Both sprites must exist. The sprite to change is checked for bitmap type first, so its error
// wins when both are vector sprites.
MX_BUILTIN(F_SpriteSetAlphaFromSprite) {
  const int index = Int(args, 0);
  CSprite* sprite = Sprite_Data(index);
  const CSprite* alpha = Sprite_Data(Int(args, 1));
  if (sprite == nullptr || alpha == nullptr) return;
  if (!IsBitmap(sprite)) {
    Error_Show_Action("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a "
                      "vector sprite",
                      false);
    return;
  }
  if (!IsBitmap(alpha)) {
    Error_Show_Action("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive "
                      "transparency from is a vector sprite",
                      false);
    return;
  }
  sprite->SetAlphaFromSprite(alpha);
  MarkInstancesAsDirty(index);
}

// fname, imgnumb, removeback, smooth, xorig, yorig; or fname, imgnumb, precise, transparent, smooth, preload,
// xorig, yorig.
MX_BUILTIN(F_SpriteAdd) {
  // With 8 or more arguments, the newer list maps directly. The older list passes precise false,
  // removeback as transparent, smooth, preload false, and xorig and yorig from arguments 4 and 5.
  const char* name = QJGetString(args, 0);
  const int frames = Int(args, 1);
  int index;
  if (argc >= 8)
    index = Sprite_Add(name, frames, Flag(args, 2), Flag(args, 3), Flag(args, 4), Flag(args, 5), Int(args, 6),
                       Int(args, 7));
  else
    index = Sprite_Add(name, frames, false, Flag(args, 2), Flag(args, 3), false, Int(args, 4), Int(args, 5));
  Result_SetReal(result, index);
}

// x, y, w, h, removeback, smooth, xorig, yorig; or x, y, w, h, precise, transparent, smooth, preload, xorig,
// yorig.
MX_BUILTIN(F_SpriteCreateFromScreen) {
  // The newer list never keeps alpha. The older list makes the sprite precise and preloaded, uses
  // removeback as transparent, and keeps alpha only when the background stays.
  GrabFlags f{};
  if (argc >= 10) {
    f = {Flag(args, 4), Flag(args, 5), Flag(args, 6), Flag(args, 7), false, Int(args, 8), Int(args, 9)};
  } else {
    const bool removeBack = Flag(args, 4);
    f = {true, removeBack, Flag(args, 5), true, !removeBack, Int(args, 6), Int(args, 7)};
  }
  IBitmap* image = GR_D3D_Screenshot_Part(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3));
  Result_SetReal(result, FromImage(image, f));
}

// surface, x, y, w, h, removeback, smooth, xorig, yorig; or surface, x, y, w, h, precise, transparent,
// smooth, preload, xorig, yorig.
MX_BUILTIN(F_SpriteCreateFromSurface) {
  // Unlike the screen grab, the newer list here always keeps alpha, and the older list does not
  // preload.
  GrabFlags f{};
  if (argc >= 11) {
    f = {Flag(args, 5), Flag(args, 6), Flag(args, 7), Flag(args, 8), true, Int(args, 9), Int(args, 10)};
  } else {
    const bool removeBack = Flag(args, 5);
    f = {true, removeBack, Flag(args, 6), false, !removeBack, Int(args, 7), Int(args, 8)};
  }
  IBitmap* image = GR_Surface_Screenshot_Part(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4));
  Result_SetReal(result, FromImage(image, f));
}

// sprite, x, y, w, h [, removeback, smooth]
MX_BUILTIN(F_SpriteAddFromScreen) {
  // The rectangle starts at argument 1, and the two optional flags need 7 arguments in all.
  AddGrab(argc, args, 7, 1, "sprite_add_from_screen",
          [](int x, int y, int w, int h) { return GR_D3D_Screenshot_Part(x, y, w, h); });
}

// sprite, surface, x, y, w, h [, removeback, smooth]
MX_BUILTIN(F_SpriteAddFromSurface) {
  // The surface is argument 1, so the rectangle starts at 2 and the flags need 8 arguments.
  const int surface = Int(args, 1);
  AddGrab(argc, args, 8, 2, "sprite_add_from_surface",
          [surface](int x, int y, int w, int h) { return GR_Surface_Screenshot_Part(surface, x, y, w, h); });
}

// sprite, fname, imgnumb, removeback, smooth, xorig, yorig (precise and preloaded); or sprite, fname,
// imgnumb, precise, transparent, smooth, preload, xorig, yorig.
MX_BUILTIN(F_SpriteReplace) {
  // Answers -1 for a missing sprite, otherwise 1 or 0. Instances are marked only on success. The
  // older list makes the sprite precise and preloaded.
  const int index = Int(args, 0);
  if (!Sprite_Exists(index)) {
    Result_SetReal(result, -1.0);
    return;
  }
  const char* name = QJGetString(args, 1);
  const int frames = Int(args, 2);
  bool done;
  if (argc >= 9)
    done = Sprite_Replace(index, name, frames, Flag(args, 3), Flag(args, 4), Flag(args, 5), Flag(args, 6),
                          Int(args, 7), Int(args, 8));
  else
    done = Sprite_Replace(index, name, frames, true, Flag(args, 3), Flag(args, 4), true, Int(args, 5),
                          Int(args, 6));
  if (done) MarkInstancesAsDirty(index);
  Result_SetReal(result, done ? 1.0 : 0.0);
}

// Both builtins only write the console message and answer -1.
MX_BUILTIN(F_SpriteAddSprite) { Unsupported(result); }
MX_BUILTIN(F_SpriteReplaceSprite) { Unsupported(result); }

// sprite, fname: every frame side by side on opaque black.
MX_BUILTIN(F_SpriteSaveStrip) {
  CSprite* sprite = Sprite_Data(Int(args, 0));
  const char* name = QJGetString(args, 1);
  if (sprite == nullptr || name == nullptr) return;
  if (!IsBitmap(sprite)) {
    Error_Show_Action("sprite_save_strip: not supported for vector sprites", false);
    return;
  }
  if (sprite->m_numb <= 0) return;
  const int w = sprite->m_width, h = sprite->m_height;
  CBitmap32 strip(sprite->m_numb * w, h, 0xFF000000u);
  uint32_t* out = strip.GetData()->pixels;
  for (int f = 0; f < sprite->m_numb; ++f) {
    // A frame index beyond the bitmap list counts as missing.
    CBitmap32* frame = f < static_cast<int>(sprite->m_bitmaps.size()) ? sprite->m_bitmaps[f] : nullptr;
    if (frame == nullptr || frame->GetData()->pixels == nullptr) {
      dbg_csol->Output("sprite_save_strip() failed - Missing bitmap data\n");
      return;
    }
    // A frame's bitmap may be smaller than the sprite (a page stored reduced): copy what it has.
    const int fw = frame->GetWidth() < w ? frame->GetWidth() : w;
    const int fh = frame->GetHeight() < h ? frame->GetHeight() : h;
    for (int y = 0; y < fh; ++y)
      std::memcpy(out + static_cast<size_t>(y) * strip.GetWidth() + static_cast<size_t>(f) * w,
                  frame->GetData()->pixels + static_cast<size_t>(y) * frame->GetWidth(),
                  static_cast<size_t>(fw) * 4);
  }
  WritePNG32(name, out, strip.GetWidth(), h);
}

MX_BUILTIN(F_SpriteDelete) { Result_SetReal(result, Sprite_Delete(Int(args, 0)) ? 1.0 : -1.0); }

// A missing sprite is still passed to Sprite_Duplicate, and its answer is returned. A refused kind
// sets no result.
MX_BUILTIN(F_SpriteDuplicate) {
  const int index = Int(args, 0);
  if (const CSprite* sprite = Sprite_Data(index)) {
    if (sprite->m_type == SPRITE_TYPE_SKELETON) {
      Error_Show_Action("sprite_duplicate: not supported for skeleton based sprites", false);
      return;
    }
    if (sprite->m_type == SPRITE_TYPE_VECTOR) {
      Error_Show_Action("sprite_duplicate: not supported for vector sprites", false);
      return;
    }
  }
  Result_SetReal(result, Sprite_Duplicate(index));
}

// The checks run in order: existence, then kind, then the assign itself. Only the destination's
// instances are marked.
MX_BUILTIN(F_SpriteAssign) {
  const int to = Int(args, 0), from = Int(args, 1);
  const CSprite* destination = Sprite_Data(to);
  const CSprite* source = Sprite_Data(from);
  if (destination == nullptr || source == nullptr) {
    Error_Show_Action("Cannot assign to or from non-existing sprite", false);
    return;
  }
  char buffer[160];
  if (const char* refusal = PairRefusal("sprite_assign", destination, source, buffer, sizeof buffer)) {
    Error_Show_Action(refusal, false);
    return;
  }
  if (!Sprite_Assign(to, from)) {
    Error_Show_Action("Error assigning a sprite.", false);
    return;
  }
  MarkInstancesAsDirty(to);
}

// The checks are the same as for assign. Only the destination changes, so only its instances are
// marked.
MX_BUILTIN(F_SpriteMerge) {
  const int to = Int(args, 0);
  CSprite* destination = Sprite_Data(to);
  const CSprite* source = Sprite_Data(Int(args, 1));
  if (destination == nullptr || source == nullptr) {
    Error_Show_Action("Cannot merge to or from non-existing sprite", false);
    return;
  }
  char buffer[160];
  if (const char* refusal = PairRefusal("sprite_merge", destination, source, buffer, sizeof buffer)) {
    Error_Show_Action(refusal, false);
    return;
  }
  destination->AddFromSprite(source);
  MarkInstancesAsDirty(to);
}

// sprite, subimg, fname: the frame's bitmap at its own size (a bitmap made from a reduced page is smaller
// than the sprite).
MX_BUILTIN(F_SpriteSave) {
  // The copy returned by GetBitmap32 is deleted here. The bits are unlocked even when no file is
  // written because the name or pixels are null.
  CSprite* sprite = Sprite_Data(Int(args, 0));
  if (sprite == nullptr) return;
  if (!IsBitmap(sprite)) {
    Error_Show_Action("sprite_save: not supported for vector sprites", false);
    return;
  }
  const int frame = Int(args, 1);
  const char* name = QJGetString(args, 2);
  IBitmap* image = sprite->GetBitmap32(frame);
  if (image == nullptr) {
    dbg_csol->Output("sprite_save() failed - no bitmap data available\n");
    return;
  }
  void* pixels = nullptr;
  int stride = 0;
  void* lock = image->LockBits(0, &pixels, &stride);
  if (name != nullptr && pixels != nullptr) WritePNG32(name, pixels, image->GetWidth(), image->GetHeight());
  image->UnlockBits(lock);
  delete image;
}

// Each row gives a script name, its handler, its argument count and the flag false. sprite_name
// and sprite_get_name share one handler. The array is sized by the constant, so adding a row means
// raising it.
const ConditionalRegistration g_SpriteQueryFunctionRows[SPRITE_QUERY_FUNCTION_COUNT] = {
    {{"sprite_name", F_SpriteGetName, 1, false}, kAlways},
    {{"sprite_exists", F_SpriteExists, 1, false}, kAlways},
    {{"sprite_get_name", F_SpriteGetName, 1, false}, kAlways},
    {{"sprite_get_number", F_SpriteGetNumber, 1, false}, kAlways},
    {{"sprite_get_width", F_SpriteGetWidth, 1, false}, kAlways},
    {{"sprite_get_height", F_SpriteGetHeight, 1, false}, kAlways},
    {{"sprite_get_transparent", F_SpriteGetTransparent, 1, false}, kAlways},
    {{"sprite_get_smooth", F_SpriteGetSmooth, 1, false}, kAlways},
    {{"sprite_get_preload", F_SpriteGetPreload, 1, false}, kAlways},
    {{"sprite_get_xoffset", F_SpriteGetXoffset, 1, false}, kAlways},
    {{"sprite_get_yoffset", F_SpriteGetYoffset, 1, false}, kAlways},
    {{"sprite_get_bbox_mode", F_SpriteGetBboxMode, 1, false}, kAlways},
    {{"sprite_get_bbox_left", F_SpriteGetBboxLeft, 1, false}, kAlways},
    {{"sprite_get_bbox_right", F_SpriteGetBboxRight, 1, false}, kAlways},
    {{"sprite_get_bbox_top", F_SpriteGetBboxTop, 1, false}, kAlways},
    {{"sprite_get_bbox_bottom", F_SpriteGetBboxBottom, 1, false}, kAlways},
    {{"sprite_get_precise", F_SpriteGetPrecise, 1, false}, kAlways},
    {{"sprite_collision_mask", F_SpriteCollisionMask, 9, false}, kAlways},
};

// Command rows carry the flag true. For sprite_add, the two create builtins and sprite_replace,
// the count given is that of the shorter list. The longer list is detected from argc inside the
// builtin.
const ConditionalRegistration g_SpriteChangeFunctionRows[SPRITE_CHANGE_FUNCTION_COUNT] = {
    {{"sprite_set_offset", F_SpriteSetOffset, 3, true}, kAlways},
    {{"sprite_set_bbox_mode", F_SpriteSetBboxMode, 2, true}, kAlways},
    {{"sprite_set_bbox", F_SpriteSetBbox, 5, true}, kAlways},
    {{"sprite_set_precise", F_SpriteSetPrecise, 2, true}, kAlways},
    {{"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2, true}, kAlways},
    {{"sprite_add", F_SpriteAdd, 6, true}, kAlways},
    {{"sprite_create_from_screen", F_SpriteCreateFromScreen, 8, true}, kAlways},
    {{"sprite_add_from_screen", F_SpriteAddFromScreen, 7, true}, kAlways},
    {{"sprite_create_from_surface", F_SpriteCreateFromSurface, 9, true}, kAlways},
    {{"sprite_add_from_surface", F_SpriteAddFromSurface, 8, true}, kAlways},
    {{"sprite_replace", F_SpriteReplace, 7, true}, kAlways},
    {{"sprite_add_sprite", F_SpriteAddSprite, 1, true}, kAlways},
    {{"sprite_replace_sprite", F_SpriteReplaceSprite, 2, true}, kAlways},
    {{"sprite_save_strip", F_SpriteSaveStrip, 2, true}, kAlways},
    {{"sprite_delete", F_SpriteDelete, 1, true}, kAlways},
    {{"sprite_duplicate", F_SpriteDuplicate, 1, true}, kAlways},
    {{"sprite_assign", F_SpriteAssign, 2, true}, kAlways},
    {{"sprite_merge", F_SpriteMerge, 2, true}, kAlways},
    {{"sprite_save", F_SpriteSave, 3, true}, kAlways},
};
