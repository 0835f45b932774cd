#pragma once
// The page pool of operand-stack blocks: 32 KB pages cut from 1 MB chunks (31 pages each), never given back
// to the memory manager.
#include <cstdint>

class VMStackPages {
 public:
  static constexpr uint32_t kPageSize = 32768;
  static constexpr uint32_t kChunkArea = 1048576;
  static constexpr int kPagesPerChunk = 31;

  virtual void Init();
  // Every free page lies in a chunk; a stray one stops the program.
  virtual bool Check();
  virtual uint32_t GetSize() { return kPageSize; }
  // Gives a page back; false when it lies in no chunk.
  virtual bool Free(void* page);
  virtual ~VMStackPages() = default;

  // A free page, cutting a new chunk when none is left.
  uint8_t* Alloc();
  // Whether the block lies in the page area of a chunk.
  bool Owns(void const* page) const;

  uint8_t* m_chunks = nullptr;  // chain through each chunk's first 8 bytes
  uint8_t* m_freePages = nullptr;
  int32_t m_inUse = 0;
  int32_t m_free = 0;
  int32_t m_chunkCount = 0;
};

extern VMStackPages stackPages;
static_assert(VMStackPages::kPageSize == 32768 && VMStackPages::kChunkArea == 1048576 &&
              VMStackPages::kPagesPerChunk == 31);
