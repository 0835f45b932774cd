// The stream form of a font on hostile bytes: the input, in a block of exactly its size, is read by
// CFontTW::LoadFromStream; a font it accepts must hold an image of exactly its declared size and is then
// measured and copied.
#include <cstdlib>
#include <cstring>

#include "core/memory_manager.h"
#include "core/stream.h"
#include "fuzz_target.h"
#include "resource/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  MemoryManager::Init();
  // An exact copy, so that any read past the input lands outside the block.
  auto* bytes = static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
  if (size > 0) std::memcpy(bytes, data, size);
  CStream stream(0);
  stream.LoadFromMemory(bytes, static_cast<long long>(size));
  stream.m_ReadOnly = true;
  CFontTW font;
  if (font.LoadFromStream(&stream)) {
    const int64_t image = static_cast<int64_t>(font.m_imageWidth) * font.m_imageHeight;
    if (font.m_alphaSize != image || (image > 0 && font.m_pAlpha == nullptr)) std::abort();
    const uint16_t line[] = {'A', 0x25AF, 300, 0};
    (void)font.TextWidth(line);
    CFontTW copy;
    copy.Assign(&font);
    if (copy.m_glyphCount != font.m_glyphCount) std::abort();
  }
  std::free(bytes);
  return 0;
}
