// The saved-game record of an instance and its diagnostic dump. The record is a run of typed values with no
// tags or lengths: the order of the writes below is the format, and the reader follows it exactly.
#include <algorithm>
#include <utility>
#include <vector>

#include "code/variable_access.h"
#include "code/variable_name_of_id.h"
#include "core/code_variable.h"
#include "core/console.h"
#include "data/buffer_values.h"
#include "data/variable_list.h"
#include "resource/sprite.h"
#include "runner/instance/instance.h"

namespace {


// Both Serialise and DeSerialise use this test to decide whether a variable block follows the
// layer id.
bool HasVariableSlots(const CInstance* inst) { return inst->m_numSlots != 0; }

// Writes 13 values, three S32 and ten F32, 52 bytes in all. ReadPathRecord must read them in this
// exact order.
void WritePathRecord(IBuffer* b, const CPathAndTimeline& p) {
  BufferWriteS32(b, p.i_pathindex);
  BufferWriteF32(b, p.i_pathposition);
  BufferWriteF32(b, p.i_pathpositionprevious);
  BufferWriteF32(b, p.i_pathspeed);
  BufferWriteF32(b, p.i_pathscale);
  BufferWriteF32(b, p.i_pathorientation);
  BufferWriteS32(b, p.i_pathend);
  BufferWriteF32(b, p.i_pathxstart);
  BufferWriteF32(b, p.i_pathystart);
  BufferWriteS32(b, p.i_timelineindex);
  BufferWriteF32(b, p.i_timelineprevposition);
  BufferWriteF32(b, p.i_timelineposition);
  BufferWriteF32(b, p.i_timelinespeed);
}

// Called only when the presence word was nonzero. The two positions go through the instance's
// setters, while the other fields are stored directly.
void ReadPathRecord(IBuffer* b, CInstance* inst) {
  CPathAndTimeline* p = inst->PathAndTimeline();
  p->i_pathindex = BufferReadS32(b);
  inst->SetPathPosition(BufferReadF32(b));
  inst->SetPathPositionPrevious(BufferReadF32(b));
  p->i_pathspeed = BufferReadF32(b);
  p->i_pathscale = BufferReadF32(b);
  p->i_pathorientation = BufferReadF32(b);
  p->i_pathend = BufferReadS32(b);
  p->i_pathxstart = BufferReadF32(b);
  p->i_pathystart = BufferReadF32(b);
  p->i_timelineindex = BufferReadS32(b);
  p->i_timelineprevposition = BufferReadF32(b);
  p->i_timelineposition = BufferReadF32(b);
  p->i_timelinespeed = BufferReadF32(b);
}

// The fields 5 to 26 held as floats, in record order.
float CInstance::*const kFloatFields[] = {
    &CInstance::i_imageindex, &CInstance::i_imagespeed, &CInstance::i_imagescalex, &CInstance::i_imagescaley,
    &CInstance::i_imageangle, &CInstance::i_imagealpha,
};
// The 14 motion fields, written after the blend and mask; the array order is the record order.
float CInstance::*const kMotionFields[] = {
    &CInstance::i_depth,    &CInstance::i_x,         &CInstance::i_y,         &CInstance::i_xstart,
    &CInstance::i_ystart,   &CInstance::i_xprevious, &CInstance::i_yprevious, &CInstance::i_direction,
    &CInstance::i_speed,    &CInstance::i_friction,  &CInstance::i_gravitydir, &CInstance::i_gravity,
    &CInstance::i_hspeed,   &CInstance::i_vspeed,
};

}  // namespace

// Record order: id, flags, object, sprite, six image floats, blend, mask, 14 motion floats, the
// box, the persistent word, the alarms, the path presence word and an optional path record, the
// layer id, then the variable block when the instance has slots.
void CInstance::Serialise(IBuffer* b) {
  // The stored box is the current one. Only instances of the running room (those in the id map) belong to
  // the collision tree; a kept room's instance must not enter it by being saved.
  if ((m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY) != 0) Compute_BoundingBox(ms_ID2Instance.Find(i_id) == this);
  BufferWriteS32(b, i_id);
  BufferWriteU32(b, m_InstFlags);
  BufferWriteS32(b, i_objectindex);
  BufferWriteS32(b, i_spriteindex);
  for (float CInstance::*f : kFloatFields) BufferWriteF32(b, this->*f);
  BufferWriteU32(b, i_imageblend);
  BufferWriteS32(b, i_maskindex);
  for (float CInstance::*f : kMotionFields) BufferWriteF32(b, this->*f);
  BufferWriteS32(b, i_bbox.left);
  BufferWriteS32(b, i_bbox.right);
  BufferWriteS32(b, i_bbox.top);
  BufferWriteS32(b, i_bbox.bottom);
  // Persistence goes out both inside the flags word and as its own 1/0 word; the reader sets the
  // bit from the separate word.
  BufferWriteS32(b, (m_InstFlags & INSTANCE_FLAG_PERSISTENT) != 0 ? 1 : 0);
  for (int32_t alarm : i_timer) BufferWriteS32(b, alarm);
  // A 1/0 presence word precedes the path record, so an instance without a path record writes only
  // that word.
  BufferWriteS32(b, m_pPathAndTimeline != nullptr ? 1 : 0);
  if (m_pPathAndTimeline != nullptr) WritePathRecord(b, *m_pPathAndTimeline);
  BufferWriteS32(b, m_nLayerID);
  // Without slots the record ends at the layer id.
  if (!HasVariableSlots(this)) return;
  // The count written is g_nInstanceVariables, and the reader warns when its own count differs.
  BufferWriteS32(b, g_nInstanceVariables);
  for (int slot = 0; slot < g_nInstanceVariables; ++slot) Variable_SlotCell(this, slot)->Serialise(b);
}

// Reads the fields in the order Serialise wrote them. Only the variable block can make it return
// false early; otherwise check.Ok() gives the result.
bool CInstance::DeSerialise(IBuffer* b, bool addToObject) {
  BufferValueCheck check;
  i_id = BufferReadS32(b);
  // The on-a-layer bit belongs to the layer element holding this instance, and the in-the-tree bit to the
  // collision tree: both keep the reader's values, not the saved ones.
  constexpr uint32_t kKept = INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_IN_COLLISION_TREE;
  const uint32_t flags = BufferReadU32(b);
  // Example: the saved flags have ON_LAYER set, but this instance's flags do not; the result takes
  // every bit from the saved word except ON_LAYER and IN_COLLISION_TREE, which come from this
  // instance, so ON_LAYER stays clear.
  m_InstFlags = (flags & ~kKept) | (m_InstFlags & kKept);
  if (IsMarked()) ++ms_markedCount;  // saved while destroyed: removed at the next removal as before
  // The instance joins its object's list only when the caller asks for it and the restored flags
  // do not mark it deactivated.
  SetObjectIndex(BufferReadS32(b), addToObject && (m_InstFlags & INSTANCE_FLAG_DEACTIVATED) == 0);
  // The frame count is reset to -1 rather than restored, since the record does not carry it.
  m_nSkeletonFrameCount = -1.0f;
  i_spriteindex = BufferReadS32(b);
  for (float CInstance::*f : kFloatFields) this->*f = BufferReadF32(b);
  i_imageblend = BufferReadU32(b);
  i_maskindex = BufferReadS32(b);
  for (float CInstance::*f : kMotionFields) this->*f = BufferReadF32(b);
  i_bbox.left = BufferReadS32(b);
  i_bbox.right = BufferReadS32(b);
  i_bbox.top = BufferReadS32(b);
  i_bbox.bottom = BufferReadS32(b);
  // The separate word overrides whatever persistent bit came in with the flags word.
  if (BufferReadS32(b) != 0) m_InstFlags |= INSTANCE_FLAG_PERSISTENT; else m_InstFlags &= ~INSTANCE_FLAG_PERSISTENT;
  for (int32_t& alarm : i_timer) alarm = BufferReadS32(b);
  // When the presence word is 0, no path record is read and the instance's existing path data is
  // left as it was.
  if (BufferReadS32(b) != 0) ReadPathRecord(b, this);
  m_nLayerID = BufferReadS32(b);
  if (!HasVariableSlots(this)) return check.Ok();
  const int32_t count = BufferReadS32(b);
  // Every value takes at least its four-byte kind word.
  if (!BufferCountFits(b, count, 4)) return false;
  // A mismatch only warns; the loop below still reads the saved count of values.
  if (count != g_nInstanceVariables) dbg_csol->Output("WARNING! game_load variable mismatch - unpredictable results!");
  for (int slot = 0; slot < count; ++slot) {
    RValue* cell = Variable_SlotCell(this, slot);
    // Frees the slot's old value before the saved one is read into it.
    FREE_RValue(cell);
    // Slots read before the failure keep their new values.
    if (!cell->DeSerialise(b)) {
      BufferValueFail();
      return false;
    }
  }
  return check.Ok();
}

// Prints the instance's fields, one per line, then its alarms, then every set variable with its
// name.
void CInstance::Dump(tagIConsole* console) {
  console->Output("i_id                   = %d\n", i_id);
  console->Output("i_spriteindex          = %d(%s)\n", i_spriteindex, Sprite_Name(i_spriteindex));
  console->Output("i_imageindex           = %f\n", i_imageindex);
  console->Output("i_imagespeed           = %f\n", i_imagespeed);
  console->Output("i_imagescalex          = %f\n", i_imagescalex);
  console->Output("i_imagescaley          = %f\n", i_imagescaley);
  console->Output("i_imageangle           = %f\n", i_imageangle);
  console->Output("i_imagealpha           = %f\n", i_imagealpha);
  console->Output("i_imageblend           = %d\n", static_cast<int>(i_imageblend));
  console->Output("i_maskindex            = %d\n", i_maskindex);
  console->Output("i_depth                = %f\n", i_depth);
  console->Output("i_x                    = %f\n", i_x);
  console->Output("i_y                    = %f\n", i_y);
  console->Output("i_xstart               = %f\n", i_xstart);
  console->Output("i_ystart               = %f\n", i_ystart);
  console->Output("i_xprevious            = %f\n", i_xprevious);
  console->Output("i_yprevious            = %f\n", i_yprevious);
  console->Output("i_direction            = %f\n", i_direction);
  console->Output("i_speed                = %f\n", i_speed);
  console->Output("i_friction             = %f\n", i_friction);
  console->Output("i_gravitydir           = %f\n", i_gravitydir);
  console->Output("i_gravity              = %f\n", i_gravity);
  console->Output("i_hspeed               = %f\n", i_hspeed);
  console->Output("i_vspeed               = %f\n", i_vspeed);
  console->Output("i_bbox.left            = %d\n", i_bbox.left);
  console->Output("i_bbox.right           = %d\n", i_bbox.right);
  console->Output("i_bbox.top             = %d\n", i_bbox.top);
  console->Output("i_bbox.bottom          = %d\n", i_bbox.bottom);
  console->Output("i_objindex             = %d\n", i_objectindex);
  for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i) console->Output("i_timer[%d]           = %d\n", i, i_timer[i]);
  // Set variables by slot: the slot array first, then the slots beyond it kept in the slot map.
  std::vector<std::pair<int, RValue*>> set;
  // A slot counts only when its masked kind is not VALUE_UNSET.
  for (uint32_t slot = 0; m_slots != nullptr && slot < m_numSlots; ++slot)
    if ((m_slots[slot].kind & MASK_KIND_RVALUE) != VALUE_UNSET) set.emplace_back(static_cast<int>(slot), &m_slots[slot]);
  if (m_slotMap != nullptr) {
    std::vector<std::pair<int, RValue*>> mapped;
    for (int i = 0; i < m_slotMap->Size(); ++i) {
      const auto& e = m_slotMap->Elements()[i];
      if (m_slotMap->Used(i) && e.v != nullptr && (e.v->kind & MASK_KIND_RVALUE) != VALUE_UNSET) mapped.emplace_back(e.k, e.v);
    }
    // Entries are sorted by slot (the pair's first member), so mapped slots print in ascending
    // order after the array slots.
    std::sort(mapped.begin(), mapped.end());
    set.insert(set.end(), mapped.begin(), mapped.end());
  }
  for (auto& [slot, value] : set) {
    // User variables are looked up by slot plus VARIABLE_USER_ID_BASE; when no name is found, an
    // empty name is printed before " = ".
    const char* name = Code_Variable_Find_Name(nullptr, VARIABLE_TARGET_SELF, slot + VARIABLE_USER_ID_BASE);
    console->Output("%s = ", name != nullptr ? name : "");
    OutputValue(console, value);
    console->Output("\n");
  }
}
