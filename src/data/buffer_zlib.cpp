// zlib compression of a buffer's used range and inflation of its used part.
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/console.h"
#include "core/memory_manager.h"
#include "data/buffer.h"

// Compresses the range that UsedRange picks into a new memory-manager block that the caller frees;
// the result is null with *outLength 0 when the range is empty or any step fails.
unsigned char* IBuffer::Compress(int offset, int size, int* outLength) {
  *outLength = 0;
  int start = 0;
  int length = 0;
  UsedRange(offset, size, &start, &length);
  if (length <= 0) return nullptr;
  // Output room is the input plus 1% plus 12 bytes; for 1000 bytes that is 1000 + 10 + 12 = 1022.
  const int64_t room = static_cast<int64_t>(length) + length / 100 + 12;
  if (room > INT32_MAX) return nullptr;
  auto* block = static_cast<unsigned char*>(MemoryManager::Alloc(static_cast<size_t>(room), MX_TAG, false));
  if (block == nullptr) return nullptr;
  // compress2 reads the room from this and writes the compressed length back into it.
  uLongf written = static_cast<uLongf>(room);
  if (compress2(block, &written, m_pData + start, static_cast<uLong>(length), Z_DEFAULT_COMPRESSION) != Z_OK) {
    MemoryManager::Free(block);
    return nullptr;
  }
  *outLength = static_cast<int>(written);
  return block;
}

// Inflates the whole used part as one zlib stream into a new block that the caller frees.
unsigned char* IBuffer::Decompress(int* outLength) {
  *outLength = 0;
  if (m_pData == nullptr || m_UsedSize <= 0) return nullptr;
  z_stream stream{};
  stream.next_in = m_pData;
  stream.avail_in = static_cast<uInt>(m_UsedSize);
  const int init = inflateInit(&stream);
  if (init != Z_OK) {
    dbg_csol->Output("inflateInit failed with error:%d\n", init);
    return nullptr;
  }
  // The output grows linearly by its first size.
  const int64_t step = std::max<int64_t>(2 * static_cast<int64_t>(m_UsedSize), 8192);
  // For 3000 used bytes the step is 6000, so capacity goes 6000, 12000, 18000 and so on.
  int64_t capacity = step;
  auto* out = static_cast<unsigned char*>(MemoryManager::Alloc(static_cast<size_t>(capacity), MX_TAG, false));
  int result = out != nullptr ? Z_OK : Z_MEM_ERROR;
  while (result == Z_OK) {
    // Each pass resumes at total_out, so after a ReAlloc moves the block the stream continues in
    // the new memory.
    stream.next_out = out + stream.total_out;
    stream.avail_out = static_cast<uInt>(capacity - static_cast<int64_t>(stream.total_out));
    result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK) break;
    // inflate returned Z_OK with all the output space used, so the block grows by one step and the
    // loop calls inflate again.
    if (stream.avail_out == 0) {
      if (capacity + step > INT32_MAX) {
        result = Z_MEM_ERROR;  // the output would not fit a buffer's size
        break;
      }
      void* grown = MemoryManager::ReAlloc(out, static_cast<size_t>(capacity + step), MX_TAG, false);
      if (grown == nullptr) {
        result = Z_MEM_ERROR;
        break;
      }
      out = static_cast<unsigned char*>(grown);
      capacity += step;
    }
  }
  // Only Z_STREAM_END counts as success; any other code logs, ends the stream and frees the
  // output.
  if (result != Z_STREAM_END) {
    dbg_csol->Output("inflate failed with error:%d %s\n", result, stream.msg != nullptr ? stream.msg : "");
    inflateEnd(&stream);
    MemoryManager::Free(out);
    return nullptr;
  }
  *outLength = static_cast<int>(stream.total_out);
  inflateEnd(&stream);
  return out;
}
