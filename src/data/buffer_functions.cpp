// The buffer_* built-in functions and their registration.
#include "data/buffer_functions.h"

#include "code/error.h"
#include "code/function_table.h"
#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "core/rvalue_conversions.h"
#include "data/buffer.h"
#include "data/buffer_element.h"
#include "data/buffer_render_provider.h"
#include "data/buffer_table.h"
#include "data/buffer_vertex_functions.h"

// Every built-in routine has this signature. The two instances and the argument count are unnamed,
// so no routine here checks how many arguments it got; the count in the table is what Function_Add
// receives.
#define BUFFER_FUNCTION(name) \
  static void name([[maybe_unused]] RValue& result, CInstance*, CInstance*, int, [[maybe_unused]] RValue* args)

namespace {

// The buffer named by argument `i`, or null after the fatal "Illegal Buffer Index %d".
IBuffer* RequireBuffer(RValue* args, int i, const char* message = "Illegal Buffer Index %d") {
  // The message is formatted with the index, so each custom message must keep one %d. Callers
  // still test for null, because execution goes on if QJError returns.
  const int index = QJGetInt32(args, i);
  IBuffer* buffer = GetIBuffer(index);
  if (buffer == nullptr) QJError(message, index);
  return buffer;
}

eBuffer_Type TypeArg(RValue* args, int i) { return static_cast<eBuffer_Type>(QJGetInt32(args, i)); }

// The live buffer a value of any number-like kind names, or null; never an error.
IBuffer* BufferOfValue(const RValue* value) {
  // Reals and bools must lie above -1 and below 2^31 and are then truncated, so 3.7 names buffer 3
  // and -0.5 names buffer 0.
  double number = 0;
  switch (KindOf(value)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      number = value->val;
      break;
    case VALUE_INT32:
      return GetIBuffer(value->v32);
    case VALUE_INT64:
      // An int64 outside 0..INT32_MAX gives null instead of being truncated onto some other
      // handle.
      return (value->v64 >= 0 && value->v64 <= INT32_MAX) ? GetIBuffer(static_cast<int>(value->v64)) : nullptr;
    case VALUE_STRING: {
      bool failed = false;
      const char* text = value->pRefString != nullptr ? value->pRefString->get() : nullptr;
      // A string names a buffer only when ConvertStringToDouble reports no failure; its number
      // then takes the same range check as a real.
      number = text != nullptr ? ConvertStringToDouble(text, false, &failed) : 0;
      if (text == nullptr || failed) return nullptr;
      break;
    }
    default:
      return nullptr;
  }
  return (number > -1.0 && number < 2147483648.0) ? GetIBuffer(static_cast<int>(number)) : nullptr;
}

// Stores a buffer made here in a new slot and makes its index the result.
void Publish(RValue& result, IBuffer* buffer) {
  // If AllocBuffer finds no slot (-1), StoreBuffer deletes the buffer and the result becomes -1.
  const int index = AllocBuffer();
  StoreBuffer(index, buffer);
  BufferSetReal(&result, index);
}

BUFFER_FUNCTION(F_BufferCreate) {
  // The result stays -1 after any rejection here and also when CreateBuffer refuses the kind or
  // the size.
  BufferSetReal(&result, -1);
  const int size = QJGetInt32(args, 0);
  const int kind = QJGetInt32(args, 1);
  const int alignment = QJGetInt32(args, 2);
  if (size < 0) {
    QJError("buffer_create: Illegal size %d", size);
    return;
  }
  // Alignment 1 and 1024 are both allowed. The kind is cast below without a check, and
  // CreateBuffer rejects unknown kinds.
  if (alignment < 1 || alignment > 1024) {
    QJError("buffer_create: Illegal alignment size %d", alignment);
    return;
  }
  BufferSetReal(&result, CreateBuffer(size, static_cast<eBuffer_Format>(kind), alignment));
}

BUFFER_FUNCTION(F_BufferDelete) {
  const int index = QJGetInt32(args, 0);
  IBuffer* buffer = GetIBuffer(index);
  if (buffer == nullptr) return;
  // An invalid handle is ignored without an error, unlike most functions here. A buffer with
  // m_InUseCount above 0 is not deleted.
  if (buffer->m_InUseCount > 0) {
    QJError("Cannot delete buffer, it's in use by %d others", buffer->m_InUseCount);
    return;
  }
  FreeIBuffer(index);
}

BUFFER_FUNCTION(F_BufferWrite) {
  BufferSetReal(&result, -1);
  // The result is Write's code: 0, -1 for a value with no bytes, -2 for no room, -4 for a fast
  // buffer given a type other than u8. It is also -1 when the handle is invalid.
  if (IBuffer* b = RequireBuffer(args, 0)) BufferSetReal(&result, b->Write(TypeArg(args, 1), &args[2]));
}

BUFFER_FUNCTION(F_BufferRead) {
  BufferSetReal(&result, 0);
  IBuffer* b = RequireBuffer(args, 0);
  if (b == nullptr) return;
  // Read stores its value straight into the result. The error is raised only when the read failed
  // and left the real -3, which IBuffer::Read sets for an out-of-range read. Buffer_Fast::Read
  // fails with 0, so a fast buffer never triggers this message.
  if (b->Read(TypeArg(args, 1), &result) != 0 && KindOf(&result) == VALUE_REAL && result.val == -3.0) {
    QJError("Attempting to read from outside the buffer, returning 0");
    BufferSetReal(&result, 0);
  }
}

BUFFER_FUNCTION(F_BufferPoke) {
  if (IBuffer* b = RequireBuffer(args, 0)) b->Poke(QJGetInt32(args, 1), TypeArg(args, 2), &args[3]);
}

BUFFER_FUNCTION(F_BufferPeek) {
  // Peek writes nothing for a negative offset, an element past the end or an empty wrap buffer, so
  // the old result is released first.
  FREE_RValue(&result);
  if (IBuffer* b = RequireBuffer(args, 0)) b->Peek(QJGetInt32(args, 1), TypeArg(args, 2), &result);
}

BUFFER_FUNCTION(F_BufferSeek) {
  BufferSetReal(&result, -1);
  if (IBuffer* b = RequireBuffer(args, 0))
    BufferSetReal(&result, b->Seek(static_cast<eBuffer_Seek>(QJGetInt32(args, 1)), QJGetInt32(args, 2)));
}

BUFFER_FUNCTION(F_BufferSave) {
  BufferSetReal(&result, 0);
  // The success flag from Save is dropped; buffer_save always returns 0.
  if (IBuffer* b = RequireBuffer(args, 0)) b->Save(QJGetString(args, 1), 0, -1);
}

BUFFER_FUNCTION(F_BufferSaveExt) {
  if (IBuffer* b = RequireBuffer(args, 0)) b->Save(QJGetString(args, 1), QJGetInt32(args, 2), QJGetInt32(args, 3));
}

BUFFER_FUNCTION(F_BufferLoad) {
  BufferSetReal(&result, -1);
  const char* name = QJGetString(args, 0);
  // Load copies into this new buffer with growth allowed when its type is grow or its size is 0.
  IBuffer* buffer = new Buffer_Standard();
  // Load gives 0 for a null name, an http or https name, or a file that cannot be read. The buffer
  // is deleted before the error, and a null name prints as empty text.
  if (buffer->Load(name, 0, -1, 0) == 0) {
    delete buffer;
    QJError("Cannot load buffer file %s", name != nullptr ? name : "");
    return;
  }
  // Only a buffer that loaded takes a slot.
  Publish(result, buffer);
}

BUFFER_FUNCTION(F_BufferLoadExt) {
  if (IBuffer* b = RequireBuffer(args, 0)) b->Load(QJGetString(args, 1), 0, -1, QJGetInt32(args, 2));
}

BUFFER_FUNCTION(F_BufferLoadPartial) {
  if (IBuffer* b = RequireBuffer(args, 0))
    b->Load(QJGetString(args, 1), QJGetInt32(args, 2), QJGetInt32(args, 3), QJGetInt32(args, 4));
}

// The asynchronous save, load and group functions: registered here, replaced by the asynchronous buffer work.
BUFFER_FUNCTION(F_BufferAsyncPlaceholder) { BufferSetReal(&result, -1); }

BUFFER_FUNCTION(F_BufferCopy) {
  BufferSetReal(&result, 0);
  // The source handle is argument 0 and the destination is argument 3; the source offset and size
  // are arguments 1 and 2, and the destination offset is argument 4.
  IBuffer* src = RequireBuffer(args, 0, "Illegal Source Buffer Index %d");
  if (src == nullptr) return;
  IBuffer* dest = RequireBuffer(args, 3, "Illegal Destination Buffer Index %d");
  if (dest == nullptr) return;
  // The two buffer objects are compared, so a copy within one buffer is refused even when its
  // ranges do not overlap.
  if (src == dest) {
    QJError("Source and Destination buffers can't be the same");
    return;
  }
  src->Copy(QJGetInt32(args, 1), QJGetInt32(args, 2), dest, QJGetInt32(args, 4));
}

BUFFER_FUNCTION(F_BufferExists) {
  FREE_RValue(&result);
  result.kind = VALUE_BOOL;
  // This never raises an error, and it answers with a bool rather than a real.
  result.val = BufferOfValue(&args[0]) != nullptr ? 1.0 : 0.0;
}

BUFFER_FUNCTION(F_BufferGetType) {
  BufferSetReal(&result, -1);
  // get_type and get_alignment accept any number-like handle and give -1, without an error, when
  // no buffer matches.
  if (IBuffer* b = BufferOfValue(&args[0])) BufferSetReal(&result, b->m_Type);
}

BUFFER_FUNCTION(F_BufferGetAlignment) {
  BufferSetReal(&result, -1);
  if (IBuffer* b = BufferOfValue(&args[0])) BufferSetReal(&result, b->m_Alignment);
}

BUFFER_FUNCTION(F_BufferFill) {
  // Size is argument 4, after the type (2) and the value (3). A stride of -1 places elements at
  // the alignment, and true zeroes the bytes between them.
  if (IBuffer* b = RequireBuffer(args, 0))
    b->Fill(QJGetInt32(args, 1), QJGetInt32(args, 4), TypeArg(args, 2), &args[3], -1, true);
}

BUFFER_FUNCTION(F_BufferGetSize) {
  // get_size and tell use RequireBuffer, so an invalid handle raises an error here, unlike
  // get_type.
  BufferSetReal(&result, -1);
  if (IBuffer* b = RequireBuffer(args, 0)) BufferSetReal(&result, b->m_Size);
}

BUFFER_FUNCTION(F_BufferTell) {
  BufferSetReal(&result, -1);
  if (IBuffer* b = RequireBuffer(args, 0)) BufferSetReal(&result, b->m_Position);
}

BUFFER_FUNCTION(F_BufferResize) {
  if (IBuffer* b = RequireBuffer(args, 0)) b->Resize(QJGetInt32(args, 1));
}

BUFFER_FUNCTION(F_BufferMD5) {
  // MD5, SHA1 and Base64 encoding write their text into the result; with an invalid handle the
  // result is left as it was.
  if (IBuffer* b = RequireBuffer(args, 0)) b->MD5(&result, QJGetInt32(args, 1), QJGetInt32(args, 2));
}

BUFFER_FUNCTION(F_BufferSHA1) {
  if (IBuffer* b = RequireBuffer(args, 0)) b->SHA1(&result, QJGetInt32(args, 1), QJGetInt32(args, 2));
}

BUFFER_FUNCTION(F_BufferBase64Encode) {
  if (IBuffer* b = RequireBuffer(args, 0)) b->Base64encode(&result, QJGetInt32(args, 1), QJGetInt32(args, 2));
}

BUFFER_FUNCTION(F_BufferBase64Decode) {
  BufferSetReal(&result, -1);
  const char* text = QJGetString(args, 0);
  IBuffer* buffer = new Buffer_Standard();
  // A new buffer is published whatever Base64decode makes of the text, including a null one.
  buffer->Base64decode(text, 0, -1);
  Publish(result, buffer);
}

BUFFER_FUNCTION(F_BufferBase64DecodeExt) {
  if (IBuffer* b = RequireBuffer(args, 0)) b->Base64decode(QJGetString(args, 1), QJGetInt32(args, 2), -1);
}

BUFFER_FUNCTION(F_BufferSizeof) { BufferSetReal(&result, IBuffer::SizeOf(TypeArg(args, 0))); }

BUFFER_FUNCTION(F_BufferGetAddress) {
  if (IBuffer* b = RequireBuffer(args, 0)) {
    FREE_RValue(&result);
    // The result is the raw data pointer of the buffer; with an invalid handle it is left as it
    // was.
    result.kind = VALUE_PTR;
    result.ptr = b->m_pData;
  }
}

// Reads the surface argument: false after the fatal "surface does not exist %d".
bool RequireSurface(RValue* args, int i, int* surface) {
  *surface = QJGetInt32(args, i);
  // Existence comes from the installed render provider, so until a renderer installs one every
  // surface is an error.
  if (GetBufferRenderProvider()->SurfaceExists(*surface)) return true;
  QJError("surface does not exist %d", *surface);
  return false;
}

BUFFER_FUNCTION(F_BufferGetSurface) {
  IBuffer* b = RequireBuffer(args, 0);
  int surface = -1;
  // Arguments are buffer, surface, mode, offset and modulo. buffer_set_surface below skips
  // argument 2 and reads offset and modulo from 3 and 4. Neither function sets the result.
  if (b != nullptr && RequireSurface(args, 1, &surface))
    b->GetSurface(surface, QJGetInt32(args, 2), QJGetInt32(args, 3), QJGetInt32(args, 4));
}

BUFFER_FUNCTION(F_BufferSetSurface) {
  IBuffer* b = RequireBuffer(args, 0);
  int surface = -1;
  if (b != nullptr && RequireSurface(args, 1, &surface)) b->SetSurface(surface, QJGetInt32(args, 3), QJGetInt32(args, 4));
}

// buffer_compress and buffer_decompress: a non-fatal message for an invalid handle; a block made by the
// operation becomes a new fixed buffer that owns it.
template <typename Make>
void WrapNewBlock(RValue& result, RValue* args, Make make) {
  BufferSetReal(&result, -1);
  IBuffer* b = GetIBuffer(QJGetInt32(args, 0));
  if (b == nullptr) {
    // The same text is shown for buffer_decompress, and it is not a fatal error; the result stays
    // -1.
    Error_Show_Action("Error in buffer_compress(): Illegal Buffer Index", false);
    return;
  }
  int length = 0;
  unsigned char* block = make(b, &length);
  // With no block, or an empty one, the result stays -1. An empty block is freed here because no
  // buffer will own it.
  if (block == nullptr) return;
  if (length <= 0) {
    MemoryManager::Free(block);
    return;
  }
  // owns = true passes the block to the new fixed buffer. If no slot is found, StoreBuffer deletes
  // that buffer and the result is -1.
  BufferSetReal(&result, AllocateIBuffer(block, length, true));
}

BUFFER_FUNCTION(F_BufferCompress) {
  // The lambda captures the argument pointer so it can read the offset and size when WrapNewBlock
  // calls it.
  WrapNewBlock(result, args, [args](IBuffer* b, int* length) {
    return b->Compress(QJGetInt32(args, 1), QJGetInt32(args, 2), length);
  });
}

BUFFER_FUNCTION(F_BufferDecompress) {
  WrapNewBlock(result, args, [](IBuffer* b, int* length) { return b->Decompress(length); });
}

// One registration entry: script name, routine and the argument count handed to Function_Add.
struct BufferFunction {
  const char* name;
  BuiltinRoutine routine;
  int argc;
};

// Entries are registered in this order. All five async entries share the placeholder routine,
// which returns -1.
const BufferFunction kBufferFunctions[] = {
    {"buffer_create", F_BufferCreate, 3},
    {"buffer_delete", F_BufferDelete, 1},
    {"buffer_write", F_BufferWrite, 3},
    {"buffer_read", F_BufferRead, 2},
    {"buffer_poke", F_BufferPoke, 4},
    {"buffer_peek", F_BufferPeek, 3},
    {"buffer_seek", F_BufferSeek, 3},
    {"buffer_save", F_BufferSave, 2},
    {"buffer_save_ext", F_BufferSaveExt, 4},
    {"buffer_load", F_BufferLoad, 1},
    {"buffer_load_ext", F_BufferLoadExt, 3},
    {"buffer_load_partial", F_BufferLoadPartial, 5},
    {"buffer_save_async", F_BufferAsyncPlaceholder, 4},
    {"buffer_load_async", F_BufferAsyncPlaceholder, 4},
    {"buffer_async_group_begin", F_BufferAsyncPlaceholder, 1},
    {"buffer_async_group_end", F_BufferAsyncPlaceholder, 0},
    {"buffer_async_group_option", F_BufferAsyncPlaceholder, 2},
    {"buffer_copy", F_BufferCopy, 5},
    {"buffer_exists", F_BufferExists, 1},
    {"buffer_get_type", F_BufferGetType, 1},
    {"buffer_get_alignment", F_BufferGetAlignment, 1},
    {"buffer_fill", F_BufferFill, 5},
    {"buffer_get_size", F_BufferGetSize, 1},
    {"buffer_tell", F_BufferTell, 1},
    {"buffer_resize", F_BufferResize, 2},
    {"buffer_md5", F_BufferMD5, 3},
    {"buffer_sha1", F_BufferSHA1, 3},
    {"buffer_base64_encode", F_BufferBase64Encode, 3},
    {"buffer_base64_decode", F_BufferBase64Decode, 1},
    {"buffer_base64_decode_ext", F_BufferBase64DecodeExt, 3},
    {"buffer_sizeof", F_BufferSizeof, 1},
    {"buffer_get_address", F_BufferGetAddress, 1},
    {"buffer_get_surface", F_BufferGetSurface, 5},
    {"buffer_set_surface", F_BufferSetSurface, 5},
    {"buffer_create_from_vertex_buffer", F_BufferCreateFromVertexBuffer, 3},
    {"buffer_create_from_vertex_buffer_ext", F_BufferCreateFromVertexBufferExt, 5},
    {"buffer_copy_from_vertex_buffer", F_BufferCopyFromVertexBuffer, 5},
    {"buffer_compress", F_BufferCompress, 3},
    {"buffer_decompress", F_BufferDecompress, 1},
};

}  // namespace

void InitBufferFunctions() {
  // Creating the mutex here means it already exists before any buffer routine is registered,
  // instead of being made on first use.
  InitBufferAllocMutex();
  for (const BufferFunction& f : kBufferFunctions) Function_Add(f.name, f.routine, f.argc, false);
}
