/*
 * Keeps the buffer handle table, a growable array of IBuffer pointers. A null slot is free, the
 * kReserved marker holds a slot between AllocBuffer and StoreBuffer, and any other value is a live
 * buffer. Each step takes the "Buffer_Alloc" mutex separately, and IsLive hides reserved slots, so
 * a lookup made between reservation and store finds nothing. FreeIBuffer empties a slot under the
 * lock and destroys the buffer after releasing it.
 */
#include "data/buffer_table.h"

#include <cstdint>

#include "code/error.h"
#include "core/memory_manager.h"
#include "core/mutex.h"

IBuffer** g_Buffers = nullptr;
int g_BufferCount = 0;

namespace {

// Marks a slot between its reservation and the store of its buffer.
IBuffer* const kReserved = reinterpret_cast<IBuffer*>(static_cast<uintptr_t>(1));

Mutex& AllocMutex() {
  static Mutex mutex("Buffer_Alloc");
  return mutex;
}

bool IsLive(IBuffer* slot) { return slot != nullptr && slot != kReserved; }

}  // namespace

void InitBufferAllocMutex() { AllocMutex(); }

int AllocBuffer() {
  MutexLock lock(&AllocMutex());
  // Freed slots are reused lowest first, so a handle number can name a different buffer after a
  // delete.
  for (int i = 0; i < g_BufferCount; ++i) {
    if (g_Buffers[i] == nullptr) {
      g_Buffers[i] = kReserved;
      return i;
    }
  }
  const int old = g_BufferCount;
  // Capacity goes 0 → 32 → 64 → 128. The first new slot, at the old count, is reserved at once.
  const int capacity = old == 0 ? 32 : old * 2;
  // A table the memory manager refuses to grow (it reports the failure) keeps its block and its count.
  void* grown =
      MemoryManager::ReAlloc(g_Buffers, static_cast<size_t>(capacity) * sizeof(IBuffer*), MX_TAG, true);
  if (grown == nullptr) return -1;
  g_Buffers = static_cast<IBuffer**>(grown);
  g_BufferCount = capacity;
  g_Buffers[old] = kReserved;
  return old;
}

void StoreBuffer(int index, IBuffer* buffer) {
  MutexLock lock(&AllocMutex());
  if (index >= 0 && index < g_BufferCount && g_Buffers[index] == kReserved) {
    g_Buffers[index] = buffer;
  } else {
    // This also covers the -1 from a failed AllocBuffer, so callers need not delete on failure.
    delete buffer;  // no slot was had: the buffer is never handed out
  }
}

int CreateBuffer(int size, eBuffer_Format kind, int alignment) {
  IBuffer* buffer = nullptr;
  switch (kind) {
    case eBuffer_Fixed:
    case eBuffer_Grow:
    case eBuffer_Wrap:
    case eBuffer_VBuffer:
      buffer = new Buffer_Standard(size, kind, alignment);
      break;
    case eBuffer_Fast:
      buffer = new Buffer_Fast(size, kind, alignment);
      break;
    default:
      QJError("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
              "buffer_vbuffer");
      return -1;  // errors suppressed: no slot is taken
  }
  if (buffer->HasFailed()) {
    // The memory manager has reported the size it could not give: no buffer without its bytes is handed out.
    delete buffer;
    return -1;
  }
  const int index = AllocBuffer();
  StoreBuffer(index, buffer);
  return index;
}

int AllocateIBuffer(void* memory, int size, bool owns) {
  const int index = AllocBuffer();
  StoreBuffer(index, new Buffer_Standard(memory, size, eBuffer_Fixed, 1, owns));
  return index;
}

IBuffer* GetIBuffer(int index) {
  MutexLock lock(&AllocMutex());
  if (index < 0 || index >= g_BufferCount) return nullptr;
  IBuffer* slot = g_Buffers[index];
  return IsLive(slot) ? slot : nullptr;
}

void FreeIBuffer(int index) {
  IBuffer* buffer = nullptr;
  {
    MutexLock lock(&AllocMutex());
    // The pointer is taken and the slot cleared under the lock; the destructor then runs after the
    // lock is released.
    if (index < 0 || index >= g_BufferCount || !IsLive(g_Buffers[index])) return;
    buffer = g_Buffers[index];
    g_Buffers[index] = nullptr;
  }
  delete buffer;
}

int CountBuffers() {
  MutexLock lock(&AllocMutex());
  int count = 0;
  for (int i = 0; i < g_BufferCount; ++i)
    if (IsLive(g_Buffers[i])) ++count;
  return count;
}

int Buffer_Write_Array(int index, const unsigned char* bytes, int count) {
  IBuffer* buffer = GetIBuffer(index);
  if (buffer == nullptr) {
    QJError("Illegal Buffer Index %d", index);
    return -1;
  }
  // The type is fixed at u8, so WriteArray's -4 cannot occur here.
  return buffer->WriteArray(eBuffer_U8, bytes, count);
}

int QJZSL_BUFFER_Write(int index, int type, RValue* value) {
  IBuffer* buffer = GetIBuffer(index);
  if (buffer == nullptr) {
    QJError("Illegal Buffer Index %d", index);
    return -1;
  }
  return buffer->Write(static_cast<eBuffer_Type>(type), value);
}

void FreeAllBuffers() {
  MutexLock lock(&AllocMutex());
  for (int i = 0; i < g_BufferCount; ++i) {
    // Reserved slots are cleared without a delete, since they hold no object.
    if (IsLive(g_Buffers[i])) delete g_Buffers[i];
    g_Buffers[i] = nullptr;
  }
  MemoryManager::Free(g_Buffers);
  g_Buffers = nullptr;
  g_BufferCount = 0;
}
