/*
 * Hands out 32 KB operand-stack pages from a pool that grows by whole chunks taken from the memory
 * manager. Chunks are chained through their 16-byte header, and free pages through their own first
 * 8 bytes, so no side tables are kept. Free and Check accept only pages that Owns places inside
 * some chunk's page area.
 */
#include "code/vm_stack_pages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/memory_manager.h"

VMStackPages stackPages;

namespace {
constexpr size_t kChainHeader = 16;
uint8_t* NextLink(uint8_t* block) {
  uint8_t* next;
  memcpy(&next, block, sizeof next);
  return next;
}
void SetLink(uint8_t* block, uint8_t* next) { memcpy(block, &next, sizeof next); }
}  // namespace

void VMStackPages::Init() {
  m_chunks = nullptr;
  m_freePages = nullptr;
  m_inUse = 0;
  m_free = 0;
  m_chunkCount = 0;
}

bool VMStackPages::Owns(void const* page) const {
  auto const* p = static_cast<uint8_t const*>(page);
  for (uint8_t* chunk = m_chunks; chunk != nullptr; chunk = NextLink(chunk))
    if (p >= chunk + kChainHeader && p < chunk + kChainHeader + kChunkArea) return true;
  return false;
}

uint8_t* VMStackPages::Alloc() {
  if (m_freePages == nullptr) {
    size_t bytes = kChunkArea + kPageSize + kChainHeader;
    auto* chunk = static_cast<uint8_t*>(MemoryManager::Alloc(bytes, MX_TAG, false));
    memset(chunk + kChainHeader, 0x78, bytes - kChainHeader);
    SetLink(chunk, m_chunks);
    m_chunks = chunk;
    ++m_chunkCount;
    // Rounds chunk + 16 + 32768 down to a 32 KB multiple, giving the first page boundary past the
    // header; the extra page in the allocation keeps all 31 pages inside the area Owns checks.
    auto first = reinterpret_cast<uintptr_t>(chunk + 0x8010) & ~static_cast<uintptr_t>(0x7FFF);
    // Pushed highest address first, so the lowest page is handed out first.
    for (int i = kPagesPerChunk - 1; i >= 0; --i) {
      auto* page = reinterpret_cast<uint8_t*>(first + static_cast<uintptr_t>(i) * kPageSize);
      SetLink(page, m_freePages);
      m_freePages = page;
      ++m_free;
    }
  }
  uint8_t* page = m_freePages;
  m_freePages = NextLink(page);
  --m_free;
  ++m_inUse;
  return page;
}

bool VMStackPages::Free(void* page) {
  if (!Owns(page)) return false;
  auto* p = static_cast<uint8_t*>(page);
  SetLink(p, m_freePages);
  m_freePages = p;
  ++m_free;
  --m_inUse;
  return true;
}

bool VMStackPages::Check() {
  for (uint8_t* page = m_freePages; page != nullptr; page = NextLink(page)) {
    if (!Owns(page)) {
      fprintf(stderr, "VMStackPages: a free page lies outside every chunk\n");
      MemoryManager::CheckMemory();
      abort();
    }
  }
  return true;
}
