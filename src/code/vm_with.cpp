// With-blocks: the instance gathering, the compiled scripts' iterator and the DoPushEnv/DoPopEnv records.
#include "code/vm_with.h"

#include <vector>

#include "code/error.h"
#include "code/vm_exec.h"
#include "code/vm_format.h"
#include "code/vm_instance_source.h"
#include "code/vm_instructions.h"
#include "code/vm_stack.h"
#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "script/handled_instances.h"
#include "script/object_base.h"

namespace {

// Instances are stored in lists and handed out as self through this cast of the same address.
QJObjectBase* AsObject(CInstance* inst) { return reinterpret_cast<QJObjectBase*>(inst); }

bool Chosen(CInstance* inst) {
  // An instance counts only when it is non-null and the chosenNever hook, if set, does not exclude
  // it; each gathering path below filters through this.
  return inst != nullptr && (g_VMInstanceSource.chosenNever == nullptr || !g_VMInstanceSource.chosenNever(inst));
}

struct ObjectFilter {
  int objectIndex;
};

void HandleChosen(CInstance* inst, void*) {
  if (Chosen(inst)) HandleInstance(inst);
}

void HandleChosenOfObject(CInstance* inst, void* context) {
  int index = static_cast<ObjectFilter*>(context)->objectIndex;
  // Instances on the changing and activating lists can belong to any object, so each is kept only
  // when objectIndexOf is set and gives the wanted index.
  if (Chosen(inst) && g_VMInstanceSource.objectIndexOf != nullptr &&
      g_VMInstanceSource.objectIndexOf(AsObject(inst)) == index)
    HandleInstance(inst);
}

void CollectChosen(CInstance* inst, void* context) {
  if (Chosen(inst)) static_cast<std::vector<CInstance*>*>(context)->push_back(inst);
}

// The chosen instances of the room, in room order.
std::vector<CInstance*> RoomInstances() {
  std::vector<CInstance*> chosen;
  // Without a forEachActive hook the room has no instances, so an all-target with-block runs no
  // pass.
  if (g_VMInstanceSource.forEachActive != nullptr) g_VMInstanceSource.forEachActive(CollectChosen, &chosen);
  return chosen;
}

// Gathers an object's instances on the handled list; false when no object has the index.
bool GatherObject(int objectIndex) {
  ClearHandledContainer();
  if (g_VMInstanceSource.forEachOfObject == nullptr) return false;
  // The no-op callback makes this call only an existence test; the three calls below fill the list
  // just cleared.
  bool exists = g_VMInstanceSource.forEachOfObject(objectIndex, [](CInstance*, void*) {}, nullptr);
  if (!exists) return false;
  AddActiveInstances(objectIndex);
  AddChangingInstances(objectIndex);
  AddDeactivatingInstances(objectIndex);
  return true;
}

// The instances on the handled list in order, the list emptied.
std::vector<CInstance*> DrainHandled() {
  int count = CountInstances();
  std::vector<QJObjectBase*> out(static_cast<size_t>(count) + 1, nullptr);
  VMExec scratch;
  // IterateInstances leaves slots 1 to count-1 of the buffer holding all but the last instance,
  // which it puts in scratch.self. For count 3 the result is out[1], out[2], scratch.self; count 0
  // gives an empty vector.
  IterateInstances(out.data(), &scratch);
  std::vector<CInstance*> instances;
  for (int i = 1; i < count; ++i) instances.push_back(reinterpret_cast<CInstance*>(out[static_cast<size_t>(i)]));
  if (count > 0) instances.push_back(reinterpret_cast<CInstance*>(scratch.self));
  return instances;
}

// A list of null followed by every instance but the last; the cursor at its end.
QJObjectBase** BuildList(std::vector<CInstance*> const& instances, QJObjectBase*** cursor) {
  size_t n = instances.size();
  // Needs at least one instance. Slot 0 is the null stop and slots 1..n-1 take all but the last,
  // which becomes self instead. For a, b, c the list is [null, a, b] with the cursor at list+3, so
  // the passes run c, then b, then a as the cursor steps down.
  auto** list = static_cast<QJObjectBase**>(MemoryManager::Alloc(sizeof(QJObjectBase*) * n, MX_TAG, true));
  list[0] = nullptr;
  for (size_t i = 0; i + 1 < n; ++i) list[i + 1] = AsObject(instances[i]);
  *cursor = list + n;
  return list;
}

int IterateOver(SWithIterator* it, QJObjectBase** self, QJObjectBase** other,
                std::vector<CInstance*> const& instances) {
  // An empty set leaves list null, so Next returns false at once.
  if (instances.empty()) return 0;
  // it->savedSelf must already hold the caller's self, because it becomes other for every pass.
  it->list = BuildList(instances, &it->cursor);
  *self = AsObject(instances.back());
  *other = it->savedSelf;
  return static_cast<int>(instances.size());
}

}  // namespace

void AddActiveInstances(int objectIndex) {
  if (g_VMInstanceSource.forEachOfObject != nullptr)
    g_VMInstanceSource.forEachOfObject(objectIndex, HandleChosen, nullptr);
}

void AddChangingInstances(int objectIndex) {
  ObjectFilter filter{objectIndex};
  if (g_VMInstanceSource.forEachChanging != nullptr) g_VMInstanceSource.forEachChanging(HandleChosenOfObject, &filter);
}

void AddDeactivatingInstances(int objectIndex) {
  ObjectFilter filter{objectIndex};
  if (g_VMInstanceSource.forEachActivating != nullptr)
    g_VMInstanceSource.forEachActivating(HandleChosenOfObject, &filter);
}

int QJZSL_NewWithIterator(SWithIterator* it, QJObjectBase** self, QJObjectBase** other, int target) {
  // The pair is saved first so Delete can restore it whatever this returns, 0 and -1 included.
  it->savedSelf = *self;
  it->savedOther = *other;
  it->list = nullptr;
  it->cursor = nullptr;
  if (target < VARIABLE_TARGET_LOCAL) return 0;
  switch (target) {
    case VARIABLE_TARGET_SELF:
    case VARIABLE_TARGET_BY_NAME:
    case VARIABLE_TARGET_OTHER: {
      // Self, by-name and other run one pass on a one-slot list with the cursor past it. The
      // pass's other is the caller's self, and for other the caller's other also becomes self.
      it->list = static_cast<QJObjectBase**>(MemoryManager::Alloc(sizeof(QJObjectBase*), MX_TAG, true));
      it->cursor = it->list + 1;
      *other = it->savedSelf;
      if (target == VARIABLE_TARGET_OTHER) *self = it->savedOther;
      return 1;
    }
    case VARIABLE_TARGET_NOONE:
    case VARIABLE_TARGET_GLOBAL:
    case VARIABLE_TARGET_LOCAL:
      // -1 marks these targets as no set of instances; list stays null.
      return -1;
    case VARIABLE_TARGET_ALL:
      return IterateOver(it, self, other, RoomInstances());
    default:
      break;
  }
  // Values between the fixed targets and the user-id base are object indices.
  if (target < VARIABLE_USER_ID_BASE) return QJZSL_NewWithIteratorEx(it, self, other, target);
  CInstance* inst =
      g_VMInstanceSource.byId != nullptr ? reinterpret_cast<CInstance*>(g_VMInstanceSource.byId(target)) : nullptr;
  // An id that byId does not give, or an instance that is not chosen, gives 0 passes. Otherwise
  // there is one pass on a list holding only the null stop.
  if (!Chosen(inst)) return 0;
  return IterateOver(it, self, other, {inst});
}

int QJZSL_NewWithIteratorEx(SWithIterator* it, QJObjectBase** self, QJObjectBase** other, int objectIndex) {
  it->savedSelf = *self;
  it->savedOther = *other;
  it->list = nullptr;
  it->cursor = nullptr;
  // The pair is saved again so Ex also works on its own; when called from New the values are the
  // same.
  if (!GatherObject(objectIndex)) return 0;
  return IterateOver(it, self, other, DrainHandled());
}

bool QJZSL_WithIteratorNext(SWithIterator* it, QJObjectBase** self, QJObjectBase**) {
  // Once the null stop is read the cursor rests at list, so later calls keep returning false. Only
  // self changes; other stays the saved self.
  if (it->list == nullptr || it->cursor == it->list) return false;
  --it->cursor;
  if (*it->cursor == nullptr) return false;
  *self = *it->cursor;
  return true;
}

void QJZSL_DeleteWithIterator(SWithIterator* it, QJObjectBase** self, QJObjectBase** other) {
  MemoryManager::Free(it->list);
  it->list = it->cursor = nullptr;
  *self = it->savedSelf;
  *other = it->savedOther;
}

namespace {

void JumpToEnd(uint32_t word, VMExec* exec) {
  // The branch counts 4-byte words from the instruction's own offset: at offset 40 with a branch
  // of 3, pc becomes 52 and nextIndex is indexOfWord[13]. With no word-index table nextIndex is 0.
  exec->pc = exec->instrOffset + 4 * VM_BranchOffset(word);
  exec->nextIndex = exec->indexOfWord != nullptr ? exec->indexOfWord[exec->pc / 4] : 0;
}

template <typename T>
uint8_t* Push8(uint8_t* sp, T value) {
  // Every record cell is a 64-bit stack item, so pointers and the 0 and -1 markers take 8 bytes
  // each.
  return VM_PushItem(sp, reinterpret_cast<uint64_t>(value));
}
uint8_t* PushZero(uint8_t* sp) { return VM_PushItem(sp, uint64_t{0}); }

// Pushes the record for a set of instances (saved pair already pushed) and makes the first pass's self.
uint8_t* Enter(uint8_t* sp, uint32_t word, VMExec* exec, std::vector<CInstance*> const& instances) {
  size_t n = instances.size();
  // The record's top cell tells DoPopEnv what follows: 0 means no more passes, -1 a list record,
  // and any other value the second of two instances.
  if (n == 0) {
    // With no instances the 0 record is still pushed, so the skip over the body leaves the same
    // stack shape as a pass.
    sp = PushZero(sp);
    JumpToEnd(word, exec);
  } else if (n == 1) {
    sp = PushZero(sp);
    exec->self = AsObject(instances[0]);
  } else if (n == 2) {
    sp = PushZero(sp);
    // Two instances need no list: the second rides above the 0, and DoPopEnv takes it for the
    // second pass.
    sp = Push8(sp, AsObject(instances[1]));
    exec->self = AsObject(instances[0]);
  } else {
    QJObjectBase** cursor = nullptr;
    QJObjectBase** list = BuildList(instances, &cursor);
    // Reading down from the top, the stack holds -1, the cursor, the list, then the saved pair.
    // The first pass runs the last instance, as in the iterator.
    sp = Push8(sp, list);
    sp = Push8(sp, cursor);
    sp = VM_PushItem(sp, int64_t{-1});
    exec->self = AsObject(instances.back());
  }
  return sp;
}

}  // namespace

MX_VM_HANDLER(DoPushEnv) {
  // 56 bytes exceed the 40 of the largest record pushed here (the saved pair, list, cursor and
  // -1), so the pushes below need no check of their own.
  sp = VM_EnsureStack(exec, sp, 5 * 8 + 16);
  QJObjectBase* self = exec->self;
  QJObjectBase* other = exec->other;
  // Bit 23 marks a target given as a value on the stack. A value that is not an object is popped
  // and released with no record pushed.
  if (word & (1u << 23)) {
    RValue value = VM_Read<RValue>(sp);
    sp += sizeof(RValue);
    if (KindOf(&value) != VALUE_OBJECT) {
      VMError(exec, "FOo");
      FREE_RValue(&value);
      return sp;
    }
    sp = Push8(sp, self);
    sp = Push8(sp, other);
    sp = PushZero(sp);
    exec->other = self;
    exec->self = value.pObj;
    return sp;
  }
  int32_t target = VM_PopItem<int32_t>(&sp);
  // Local and global are refused after the target is popped and before the saved pair is pushed,
  // so these error paths leave no record.
  if (target == VARIABLE_TARGET_LOCAL) {
    VMError(exec, "Cannot use local in with statement");
    return sp;
  }
  if (target == VARIABLE_TARGET_GLOBAL) {
    VMError(exec, "Cannot use global in with statement");
    return sp;
  }
  // Self is pushed first, so other lies on top, where Restore reads it.
  sp = Push8(sp, self);
  sp = Push8(sp, other);
  switch (target) {
    case VARIABLE_TARGET_SELF:
    case VARIABLE_TARGET_BY_NAME:
      exec->other = self;
      return PushZero(sp);
    case VARIABLE_TARGET_OTHER:
      exec->self = other;
      exec->other = self;
      return PushZero(sp);
    case VARIABLE_TARGET_ALL:
      exec->other = self;
      return Enter(sp, word, exec, RoomInstances());
    default:
      break;
  }
  // These targets run no pass and leave other as it was; the 0 record over the pair keeps the
  // shape of a pass.
  if (target < VARIABLE_TARGET_LOCAL || target == VARIABLE_TARGET_NOONE) {
    sp = PushZero(sp);
    JumpToEnd(word, exec);
    return sp;
  }
  if (target < VARIABLE_USER_ID_BASE) {
    exec->other = self;
    // GatherObject fails before adding anything when the object is unknown or forEachOfObject is
    // unset.
    if (!GatherObject(target)) {
      ClearHandledContainer();
      sp = PushZero(sp);
      JumpToEnd(word, exec);
      return sp;
    }
    return Enter(sp, word, exec, DrainHandled());
  }
  // An instance id gives one pass with that instance as self, or none when it is not found or not
  // chosen.
  CInstance* inst =
      g_VMInstanceSource.byId != nullptr ? reinterpret_cast<CInstance*>(g_VMInstanceSource.byId(target)) : nullptr;
  if (!Chosen(inst)) {
    sp = PushZero(sp);
    JumpToEnd(word, exec);
    return sp;
  }
  exec->other = self;
  exec->self = AsObject(inst);
  return PushZero(sp);
}

namespace {
// Restores self and other from the saved pair at `pair` (other on top of self) and returns the address
// above it.
uint8_t* Restore(uint8_t* pair, VMExec* exec) {
  exec->other = reinterpret_cast<QJObjectBase*>(VM_Read<uint64_t>(pair));
  exec->self = reinterpret_cast<QJObjectBase*>(VM_Read<uint64_t>(pair + 8));
  return pair + 16;
}
}  // namespace

MX_VM_HANDLER(DoPopEnv) {
  int64_t top = VM_Read<int64_t>(sp);
  // Bits 16 to 23 equal to 0xF0 mark a leave, which ends the loop whatever passes remain.
  bool leave = ((word >> 16) & 0xFF) == 0xF0;
  if (top == 0) return Restore(sp + 8, exec);
  if (top == -1) {
    // In a list record -1 sits at sp, the cursor at sp+8, the list at sp+16 and the saved pair at
    // sp+24.
    auto** list = reinterpret_cast<QJObjectBase**>(VM_Read<uint64_t>(sp + 16));
    auto** cursor = reinterpret_cast<QJObjectBase**>(VM_Read<uint64_t>(sp + 8));
    // The cursor steps down as in the iterator. A live slot stores the new cursor back, becomes
    // self and branches for the next pass, keeping the record. With [null, a, b] the passes after
    // c run b, then a, and the null at list+0 ends the loop.
    if (!leave && cursor != list) {
      --cursor;
      if (*cursor != nullptr) {
        VM_Write(sp + 8, reinterpret_cast<uint64_t>(cursor));
        exec->self = *cursor;
        JumpToEnd(word, exec);
        return sp;
      }
    }
    // On the end or a leave, the list block is freed and the 24 record bytes are popped along with
    // the pair.
    MemoryManager::Free(list);
    return Restore(sp + 24, exec);
  }
  if (leave) {
    // The second of two instances: skip it and everything above the record's 0.
    uint8_t* p = sp;
    while (VM_Read<int64_t>(p) != 0) p += 8;
    return Restore(p + 8, exec);
  }
  // The second of two instances becomes self. Popping its cell leaves the 0 record, so the next
  // DoPopEnv restores the pair.
  exec->self = reinterpret_cast<QJObjectBase*>(top);
  JumpToEnd(word, exec);
  return sp + 8;
}
