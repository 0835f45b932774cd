#pragma once
// Fixed-size pools of the memory manager. Each pool hands out equal blocks, aligned to their own size, from
// pages it takes from the system; free blocks are kept on an intrusive list and carry no header. Every page
// is aligned to 128 KiB and entered in one page map from 128 KiB stretches of the address space to their
// pool, so the pool that owns a pointer is found with two loads, without a lock. None of the other routines
// lock: the memory manager calls them under its mutex.
#include <cstddef>
#include <cstdint>

class CBucketBase {
 public:
  constexpr CBucketBase(uint32_t blockSize, uint32_t pageSize) : m_blockSize(blockSize), m_pageSize(pageSize) {}

  // Empties the pool (its pages stay listed in the page table).
  virtual void Init();
  // Walks the free list: true when every free block lies inside one of this pool's pages.
  virtual bool Check();
  // The block size, which is also a block's usable capacity.
  virtual uint32_t GetSize();
  // Returns a block to the free list.
  virtual void Free(void* p);

  // Pops a free block, adding a page when the list is empty; null when no page can be had. With `clear`
  // the whole block is zeroed.
  void* Alloc(bool clear);

  int64_t UsedCount() const { return m_used; }
  int64_t FreeCount() const { return m_free; }

 private:
  bool AddPage();

  uint32_t m_blockSize;
  uint32_t m_pageSize;
  void* m_freeList = nullptr;
  int64_t m_used = 0;
  int64_t m_free = 0;
};

template <uint32_t BlockSize, uint32_t PageSize, bool Aligned>
class CBucket : public CBucketBase {
  static_assert(BlockSize >= sizeof(void*) && PageSize % BlockSize == 0, "a page holds whole blocks");
  static_assert(!Aligned || (BlockSize & (BlockSize - 1)) == 0, "aligned blocks need a power-of-two size");

 public:
  constexpr CBucket() : CBucketBase(BlockSize, PageSize) {}
};

// The pool whose page holds p, or null. Safe without the memory manager's lock: the map only ever gains
// entries, each written before the page's blocks can be handed out.
CBucketBase* Bucket_FindOwner(const void* p);

// Free-list links live in the first word of free (poisoned) blocks: read and written with checking off.
void* Bucket_ReadLink(void* block);
void Bucket_WriteLink(void* block, void* next);
