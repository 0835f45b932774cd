/*
 * Implements the bounded request reader and the growing reply writer that every debugger command
 * uses. Also provides value records, the mapping from code references to instruction addresses,
 * and the reading, fix-up and evaluation of watch code. A request never reads outside its data:
 * short typed reads give 0 and clamp the position, while Bytes, Text and Count set a sticky bad
 * flag. Compiled code is read into owned memory by Debug_ReadCompiledCode and run by
 * Debug_EvaluateCompiledCode with its patch texts installed. It is released by
 * Debug_FreeCompiledCode.
 */
#include "net/debug_records.h"

#include <algorithm>
#include <cstring>

#include "code/code.h"
#include "code/function_table.h"
#include "code/vm.h"
#include "code/vm_buffer.h"
#include "code/vm_format.h"
#include "code/vm_strings.h"
#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/buffer.h"
#include "net/debug_condition.h"
#include "net/debug_references.h"
#include "runner/load/reference_chain.h"

uint32_t DebugRequest::U32() {
  uint32_t v = 0;
  // A short read gives 0 and moves to the end without marking the request bad. For example, with 3
  // bytes left the result is 0 and Left() becomes 0.
  if (m_pos + 4 <= m_length) std::memcpy(&v, m_data + m_pos, 4);
  m_pos = m_pos + 4 <= m_length ? m_pos + 4 : m_length;
  return v;
}

uint64_t DebugRequest::U64() {
  uint64_t v = 0;
  if (m_pos + 8 <= m_length) std::memcpy(&v, m_data + m_pos, 8);
  m_pos = m_pos + 8 <= m_length ? m_pos + 8 : m_length;
  return v;
}

const uint8_t* DebugRequest::Bytes(uint32_t count) {
  // The comparison is unsigned, so a count above INT32_MAX is refused as well and the position
  // cannot wrap.
  if (m_bad || count > static_cast<uint32_t>(Left())) {
    m_bad = true;
    return nullptr;
  }
  const uint8_t* at = m_data + m_pos;
  m_pos += static_cast<int>(count);
  return at;
}

const char* DebugRequest::Text() {
  const uint32_t length = U32();
  const uint8_t* bytes = Bytes(length);
  // The length counts the terminator, so an empty text is 1 byte. A zero length, or a last byte
  // that is not 0, is refused. The returned pointer is therefore a string terminated inside the
  // packet.
  if (bytes == nullptr || length == 0 || bytes[length - 1] != 0) {
    m_bad = true;
    return nullptr;
  }
  return reinterpret_cast<const char*>(bytes);
}

bool DebugRequest::Count(uint32_t count, int entrySize) {
  // The product is taken in 64 bits so it cannot overflow. For example, 0x40000000 entries of 8
  // bytes would exceed any int-sized packet and are refused.
  if (m_bad || static_cast<uint64_t>(count) * static_cast<uint64_t>(entrySize) > static_cast<uint64_t>(Left()))
    m_bad = true;
  return !m_bad;
}

// Skipping past the end clamps to the end and does not mark the request bad.
void DebugRequest::Skip(int bytes) { m_pos = bytes < m_length - m_pos ? m_pos + bytes : m_length; }

// Each reply is built from offset 0 of the same buffer, writing over the previous one.
DebugReply::DebugReply(IBuffer* buffer) : m_buffer(buffer) { m_buffer->Seek(eBuffer_Start, 0); }

void DebugReply::Raw(const void* data, int length) {
  if (length <= 0) return;
  // The buffer doubles ahead of the write: a reply of many small fields is not copied again for each.
  const int64_t end = static_cast<int64_t>(std::max(m_buffer->m_Position, 0)) + length;
  if (end > m_buffer->m_Size) {
    const int64_t grown = std::max<int64_t>(2 * static_cast<int64_t>(m_buffer->m_Size), end);
    // If doubling would pass INT32_MAX, no resize is done before the write.
    if (grown <= INT32_MAX) m_buffer->Resize(static_cast<int>(grown));
  }
  m_buffer->Write(data, 1, length);
}

void DebugReply::Text(const char* text) {
  if (text == nullptr) text = "<null>";
  const size_t n = std::strlen(text) + 1;
  U32(static_cast<uint32_t>(n));
  Raw(text, static_cast<int>(n));
}

int DebugReply::Placeholder() {
  const int at = m_buffer->m_Position;
  U32(0);
  return at;
}

void DebugReply::Patch(int at, uint32_t value) {
  // A patch position outside the buffer's size is ignored.
  if (at >= 0 && at + 4 <= m_buffer->m_Size) std::memcpy(m_buffer->m_pData + at, &value, 4);
}

// The write position is the reply's length, because every reply starts at 0.
int DebugReply::Size() const { return m_buffer->m_Position; }
const uint8_t* DebugReply::Data() const { return m_buffer->m_pData; }

void Debug_WriteRValue(DebugReply& reply, const RValue* value) {
  // The whole kind word, flag bits included, is sent. The switch looks only at the masked kind.
  reply.U32(value->kind);
  switch (value->kind & MASK_KIND_RVALUE) {
    case VALUE_REAL:
    case VALUE_BOOL:
      reply.F64(value->val);
      break;
    case VALUE_STRING:
      reply.Text(value->pRefString != nullptr ? value->pRefString->m_thing : nullptr);
      break;
    case VALUE_ARRAY:
    case VALUE_OBJECT:
      reply.U64(Debug_ReferenceId(value));
      break;
    case VALUE_PTR:
    case VALUE_INT64:
      reply.U64(static_cast<uint64_t>(value->v64));
      break;
    case VALUE_INT32:
      reply.S32(value->v32);
      break;
    default:
      break;
  }
}

uint32_t* Debug_CodeAddress(uint64_t reference) {
  const int64_t index = static_cast<int64_t>(reference >> 32);
  const uint32_t offset = static_cast<uint32_t>(reference);
  // The upper 32 bits select the block and the lower 32 the byte offset. For example,
  // 0x0000000300000010 is block 3, offset 16.
  if (index < 0 || index >= g_TotalCodeBlocks) return nullptr;
  for (CCode* code = g_pFirstCode; code != nullptr; code = code->m_pNext) {
    // Blocks without converted bytecode are passed over.
    if (code->m_index != index || code->m_pVM == nullptr || code->m_pVM->start == nullptr) continue;
    const VMBuffer& vm = *code->m_pVM;
    // Only the first usable block with this index is examined. The offset must be word-aligned and
    // lie inside its bytecode.
    if (offset >= static_cast<uint32_t>(vm.size) || offset % 4 != 0) return nullptr;
    // Walk the instructions from the start: the offset must be where one begins. A word covered by a
    // breakpoint is measured by the instruction it hides.
    uint32_t at = 0;
    while (at < offset) {
      auto* address = reinterpret_cast<uint32_t*>(vm.start + at);
      uint32_t word = 0;
      std::memcpy(&word, address, 4);
      if (word == VM_BREAKPOINT_WORD)
        if (const VMBreakpoint* b = VM::GetBreakpoint(address)) word = b->savedWord;
      at += static_cast<uint32_t>(VM_InstructionLength(word));
    }
    // Overshooting means the offset falls inside an instruction. For example, with an 8-byte
    // instruction at 4, offset 8 is skipped as the walk jumps to 12, and null is returned.
    return at == offset ? reinterpret_cast<uint32_t*>(vm.start + offset) : nullptr;
  }
  return nullptr;
}

namespace {

// Patches a chain of places inside the code copy: false when a place lies outside it.
bool PatchChain(DebugCompiledCode* out, int32_t places, int32_t first, ChainKind kind, int32_t value) {
  // A fresh count per piece of code: the chain guard counts places per image.
  ReferenceChain_BeginLoad();
  return PatchReferenceChain(out->code, out->length, ReferenceChain{places, first}, kind, value);
}

}  // namespace

bool Debug_ReadCompiledCode(DebugRequest& request, DebugCompiledCode* out, bool* unresolved) {
  *out = DebugCompiledCode{};
  *unresolved = false;
  // The expression text is read only to move past it.
  request.Text();
  const uint32_t length = request.U32();
  const uint8_t* bytes = request.Bytes(length);
  if (bytes == nullptr) return false;
  // Whole instruction words only; an empty piece of code leaves no value and cannot be evaluated.
  out->length = static_cast<int32_t>(length & ~3u);
  out->code = static_cast<uint8_t*>(MemoryManager::Alloc(out->length + 4, MX_TAG, true));
  if (out->length > 0) std::memcpy(out->code, bytes, static_cast<size_t>(out->length));
  // Every table is read to its end even after a name fails, so the request stays in step for what follows.
  bool resolved = true;
  const uint32_t variables = request.U32();
  if (request.Count(variables, 16)) {
    for (uint32_t i = 0; i < variables && !request.Bad(); ++i) {
      const char* name = request.Text();
      const int32_t kind = request.S32(), places = request.S32(), first = request.S32();
      // After the first failure, entries are still read but nothing more is patched.
      if (request.Bad() || !resolved) continue;
      // A kind outside the global-to-any range gives -1 and fails to resolve.
      const int id = kind >= eVT_Global && kind <= eVT_Any
                         ? New_Code_Variable_Find(name, static_cast<EVariableType>(kind))
                         : -1;
      if (id < 0 || !PatchChain(out, places, first, ChainKind::Variable, id)) resolved = false;
    }
  }
  const uint32_t functions = request.U32();
  if (request.Count(functions, 12)) {
    for (uint32_t i = 0; i < functions && !request.Bad(); ++i) {
      const char* name = request.Text();
      const int32_t places = request.S32(), first = request.S32();
      if (request.Bad() || !resolved) continue;
      int index = -1;
      if (!Code_Function_Find(name, &index) || index < 0 ||
          !PatchChain(out, places, first, ChainKind::Function, index))
        resolved = false;
    }
  }
  const uint32_t texts = request.U32();
  // Each text takes at least 5 bytes (its length word and the terminator). A text cut short ends
  // the list, leaves the request bad and fails the whole read below.
  if (request.Count(texts, 5) && texts > 0) {
    out->texts = static_cast<char**>(MemoryManager::Alloc(sizeof(char*) * texts, MX_TAG, true));
    for (uint32_t i = 0; i < texts; ++i) {
      const char* text = request.Text();
      if (text == nullptr) break;
      out->texts[out->textCount++] = QJStrDup(text);
    }
  }
  const uint32_t references = request.U32();
  if (request.Count(references, 8)) {
    for (uint32_t i = 0; i < references; ++i) {
      const int32_t place = request.S32(), index = request.S32();
      // The operand is the word after the instruction at `place`. For example, place 8 writes the
      // index into bytes 12 to 15, which must lie inside the code.
      const int64_t operand = static_cast<int64_t>(place) + 4;
      // Indices are checked against textCount, the number of texts actually copied.
      if (place < 0 || operand + 4 > out->length || index < 0 || index >= out->textCount) {
        resolved = false;
        continue;
      }
      if (resolved) std::memcpy(out->code + operand, &index, 4);
    }
  }
  if (request.Bad() || !resolved) {
    *unresolved = !request.Bad();
    Debug_FreeCompiledCode(out);
    return false;
  }
  return true;
}

void Debug_FreeCompiledCode(DebugCompiledCode* code) {
  for (int32_t i = 0; i < code->textCount; ++i) MemoryManager::Free(code->texts[i]);
  MemoryManager::Free(code->texts);
  MemoryManager::Free(code->code);
  *code = DebugCompiledCode{};
}

bool Debug_EvaluateCompiledCode(const DebugCompiledCode& code, RValue* result) {
  // An empty or unread record returns false without touching `result`.
  if (code.code == nullptr || code.length <= 0) return false;
  char const** savedTexts = g_ppDebugPatchStrings;
  const int32_t savedCount = g_nDebugPatchStrings;
  // The code's patch texts replace the global set for the run, and the previous set is put back
  // afterwards. This lets a nested evaluation keep its own texts.
  g_ppDebugPatchStrings = const_cast<char const**>(code.texts);
  g_nDebugPatchStrings = code.textCount;
  const bool ok = Debug_ExecuteCode(code.code, code.length, result);
  g_ppDebugPatchStrings = savedTexts;
  g_nDebugPatchStrings = savedCount;
  return ok;
}
