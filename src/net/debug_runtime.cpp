// The runtime state of a held game and the realtime state of a running one (command 11).
#include <set>

#include "code/code.h"
#include "code/running_code.h"
#include "code/vm_buffer.h"
#include "code/vm_exec.h"
#include "code/vm_frame.h"
#include "code/vm_instance_source.h"
#include "core/console.h"
#include "core/context_stack.h"
#include "core/rvalue.h"
#include "core/variable_global.h"
#include "data/ds_handles.h"
#include "net/debug_records.h"
#include "net/debug_references.h"
#include "net/debug_state.h"
#include "net/debug_views.h"
#include "net/debugger.h"
#include "runner/instance/instance.h"
#include "runner/load/game_flags.h"

// Callbacks for graphics state. A null callback turns its reply part into -1 for textures, or 0
// for render state and surfaces.
DebugGraphicsSource g_DebugGraphicsSource;

namespace {

// Bits of the request's flags word that choose which optional parts the reply fills. A cleared bit
// leaves a 0 or kNone in that part's place.
enum RuntimeFlags : int32_t {
  kInstanceIds = 1 << 0,
  kRenderState = 1 << 1,
  kSurfaces = 1 << 2,
  kGlobals = 1 << 3,
  kLocals = 1 << 4,
  kSelfRecord = 1 << 5,
  kCallStack = 1 << 6,
};

// Marks a missing instance or an omitted call stack.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// A list written with its count as a placeholder, patched when the list is complete; the walks' callbacks
// get it as their context.
struct CountedList : DebugCount {
  // idBase is added to every slot, so local slot 3 is sent as 200003.
  explicit CountedList(DebugReply& r, int base = 0) : DebugCount(r), idBase(base) {}
  int idBase;
};

uint32_t InstanceId(QJObjectBase* obj) {
  // Only instances have ids. Any other object, or null, gives kNone.
  return obj != nullptr && obj->m_kind == OBJECT_KIND_INSTANCE
             ? static_cast<uint32_t>(static_cast<CInstance*>(obj)->i_id)
             : kNone;
}

// The code reference of an offset in the bytecode starting at `start`; -1 when it is not a listed block's.
uint64_t CodeReference(const uint8_t* start, int32_t offset) {
  // The first listed block with that bytecode start is used. Bytecode that is not in the list
  // gives all ones.
  for (CCode* code = g_pFirstCode; code != nullptr; code = code->m_pNext)
    if (code->m_pVM != nullptr && code->m_pVM->start == start && code->m_index >= 0)
      return (static_cast<uint64_t>(code->m_index) << 32) | static_cast<uint32_t>(offset);
  return ~uint64_t{0};
}
uint64_t CodeReference(const VMExec* e) { return CodeReference(e->code, e->instrOffset); }

void WriteValueEntries(DebugReply& reply, QJObjectBase* obj, int idBase) {
  CountedList list(reply, idBase);
  if (obj != nullptr)
    Debug_ForEachProperty(
        obj,
        [](int slot, const char*, const RValue* value, void* c) {
          auto* l = static_cast<CountedList*>(c);
          l->reply->S32(l->idBase + slot);
          Debug_WriteRValue(*l->reply, value);
          ++l->count;
        },
        &list);
}

void WriteLocals(DebugReply& reply, const VMExec* e, int32_t flags) {
  // With the locals bit clear, only an empty count is written, so the record keeps its shape.
  if ((flags & kLocals) == 0) {
    reply.U32(0);
    return;
  }
  WriteValueEntries(reply, e->locals, 200000);
}

void WriteArguments(DebugReply& reply, const VMExec* e) {
  // A null argument array or a non-positive count is sent as no arguments.
  const int count = e->args != nullptr && e->argCount > 0 ? e->argCount : 0;
  reply.U32(static_cast<uint32_t>(count));
  for (int i = 0; i < count; ++i) Debug_WriteRValue(reply, &e->args[i]);
}

// The script calls inside one interpreter context, innermost first (at most 100): each frame record on its
// stack holds the caller's code, return offset, self, other, arguments and locals.
void WriteInlineFrames(CountedList& list, const VMExec* x, int32_t flags) {
  constexpr int kMostInlineFrames = 100;
  DebugReply& reply = *list.reply;
  // Frame records and argument arrays are found by subtracting their saved offsets from the top of
  // the stack page.
  const uint8_t* top = x->stackBase + x->stackSize;
  const uint8_t* at = x->frame;
  for (int n = 0; at != nullptr && n < kMostInlineFrames; ++n) {
    const VMFrame frame = VM_LoadFrame(at);
    if (frame.savedBuffer == nullptr) break;  // the base record of the context
    reply.U64(CodeReference(frame.savedBuffer->start, frame.savedPC));
    reply.U32(static_cast<uint32_t>(frame.savedPC));
    reply.U32(InstanceId(frame.savedSelf));
    reply.U32(InstanceId(frame.savedOther));
    const auto* args = reinterpret_cast<const RValue*>(top - frame.savedArgsOffset);
    const int count = frame.savedArgCount > 0 ? frame.savedArgCount : 0;
    reply.U32(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) Debug_WriteRValue(reply, &args[i]);
    if ((flags & kLocals) == 0)
      reply.U32(0);
    else
      WriteValueEntries(reply, frame.savedLocals, 200000);
    ++list.count;
    // A negative saved offset ends the chain, like the -1 in the base frame that Debug_ExecuteCode
    // builds.
    at = frame.savedFrameOffset < 0 ? nullptr : top - frame.savedFrameOffset;
  }
}

// The call stack: the current call's arguments, then every interpreter context but the innermost.
void WriteCallStack(DebugReply& reply, const VMExec* e, int32_t flags) {
  // With the bit clear, the whole call stack becomes a single kNone word where the argument count
  // would be.
  if ((flags & kCallStack) == 0) {
    reply.U32(kNone);
    return;
  }
  WriteArguments(reply, e);
  CountedList list(reply);
  // The innermost context's position has already been sent, so only outer contexts add an entry of
  // their own. The inline frames of every context, innermost included, follow.
  for (const VMExec* x = e; x != nullptr; x = x->parent) {
    if (x != e) {
      reply.U64(CodeReference(x));
      reply.U32(static_cast<uint32_t>(x->instrOffset));
      reply.U32(InstanceId(x->self));
      reply.U32(InstanceId(x->other));
      WriteArguments(reply, x);
      WriteLocals(reply, x, flags);
      ++list.count;
    }
    WriteInlineFrames(list, x, flags);
  }
}

// Names of globals already sent over this connection (newer generation).
std::set<int>& KnownGlobalNames() {
  // Cleared by Debug_ForgetGlobalNames. Until then, each slot's name is sent only once.
  static std::set<int> known;
  return known;
}

void WriteGlobals(DebugReply& reply, int32_t flags) {
  if ((flags & kGlobals) == 0 || g_pGlobal == nullptr) {
    reply.U32(0);
    return;
  }
  CountedList list(reply);
  Debug_ForEachProperty(
      g_pGlobal,
      [](int slot, const char* name, const RValue* value, void* c) {
        auto* l = static_cast<CountedList*>(c);
        l->reply->S32(slot);
        // When g_isVorn is set, a slot's name goes out the first time that slot is sent and a zero
        // length afterwards. Otherwise no name field is written.
        if (g_isVorn) {
          if (Debug_RememberGlobalName(slot)) {
            rel_csol->Output("Sending global name: varind:%d name:%s\n", slot, name);
            l->reply->Text(name);
          } else {
            l->reply->U32(0);
          }
        }
        Debug_WriteRValue(*l->reply, value);
        ++l->count;
      },
      &list);
}

void WriteStructureCounts(DebugReply& reply) {
  // Six counts in a fixed order: list, stack, map, queue, Prio and grid entries.
  reply.U32(static_cast<uint32_t>(CountDsListEntries()));
  reply.U32(static_cast<uint32_t>(CountDsStackEntries()));
  reply.U32(static_cast<uint32_t>(CountDsMapEntries()));
  reply.U32(static_cast<uint32_t>(CountDsQueueEntries()));
  reply.U32(static_cast<uint32_t>(CountDsPrioEntries()));
  reply.U32(static_cast<uint32_t>(CountDsGridEntries()));
}

void WriteInstanceIds(DebugReply& reply, int32_t flags) {
  // With no instance source registered, an empty list is sent.
  if ((flags & kInstanceIds) == 0 || g_VMInstanceSource.forEachActive == nullptr) {
    reply.U32(0);
    return;
  }
  CountedList list(reply);
  g_VMInstanceSource.forEachActive(
      [](CInstance* inst, void* c) {
        auto* l = static_cast<CountedList*>(c);
        l->reply->U32(static_cast<uint32_t>(inst->i_id));
        l->reply->U32(static_cast<uint32_t>(inst->i_objectindex));
        ++l->count;
      },
      &list);
}

void WriteRealtimeState(DebugReply& reply, int32_t flags) {
  WriteGlobals(reply, flags);
  WriteStructureCounts(reply);
  WriteInstanceIds(reply, flags);
}

void WriteRuntimeState(DebugReply& reply, int32_t flags) {
  const VMExec* e = g_pCurrentExec;
  // With no running bytecode, the entire position block is replaced by a single all-ones
  // reference.
  if (e != nullptr && e->code != nullptr) {
    reply.U64(CodeReference(e));
    reply.U32(static_cast<uint32_t>(e->instrOffset));
    // When g_fJSGarbageCollection is set, self and other go out as value records with stable ids.
    // Otherwise they go out as instance ids.
    if (g_fJSGarbageCollection) {
      RValue self = g_undefined, other = g_undefined;
      self.kind = other.kind = VALUE_OBJECT;
      self.pObj = e->self;
      other.pObj = e->other;
      Debug_WriteRValue(reply, &self);
      Debug_WriteRValue(reply, &other);
    } else {
      reply.U32(InstanceId(e->self));
      reply.U32(InstanceId(e->other));
    }
    WriteLocals(reply, e, flags);
    // The full instance record is sent only when self is an instance.
    if ((flags & kSelfRecord) != 0 && InstanceId(e->self) != kNone) {
      reply.U32(1);
      Debug_WriteInstance(reply, static_cast<CInstance*>(e->self));
    } else {
      reply.U32(0);
    }
    WriteCallStack(reply, e, flags);
  } else {
    reply.U64(~uint64_t{0});
  }
  WriteGlobals(reply, flags);
  Debug_WriteOutput(reply);
  WriteStructureCounts(reply);
  WriteInstanceIds(reply, flags);
  if ((flags & kRenderState) != 0 && g_DebugGraphicsSource.writeRenderState != nullptr)
    g_DebugGraphicsSource.writeRenderState(reply);
  else
    reply.U32(0);
  if ((flags & kSurfaces) != 0 && g_DebugGraphicsSource.writeSurfaces != nullptr)
    g_DebugGraphicsSource.writeSurfaces(reply);
  else
    reply.U32(0);
  Debug_WriteErrorMessage(reply);
}

}  // namespace

void Debug_ForgetGlobalNames() { KnownGlobalNames().clear(); }

// Returns true when the slot is new, which tells the caller to send its name.
bool Debug_RememberGlobalName(int slot) { return KnownGlobalNames().insert(slot).second; }

void Debug_WriteUpdate(DebugReply& reply, int32_t flags) {
  // A held game sends memory in use and a zero 64-bit word, then the runtime state. A running game
  // sends only the realtime part.
  const bool held = Debug_IsStopped();
  reply.U32(held ? 1 : 0);
  if (!held) {
    WriteRealtimeState(reply, flags);
    return;
  }
  reply.U32(Debug_MemoryInUse());
  reply.U64(0);
  WriteRuntimeState(reply, flags);
}
