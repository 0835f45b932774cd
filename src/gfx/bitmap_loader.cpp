// BitmapLoader: one frame of 32-bit pixels handed out as bitmap objects.
#include "gfx/bitmap_loader.h"

#include <cstring>

#include "core/memory_manager.h"
#include "gfx/bitmap.h"

IBitmapLoader::~IBitmapLoader() = default;

// Loaders are placed in memory-manager blocks, and delete returns them there.
void* IBitmapLoader::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void IBitmapLoader::operator delete(void* p) { MemoryManager::Free(p); }

IBitmapLoader* IBitmapLoader::Create(const void* pixels, int width, int height) {
  return new BitmapLoader(pixels, width, height);
}
IBitmapLoader* IBitmapLoader::Create(const char* path) { return new BitmapLoader(path); }
IBitmapLoader* IBitmapLoader::Create(const void* data, int length) { return new BitmapLoader(data, length); }

BitmapLoader::BitmapLoader(const void* pixels, int width, int height) {
  if (pixels == nullptr || width <= 0 || height <= 0) return;
  // NewDIB32 makes the owned copy and reports its size into m_BlockSize. With bad arguments the
  // loader keeps zero frames.
  m_pDIB = NewDIB32(pixels, width, height, &m_BlockSize);
  m_Width = width;
  m_Height = height;
  m_FrameCount = 1;
}

// These constructors leave m_FrameCount at 0, so Create(frame) returns null for every frame.
BitmapLoader::BitmapLoader(const char*) {}
BitmapLoader::BitmapLoader(const void*, int) {}

BitmapLoader::~BitmapLoader() { MemoryManager::Free(m_pDIB); }

IBitmap* BitmapLoader::Create(int frame) {
  if (frame < 0 || frame >= m_FrameCount) return nullptr;
  // Each bitmap gets its own copy of the frame, so the destructor's free of m_pDIB does not touch
  // any bitmap's block.
  auto* block = static_cast<unsigned char*>(MemoryManager::Alloc(static_cast<size_t>(m_BlockSize), MX_TAG, false));
  std::memcpy(block, m_pDIB, static_cast<size_t>(m_BlockSize));
  auto* bitmap = new TBitmap();
  bitmap->Adopt(block, m_BlockSize, 7, m_Width, m_Height);
  return bitmap;
}
