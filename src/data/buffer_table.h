#pragma once
// The buffer handle table: scripts and runtime services name buffers by small integer handles. A creation
// takes the lowest empty slot; the table doubles (32 slots at first) when full and never shrinks.
// Reserving, storing, looking up and releasing slots all take "Buffer_Alloc", so buffers can be created on
// other threads while the main thread looks buffers up.
#include "data/buffer.h"

extern IBuffer** g_Buffers;
extern int g_BufferCount;  // capacity of g_Buffers

// Creates the "Buffer_Alloc" mutex (it is otherwise made on first use).
void InitBufferAllocMutex();
// Reserves the first empty slot (doubling the table when none is empty) and returns its index; -1 when the
// memory manager refuses the table's growth (the table is kept as it was).
int AllocBuffer();
// Stores `buffer` in a slot reserved by AllocBuffer; a buffer without a reserved slot (index -1) is deleted.
void StoreBuffer(int index, IBuffer* buffer);
// Reserves a slot and stores a new buffer of the kind: kinds 0, 1, 2 and 4 make a Buffer_Standard, 3 a
// Buffer_Fast. Any other kind is a fatal error; when errors are suppressed the result is -1. A size the
// memory manager cannot give (it reports the failure) takes no slot and gives -1.
int CreateBuffer(int size, eBuffer_Format kind, int alignment);
// A new fixed buffer, alignment 1, over a block the caller made.
int AllocateIBuffer(void* memory, int size, bool owns);
// The live buffer of a handle, or null.
IBuffer* GetIBuffer(int index);
// Destroys the buffer of a handle and empties its slot.
void FreeIBuffer(int index);
// The number of live buffers.
int CountBuffers();
// WriteArray of type u8 on a handle's buffer; an invalid handle is the fatal "Illegal Buffer Index %d" (-1).
int Buffer_Write_Array(int index, const unsigned char* bytes, int count);
// The compiled-code form of buffer_write: Write's code, or -1 (after the fatal error) for an invalid handle.
int QJZSL_BUFFER_Write(int index, int type, RValue* value);
// Destroys every buffer and releases the table (shutdown).
void FreeAllBuffers();
