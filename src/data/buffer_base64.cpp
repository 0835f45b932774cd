// Base64 text of a buffer's used range, and decoding Base64 text into a buffer.
#include <cstdint>

#include "core/memory_manager.h"
#include "data/base64.h"
#include "data/buffer.h"

void IBuffer::Base64encode(RValue* result, int offset, int size) {
  int start = 0;
  int length = 0;
  UsedRange(offset, size, &start, &length);
  const int64_t room = 4 * ((static_cast<int64_t>(length) + 2) / 3) + 1;
  char* text = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(room), MX_TAG, false));
  if (text == nullptr) return;
  base64_encode(m_pData != nullptr ? m_pData + start : nullptr, length, text);
  FREE_RValue(result);
  result->kind = VALUE_STRING;
  result->pRefString = RefString::Assign(text);
}

int IBuffer::Base64decode(const char* text, int destOffset, int size) {
  if (text == nullptr) return 0;
  const int length = base64_decoded_length(text);
  // The length only looks at the last group: the zeroed block supplies what an early stop leaves out.
  auto* bytes = static_cast<unsigned char*>(MemoryManager::Alloc(static_cast<size_t>(length) + 1, MX_TAG, true));
  if (bytes == nullptr) return 0;
  base64_decode(text, length, bytes, false);
  CopyMemoryToBuffer(this, bytes, length, 0, size, destOffset, m_Type == eBuffer_Grow || m_Size == 0,
                     m_Type == eBuffer_Wrap, false);
  MemoryManager::Free(bytes);
  return 1;
}
