// The skeleton built-ins. "No state" means the calling instance has no skeleton state (its sprite is not a
// skeleton sprite): the handler gives the result of that case and does nothing else.
#include "runner/functions/skeleton_functions.h"

#include <cmath>
#include <vector>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "core/console.h"
#include "core/float_to_int.h"
#include "data/ds_handles.h"
#include "data/ds_mutex.h"
#include "draw/create_array.h"
#include "resource/sprite.h"
#include "runner/instance/instance.h"
#include "skeleton/skeleton_draw.h"
#include "skeleton/skeleton_instance.h"

namespace {

// Every instance-bound built-in starts here. A null caller and a caller without skeleton state
// both give null, and the handlers treat either as the no-state case.
CSkeletonInstance* State(CInstance* self) { return self != nullptr ? self->SkeletonAnimation() : nullptr; }

// The skeleton of a sprite index when it is a skeleton sprite, else none.
CSkeletonSprite* SkeletonOf(int index) {
  // An index naming no sprite gives null, and so does a sprite of another type, so callers see a
  // single failure case.
  CSprite* sprite = Sprite_Data(index);
  return sprite != nullptr && sprite->m_type == SPRITE_TYPE_SKELETON ? sprite->m_pSkeletonSprite : nullptr;
}

// A string value holding no text (what the getters give without a state).
void NoText(RValue& result) { QJCreateString(&result, static_cast<const char*>(nullptr)); }

// Unlike NoText, a text the state does not supply becomes the empty string, so a getter that has a
// state always returns a readable string.
void Text(RValue& result, const char* text) { QJCreateString(&result, text != nullptr ? text : ""); }

// The sprite lists: the sprite must be a skeleton sprite and the list must exist.
template <typename Fill>
void SpriteList(RValue& result, int argc, RValue* args, const char* notSkeleton, Fill fill) {
  // Set before any check so that each early exit returns -1. It stays -1 after a successful fill
  // unless the fill itself sets the result, as the slot map does.
  Result_SetReal(result, -1.0);
  CSkeletonSprite* skeleton = SkeletonOf(ArgInt32(argc, args, 0));
  if (skeleton == nullptr) {
    Error_Show(notSkeleton, false);
    return;
  }
  // An unknown list index returns quietly with no message, unlike the non-skeleton case above.
  CDS_List* list = F_DsListGetCDS(ArgInt32(argc, args, 1));
  if (list == nullptr) return;
  // The lock lasts until the function returns, so it covers the whole fill while the sprite writes
  // entries into the list.
  DS_AutoMutex lock;
  fill(skeleton, list);
}

// The bone functions: a bone name and a map index, 1 or 0 (-1 without a state).
void BoneMap(RValue& result, CInstance* self, int argc, RValue* args,
             bool (CSkeletonInstance::*operation)(const char*, int)) {
  // Without a state the result is -1. With one, the operation's true or false becomes 1 or 0, so
  // callers can tell a missing state from a failed operation.
  CSkeletonInstance* state = State(self);
  if (state == nullptr) {
    Result_SetReal(result, -1.0);
    return;
  }
  const char* bone = ArgString(argc, args, 0);
  const int map = ArgInt32(argc, args, 1);
  // Taken after the arguments are read and held while the operation reads or writes the map.
  DS_AutoMutex lock;
  Result_SetReal(result, (state->*operation)(bone, map) ? 1.0 : 0.0);
}

// The attachment creators: name, sprite, subimage, offsets, scales, rotation, then colour and alpha.
void CreateAttachment(RValue& result, CInstance* self, int argc, RValue* args, uint32_t colour, float alpha) {
  // Defaults to -1, so a missing state, an unknown sprite or a negative subimage returns -1
  // silently. Only a sprite of the wrong type prints a message.
  Result_SetReal(result, -1.0);
  CSkeletonInstance* state = State(self);
  const int index = ArgInt32(argc, args, 1), subimage = ArgInt32(argc, args, 2);
  CSprite* sprite = Sprite_Data(index);
  if (state == nullptr || sprite == nullptr || subimage < 0) return;
  // Only bitmap sprites can back an attachment. A skeleton or any other sprite type is reported on
  // the release console and leaves -1.
  if (sprite->m_type != SPRITE_TYPE_BITMAP) {
    rel_csol->Output("ERROR: Sprite '%s' is not valid for use as an attachment (must be a bitmap)\n",
                     sprite->m_pName != nullptr ? sprite->m_pName : "");
    return;
  }
  // Argument 0 names the attachment, and arguments 3 to 7 carry the two offsets, the two scales
  // and the rotation. The plain creator passes white and an alpha of 1. The coloured one passes
  // arguments 8 and 9.
  state->CreateAttachment(ArgString(argc, args, 0), sprite, subimage, ArgFloat(argc, args, 3),
                          ArgFloat(argc, args, 4), ArgFloat(argc, args, 5), ArgFloat(argc, args, 6),
                          ArgFloat(argc, args, 7), colour, alpha);
  Result_SetReal(result, 1.0);
}

// A name argument that may be absent (no name).
const char* OptionalName(int argc, RValue* args, int i) {
  // Reading only below argc lets a caller drop trailing names. A missing name becomes null, not an
  // empty string.
  return i < argc ? ArgString(argc, args, i) : nullptr;
}

// The integer's bits become the colour as they stand, so -1 gives 0xFFFFFFFF.
uint32_t Colour(int argc, RValue* args, int i) { return static_cast<uint32_t>(ArgInt32(argc, args, i)); }

// A live (not destroyed) instance by id.
CInstance* LiveInstance(int id) {
  // A negative id never reaches the lookup and gives no instance.
  if (id < 0) return nullptr;
  CInstance* inst = CInstance::ms_ID2Instance.Find(id);
  // An instance for which IsMarked is true is treated like an absent one, so its id gets the same
  // not-found message.
  return inst != nullptr && !inst->IsMarked() ? inst : nullptr;
}

}  // namespace

// Without a state this returns 0, not the -1 most setters in this file use.
MX_BUILTIN(F_SkeletonSetAnimation) {
  CSkeletonInstance* state = State(self);
  if (state == nullptr) {
    Result_SetReal(result, 0.0);
    return;
  }
  state->SelectAnimation(ArgString(argc, args, 0));
  // The instance's image index and track 0's frame are both reset, so the new animation starts at
  // frame 0 on the instance and in the state alike.
  self->i_imageindex = 0.0f;
  state->SetImageIndex(0, 0.0f);
  Result_SetReal(result, 1.0);
}

MX_BUILTIN(F_SkeletonGetAnimation) {
  CSkeletonInstance* state = State(self);
  if (state == nullptr) {
    NoText(result);
    return;
  }
  // Only exactly one argument selects the track. With no arguments, or with more than one, track 0
  // is read.
  Text(result, state->GetAnimation(argc == 1 ? ArgInt32(argc, args, 0) : 0));
}

MX_BUILTIN(F_SkeletonAnimationMix) {
  CSkeletonInstance* state = State(self);
  if (state == nullptr) {
    Result_SetReal(result, -1.0);
    return;
  }
  state->SetAnimationMix(ArgString(argc, args, 0), ArgString(argc, args, 1), ArgFloat(argc, args, 2));
  Result_SetReal(result, 1.0);
}

MX_BUILTIN(F_SkeletonSetAnimationExt) {
  CSkeletonInstance* state = State(self);
  if (state == nullptr) {
    Result_SetReal(result, -1.0);
    return;
  }
  const char* name = ArgString(argc, args, 0);
  const int track = ArgInt32(argc, args, 1);
  state->SelectAnimationExt(name, track);
  // Only track 0 is tied to the instance's image index, so selecting on any other track leaves the
  // current frame as it is.
  if (track == 0) {
    self->i_imageindex = 0.0f;
    state->SetImageIndex(0, 0.0f);
  }
  Result_SetReal(result, 1.0);
}

// Without a state the duration is 0 rather than -1, and the frame count below behaves the same
// way.
MX_BUILTIN(F_SkeletonGetDuration) {
  CSkeletonInstance* state = State(self);
  Result_SetReal(result, state != nullptr ? state->GetDuration(ArgString(argc, args, 0)) : 0.0);
}

MX_BUILTIN(F_SkeletonGetFrames) {
  CSkeletonInstance* state = State(self);
  Result_SetReal(result, state != nullptr ? state->GetFrames(ArgString(argc, args, 0)) : 0.0);
}

MX_BUILTIN(F_SkeletonClearAnimation) {
  CSkeletonInstance* state = State(self);
  // Argument 0 is the track to clear. The result is 0 whether or not there was a state.
  if (state != nullptr) state->ClearAnimation(ArgInt32(argc, args, 0));
  Result_SetReal(result, 0.0);
}

MX_BUILTIN(F_SkeletonAnimationGetFrame) {
  CSkeletonInstance* state = State(self);
  // Gives the frame of the track named by argument 0, or -1 when there is no state.
  Result_SetReal(result, state != nullptr ? state->ImageIndex(ArgInt32(argc, args, 0)) : -1.0);
}

MX_BUILTIN(F_SkeletonAnimationSetFrame) {
  CSkeletonInstance* state = State(self);
  // Argument 0 is the track and argument 1 the frame. The result is 0 either way.
  if (state != nullptr) state->SetImageIndex(ArgInt32(argc, args, 0), ArgFloat(argc, args, 1));
  Result_SetReal(result, 0.0);
}

MX_BUILTIN(F_SkeletonSetSkin) {
  CSkeletonInstance* state = State(self);
  if (state == nullptr) {
    Result_SetReal(result, -1.0);
    return;
  }
  state->SelectSkin(ArgString(argc, args, 0));
  Result_SetReal(result, 1.0);
}

MX_BUILTIN(F_SkeletonGetSkin) {
  CSkeletonInstance* state = State(self);
  if (state == nullptr) {
    NoText(result);
    return;
  }
  Text(result, state->GetSkin());
}

MX_BUILTIN(F_SkeletonSetAttachment) {
  CSkeletonInstance* state = State(self);
  if (state == nullptr) {
    Result_SetReal(result, -1.0);
    return;
  }
  const char* slot = ArgString(argc, args, 0);
  const char* name = nullptr;
  // A string second argument is taken as an attachment name. Any other kind is read as a sprite
  // index.
  if (argc > 1 && KindOf(&args[1]) == VALUE_STRING) {
    name = ArgString(argc, args, 1);
  } else {
    // A sprite index: its frame 0 becomes an attachment named after the sprite, made once per slot.
    CSprite* sprite = Sprite_Data(ArgInt32(argc, args, 1));
    // An unknown sprite leaves the name null, and it is handed to SetAttachment as it is.
    if (sprite != nullptr) {
      name = sprite->m_pName != nullptr ? sprite->m_pName : "";
      // The attachment uses the sprite's origin as offsets, unit scales, no rotation and opaque
      // white. FindAttachment stops a later call with the same slot and sprite from making it
      // again.
      if (state->FindAttachment(slot, name) == nullptr)
        state->CreateAttachment(name, sprite, 0, static_cast<float>(sprite->m_xOrigin),
                                static_cast<float>(sprite->m_yOrigin), 1.0f, 1.0f, 0.0f, 0xFFFFFFFFu, 1.0f);
    }
  }
  state->SetAttachment(slot, name, false);
  Result_SetReal(result, 1.0);
}

MX_BUILTIN(F_SkeletonGetAttachment) {
  CSkeletonInstance* state = State(self);
  if (state == nullptr) {
    NoText(result);
    return;
  }
  Text(result, state->GetAttachment(ArgString(argc, args, 0)));
}

MX_BUILTIN(F_SkeletonCreateAttachment) { CreateAttachment(result, self, argc, args, 0xFFFFFFFFu, 1.0f); }

MX_BUILTIN(F_SkeletonCreateAttachmentCol) {
  // Arguments 8 and 9 hold the colour and the alpha, after the eight arguments the plain creator
  // reads.
  CreateAttachment(result, self, argc, args, Colour(argc, args, 8), ArgFloat(argc, args, 9));
}

MX_BUILTIN(F_SkeletonSetDrawCollision) {
  CSkeletonInstance* state = State(self);
  if (state == nullptr) {
    Result_SetReal(result, -1.0);
    return;
  }
  state->m_drawCollision = ArgBool(argc, args, 0);
  Result_SetReal(result, 1.0);
}

// All four bone built-ins share BoneMap and differ only in the member they call.
MX_BUILTIN(F_SkeletonGetBoneData) { BoneMap(result, self, argc, args, &CSkeletonInstance::GetBoneData); }
MX_BUILTIN(F_SkeletonSetBoneData) { BoneMap(result, self, argc, args, &CSkeletonInstance::SetBoneData); }
MX_BUILTIN(F_SkeletonGetBoneState) { BoneMap(result, self, argc, args, &CSkeletonInstance::GetBoneState); }
MX_BUILTIN(F_SkeletonSetBoneState) { BoneMap(result, self, argc, args, &CSkeletonInstance::SetBoneState); }

MX_BUILTIN(F_SkeletonSlotColourSet) {
  CSkeletonInstance* state = State(self);
  if (state == nullptr) {
    Result_SetReal(result, -1.0);
    return;
  }
  const char* slot = ArgString(argc, args, 0);
  // Colour and alpha are set by two separate calls: argument 1 holds the colour bits and argument
  // 2 the alpha.
  state->SetSlotColour(slot, Colour(argc, args, 1));
  state->SetSlotAlpha(slot, ArgFloat(argc, args, 2));
  Result_SetReal(result, 1.0);
}

MX_BUILTIN(F_SkeletonSlotColourGet) {
  CSkeletonInstance* state = State(self);
  Result_SetReal(
      result, state != nullptr ? static_cast<double>(state->GetSlotColour(ArgString(argc, args, 0))) : -1.0);
}

MX_BUILTIN(F_SkeletonSlotAlphaGet) {
  CSkeletonInstance* state = State(self);
  Result_SetReal(result, state != nullptr ? state->GetSlotAlpha(ArgString(argc, args, 0)) : -1.0);
}

MX_BUILTIN(F_SkeletonSlotDataInstance) {
  // Fills the list from the caller's own state, unlike the slot map built-in, which reads the
  // sprite. The result is -1 for no state or an unknown list and 1 once the list is filled.
  Result_SetReal(result, -1.0);
  CSkeletonInstance* state = State(self);
  if (state == nullptr) return;
  CDS_List* list = F_DsListGetCDS(ArgInt32(argc, args, 0));
  if (list == nullptr) return;
  DS_AutoMutex lock;
  state->GetSlotData(list);
  Result_SetReal(result, 1.0);
}

MX_BUILTIN(F_SkeletonGetMinmax) {
  CSkeletonInstance* state = State(self);
  float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // A failed query may have written some of the values, so all four are zeroed again. Without a
  // state the array is also four zeros.
  if (state != nullptr && !state->GetBoundingBox(&box[0], &box[1], &box[2], &box[3]))
    box[0] = box[1] = box[2] = box[3] = 0.0f;
  // Returned as an array of four reals in the order GetBoundingBox wrote them.
  CreateArray(&result, box, 4);
}

MX_BUILTIN(F_SkeletonGetNumBounds) {
  CSkeletonInstance* state = State(self);
  // The count is 0 without a state.
  Result_SetReal(result, state != nullptr ? state->GetNumBoundingBoxAttachments() : 0.0);
}

MX_BUILTIN(F_SkeletonGetBounds) {
  CSkeletonInstance* state = State(self);
  const int n = ArgInt32(argc, args, 0);
  const char* name = nullptr;
  int count = 0;
  // The first query passes no buffer; it learns the attachment's name and point count. A failure
  // or a negative count returns the empty pair: a count of 0 and an empty name.
  if (state == nullptr || !state->GetBoundingBoxAttachment(n, &name, &count, nullptr) || count < 0) {
    CreateArrayValOrString(&result, 2, 0.0, static_cast<const char*>(nullptr), 0.0, "");
    return;
  }
  // Two floats per point, so a count of 3 gives a buffer of six that the second query fills.
  std::vector<float> points(static_cast<size_t>(count) * 2);
  if (!state->GetBoundingBoxAttachment(n, &name, &count, points.data())) {
    CreateArrayValOrString(&result, 2, 0.0, static_cast<const char*>(nullptr), 0.0, "");
    return;
  }
  // Cell 0 holds the point count and cell 1 the name. The coordinates follow from cell 2, so 3
  // points fill cells 2 to 7.
  CreateArrayValOrString(&result, 2, static_cast<double>(count), static_cast<const char*>(nullptr), 0.0,
                         name != nullptr ? name : "");
  for (size_t i = 0; i < points.size(); ++i) {
    RValue cell = g_undefined;
    cell.kind = VALUE_REAL;
    cell.val = points[i];
    SET_RValue_Array(&result, &cell, static_cast<int>(i + 2));
  }
}

MX_BUILTIN(F_SkeletonFindSlot) {
  // The result is an array-kind value without an array (read as an empty array).
  FREE_RValue(&result);
  result.kind = VALUE_ARRAY;
  result.pRefArray = nullptr;
  CSkeletonInstance* state = State(self);
  // A missing state, list or skeleton sprite returns the empty array-kind value set above.
  if (state == nullptr) return;
  CDS_List* list = F_DsListGetCDS(ArgInt32(argc, args, 2));
  if (list == nullptr) return;
  // self is non-null here because State returned a state. The caller's own sprite, not an
  // argument, supplies the skeleton.
  CSprite* sprite = Sprite_Data(self->i_spriteindex);
  if (sprite == nullptr || sprite->m_type != SPRITE_TYPE_SKELETON || sprite->m_pSkeletonSprite == nullptr)
    return;
  // The instance's own state at its frame (wrapped into track 0's frames), position, scales and angle.
  float frame = self->i_imageindex;
  // For example, with 10 frames an image index of 23 wraps to 3 and -3 wraps to 7. With no frames
  // the index is used unwrapped.
  const int frames = state->FrameCount(sprite, 0);
  if (frames > 0) {
    frame = std::fmod(frame, static_cast<float>(frames));
    if (frame < 0.0f) frame += static_cast<float>(frames);
  }
  DS_AutoMutex lock;
  // Arguments 0 and 1 are the world point to test. Matching slots are written into the list from
  // argument 2 while the lock is held.
  sprite->m_pSkeletonSprite->GetSlotsAtWorldPos(self, nullptr, nullptr, frame, self->i_x, self->i_y,
                                                self->i_imagescalex, self->i_imagescaley, self->i_imageangle,
                                                ArgFloat(argc, args, 0), ArgFloat(argc, args, 1), list);
}

MX_BUILTIN(F_SkeletonDraw) {
  Result_SetReal(result, -1.0);
  const int index = ArgInt32(argc, args, 0);
  CSkeletonSprite* skeleton = SkeletonOf(index);
  if (skeleton == nullptr) return;
  // The caller's own sprite draws (and changes) the caller's state; another sprite a temporary one.
  CInstance* owner = self != nullptr && self->i_spriteindex == index ? self : nullptr;
  // Argument 3, the frame, is read as a whole number before it becomes a float, and arguments 1
  // and 2 are passed as names. The result stays -1 whether or not anything is drawn.
  skeleton->Draw(ArgString(argc, args, 1), ArgString(argc, args, 2),
                 static_cast<float>(ArgInt32(argc, args, 3)), ArgFloat(argc, args, 4),
                 ArgFloat(argc, args, 5), ArgFloat(argc, args, 6), ArgFloat(argc, args, 7),
                 ArgFloat(argc, args, 8), Colour(argc, args, 9), ArgFloat(argc, args, 10), owner);
}

MX_BUILTIN(F_SkeletonDrawTime) {
  Result_SetReal(result, -1.0);
  CSkeletonSprite* skeleton = SkeletonOf(ArgInt32(argc, args, 0));
  if (skeleton == nullptr) return;
  // Like the draw above, except argument 3 is passed as a float unchanged and no instance is
  // handed over.
  skeleton->DrawTime(ArgString(argc, args, 1), ArgString(argc, args, 2), ArgFloat(argc, args, 3),
                     ArgFloat(argc, args, 4), ArgFloat(argc, args, 5), ArgFloat(argc, args, 6),
                     ArgFloat(argc, args, 7), ArgFloat(argc, args, 8), Colour(argc, args, 9),
                     ArgFloat(argc, args, 10));
}

// Eleven arguments: instance id, animation, skin, frame, x, y, x scale, y scale, angle, colour, alpha; those
// not passed read as absent (no name, 0).
MX_BUILTIN(F_SkeletonDrawInstance) {
  Result_SetReal(result, -1.0);
  const int id = ArgInt32(argc, args, 0);
  // Only a live instance is drawn. An unknown or marked id logs a message on the debug console,
  // and the result stays -1 in every case.
  CInstance* inst = LiveInstance(id);
  if (inst == nullptr) {
    dbg_csol->Output("skeleton_draw_instance: could not find specified instance %d\n", id);
    return;
  }
  // The target instance's own state is drawn, not the caller's. Its sprite must still be a
  // skeleton sprite, or the call returns without a message.
  CSkeletonInstance* state = inst->SkeletonAnimation();
  if (state == nullptr) {
    dbg_csol->Output("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
    return;
  }
  CSkeletonSprite* skeleton = SkeletonOf(inst->i_spriteindex);
  if (skeleton == nullptr) return;
  skeleton->DrawFrame(state, OptionalName(argc, args, 1), OptionalName(argc, args, 2),
                      ArgFloat(argc, args, 3), ArgFloat(argc, args, 4), ArgFloat(argc, args, 5),
                      ArgFloat(argc, args, 6), ArgFloat(argc, args, 7), ArgFloat(argc, args, 8),
                      Colour(argc, args, 9), ArgFloat(argc, args, 10));
}

MX_BUILTIN(F_SkeletonDrawCollision) {
  Result_SetReal(result, -1.0);
  const int index = ArgInt32(argc, args, 0);
  CSkeletonSprite* skeleton = SkeletonOf(index);
  if (skeleton == nullptr) return;
  // The colour argument is read but the lines take the current drawing colour.
  (void)Colour(argc, args, 8);
  // Sprite_Data is looked up again so the sprite record travels with its skeleton.
  skeleton->DrawCollision(ArgString(argc, args, 1), ArgFloat(argc, args, 2), ArgFloat(argc, args, 3),
                          ArgFloat(argc, args, 4), ArgFloat(argc, args, 5), ArgFloat(argc, args, 6),
                          ArgFloat(argc, args, 7), Sprite_Data(index));
}

MX_BUILTIN(F_DrawEnableSkeletonBlendmodes) {
  // Sets a global flag shared by every caller, which the getter below reads back as 1 or 0. This
  // setter returns -1 whatever is passed.
  g_SpinePerSlotBlendmodes = ArgBool(argc, args, 0);
  Result_SetReal(result, -1.0);
}

MX_BUILTIN(F_DrawGetEnableSkeletonBlendmodes) {
  Result_SetReal(result, g_SpinePerSlotBlendmodes ? 1.0 : 0.0);
}

MX_BUILTIN(F_SkeletonAnimationList) {
  // Each list built-in takes a sprite index in argument 0 and a list index in argument 1, and each
  // has its own message for a non-skeleton sprite.
  SpriteList(result, argc, args, "skeleton_animation_list: Sprite is not a Skeleton",
             [](CSkeletonSprite* s, CDS_List* l) { s->GetAnimationList(l); });
}

MX_BUILTIN(F_SkeletonSkinList) {
  SpriteList(result, argc, args, "skeleton_skin_list: Sprite is not a Skeleton",
             [](CSkeletonSprite* s, CDS_List* l) { s->GetSkinList(l); });
}

MX_BUILTIN(F_SkeletonBoneList) {
  SpriteList(result, argc, args, "skeleton_bone_list: Sprite is not a Skeleton",
             [](CSkeletonSprite* s, CDS_List* l) { s->GetBoneList(l); });
}

MX_BUILTIN(F_SkeletonSlotList) {
  SpriteList(result, argc, args, "skeleton_slot_list: Sprite is not a Skeleton",
             [](CSkeletonSprite* s, CDS_List* l) { s->GetSlotList(l); });
}

MX_BUILTIN(F_SkeletonSlotData) {
  SpriteList(result, argc, args, "skeleton_slot_map: Sprite is not a Skeleton",
             [&result](CSkeletonSprite* s, CDS_List* l) {
               // Only this list variant sets 1 on success. The animation, skin, bone and slot
               // lists return -1 even after filling the list.
               s->GetSlotData(l);
               Result_SetReal(result, 1.0);
             });
}
