// Built-in instance variables of the sprite and image, the mask and the layer.
#include "core/argument_getters.h"
#include "runner/instance/builtin_instance_access.h"
#include "runner/instance/builtin_instance_variables.h"
#include "resource/sprite.h"
#include "room/layer.h"
#include "room/layer_manager.h"
#include "room/room.h"

namespace {
// A sprite dimension scaled by the image scale, in single precision; 0 without a sprite.
float SpriteMeasure(CInstance* inst, int32_t CSprite::*field, float scale) {
  // Sprite_Exists is checked first, so an unset or deleted index gives 0. A width of 32 with an x
  // scale of -2 gives -64, so a mirrored instance reads negative measures.
  CSprite* sprite = Sprite_Exists(inst->i_spriteindex) ? Sprite_Data(inst->i_spriteindex) : nullptr;
  return sprite != nullptr ? static_cast<float>(sprite->*field) * scale : 0.0f;
}
}  // namespace

// Reading image_index goes through GetImageIndex, which may rescale the stored index for skeleton
// state whose frame count changed. image_single reads -1 while the image animates.
MX_INSTANCE_GET(GV_SpriteIndex, inst->i_spriteindex)
MX_INSTANCE_SET(SV_SpriteIndex, inst->SetSpriteIndex(INT32_RValue(value)))
MX_INSTANCE_GET(GV_ImageIndex, inst->GetImageIndex())
MX_INSTANCE_SET(SV_ImageIndex, inst->i_imageindex = SinglePrecision(value))
MX_INSTANCE_GET(GV_ImageSingle, inst->i_imagespeed != 0.0f ? -1.0f : inst->GetImageIndex())
MX_SETVAR(SV_ImageSingle) {
  (void)arrayIndex;
  // As in the macro-built setters, any self that is not an instance assigns nothing and reports
  // false.
  CInstance* inst = AsInstance(self);
  if (inst == nullptr) return false;
  // 0 or more picks that frame and stops animation, so 3 gives image_index 3 and image_speed 0. A
  // negative value sets speed 1 and keeps the current frame.
  double n = AssignedNumber(value);
  if (n >= 0.0) {
    inst->i_imageindex = static_cast<float>(n);
    inst->i_imagespeed = 0.0f;
  } else {
    inst->i_imagespeed = 1.0f;  // negative or NaN
  }
  return true;
}
// The sprite measures below have no setters here; each scales the sprite's own value by the
// instance's current scale.
MX_INSTANCE_GET(GV_ImageNumber, inst->GetImageNumber())
MX_INSTANCE_GET(GV_SpriteWidth, SpriteMeasure(inst, &CSprite::m_width, inst->i_imagescalex))
MX_INSTANCE_GET(GV_SpriteHeight, SpriteMeasure(inst, &CSprite::m_height, inst->i_imagescaley))
MX_INSTANCE_GET(GV_SpriteXOffset, SpriteMeasure(inst, &CSprite::m_xOrigin, inst->i_imagescalex))
MX_INSTANCE_GET(GV_SpriteYOffset, SpriteMeasure(inst, &CSprite::m_yOrigin, inst->i_imagescaley))
MX_INSTANCE_GET(GV_ImageXScale, inst->i_imagescalex)
MX_INSTANCE_SET(SV_ImageXScale, inst->SetImageScaleX(SinglePrecision(value)))
MX_INSTANCE_GET(GV_ImageYScale, inst->i_imagescaley)
MX_INSTANCE_SET(SV_ImageYScale, inst->SetImageScaleY(SinglePrecision(value)))
MX_INSTANCE_GET(GV_ImageAngle, inst->i_imageangle)
MX_INSTANCE_SET(SV_ImageAngle, inst->SetImageAngle(SinglePrecision(value)))
MX_INSTANCE_GET(GV_ImageAlpha, inst->i_imagealpha)
MX_INSTANCE_SET(SV_ImageAlpha, inst->i_imagealpha = SinglePrecision(value); inst->UpdatePlainDrawFlag())
MX_INSTANCE_GET(GV_ImageBlend, inst->i_imageblend)
MX_INSTANCE_SET(SV_ImageBlend, inst->i_imageblend = QJGetUint32(value, 0); inst->UpdatePlainDrawFlag())
MX_INSTANCE_GET(GV_ImageSpeed, inst->i_imagespeed)
MX_INSTANCE_SET(SV_ImageSpeed, inst->i_imagespeed = SinglePrecision(value))
MX_INSTANCE_GET(GV_MaskIndex, inst->i_maskindex)
MX_INSTANCE_SET(SV_MaskIndex, inst->Set_MaskIndex(RoundedInt(SinglePrecision(value))))

MX_GETVAR(GV_Layer) {
  (void)arrayIndex;
  CInstance* inst = AsInstance(self);
  if (inst == nullptr) return NoInstance(out);
  int id = -1;
  // Reads -1 unless the instance is on a layer, that layer's id resolves in the running room, and
  // the layer is not dynamic.
  if ((inst->m_InstFlags & INSTANCE_FLAG_ON_LAYER) != 0) {
    CLayer* layer = CLayerManager::GetLayerFromID(Run_Room, inst->m_nLayerID);
    if (layer != nullptr && !layer->m_dynamic) id = layer->m_id;
  }
  return ResultReal(out, id);
}
// The instance leaves its layer and keeps the assigned id; it joins the layer of that id when one exists.
MX_SETVAR(SV_Layer) {
  (void)arrayIndex;
  CInstance* inst = AsInstance(self);
  if (inst == nullptr) return false;
  CLayerManager::RemoveInstance(Run_Room, inst);
  inst->m_nLayerID = DoubleToInt32(AssignedNumber(value));
  if (CLayer* layer = CLayerManager::GetLayerFromID(Run_Room, inst->m_nLayerID))
    CLayerManager::AddInstanceToLayer(Run_Room, layer, inst);
  return true;
}
