// The runtime state of a held game and the realtime state of a running one (command 11).
#include <set>

#include "code/code.h"
#include "code/running_code.h"
#include "code/vm_buffer.h"
#include "code/vm_exec.h"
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
#include "runner/game_flags.h"
#include "runner/instance.h"

DebugGraphicsSource g_DebugGraphicsSource;

namespace {

enum RuntimeFlags : int32_t {
  kInstanceIds = 1 << 0,
  kRenderState = 1 << 1,
  kSurfaces = 1 << 2,
  kGlobals = 1 << 3,
  kLocals = 1 << 4,
  kSelfRecord = 1 << 5,
  kCallStack = 1 << 6,
};

constexpr uint32_t kNone = 0xFFFFFFFFu;

// A list written with its count as a placeholder, patched when the list is complete; the walks' callbacks
// get it as their context.
struct CountedList {
  explicit CountedList(DebugReply& r, int base = 0) : reply(&r), at(r.Placeholder()), idBase(base) {}
  ~CountedList() { reply->Patch(at, count); }
  CountedList(const CountedList&) = delete;
  CountedList& operator=(const CountedList&) = delete;
  DebugReply* reply;
  int at;
  int idBase;
  uint32_t count = 0;
};

uint32_t InstanceId(QJObjectBase* obj) {
  return obj != nullptr && obj->m_kind == OBJECT_KIND_INSTANCE
             ? static_cast<uint32_t>(static_cast<CInstance*>(obj)->i_id)
             : kNone;
}

// The code reference of an interpreter context's current instruction; -1 when its code is not a listed block.
uint64_t CodeReference(const VMExec* e) {
  for (CCode* code = g_pFirstCode; code != nullptr; code = code->m_pNext)
    if (code->m_pVM != nullptr && code->m_pVM->start == e->code && code->m_index >= 0)
      return (static_cast<uint64_t>(code->m_index) << 32) | static_cast<uint32_t>(e->instrOffset);
  return ~uint64_t{0};
}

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
  if ((flags & kLocals) == 0) {
    reply.U32(0);
    return;
  }
  WriteValueEntries(reply, e->locals, 200000);
}

void WriteArguments(DebugReply& reply, const VMExec* e) {
  const int count = e->args != nullptr && e->argCount > 0 ? e->argCount : 0;
  reply.U32(static_cast<uint32_t>(count));
  for (int i = 0; i < count; ++i) Debug_WriteRValue(reply, &e->args[i]);
}

// The call stack: the current call's arguments, then every interpreter context but the innermost.
void WriteCallStack(DebugReply& reply, const VMExec* e, int32_t flags) {
  if ((flags & kCallStack) == 0) {
    reply.U32(kNone);
    return;
  }
  WriteArguments(reply, e);
  const int at = reply.Placeholder();
  uint32_t frames = 0;
  for (const VMExec* x = e->parent; x != nullptr; x = x->parent) {
    reply.U64(CodeReference(x));
    reply.U32(static_cast<uint32_t>(x->instrOffset));
    reply.U32(InstanceId(x->self));
    reply.U32(InstanceId(x->other));
    WriteArguments(reply, x);
    WriteLocals(reply, x, flags);
    ++frames;
  }
  reply.Patch(at, frames);
}

// Names of globals already sent over this connection (newer generation).
std::set<int>& KnownGlobalNames() {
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
        if (g_isVorn) {
          if (KnownGlobalNames().insert(slot).second) {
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
  reply.U32(static_cast<uint32_t>(CountDsListEntries()));
  reply.U32(static_cast<uint32_t>(CountDsStackEntries()));
  reply.U32(static_cast<uint32_t>(CountDsMapEntries()));
  reply.U32(static_cast<uint32_t>(CountDsQueueEntries()));
  reply.U32(static_cast<uint32_t>(CountDsPrioEntries()));
  reply.U32(static_cast<uint32_t>(CountDsGridEntries()));
}

void WriteInstanceIds(DebugReply& reply, int32_t flags) {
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
  if (e != nullptr && e->code != nullptr) {
    reply.U64(CodeReference(e));
    reply.U32(static_cast<uint32_t>(e->instrOffset));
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

void Debug_WriteUpdate(DebugReply& reply, int32_t flags) {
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
