// The bitmap made by IBitmap::Create: it consumes the stream it loads from; decoding the image comes with the
// resource tables.
#include "resource/bitmap.h"

#include "core/memory_manager.h"
#include "core/stream.h"

namespace {

class TBitmap final : public IBitmap {
 public:
  bool LoadFromStream(CStream* stream) override {
    if (stream == nullptr) return false;
    stream->Seek(0, 2);
    return true;
  }
};

}  // namespace

void* IBitmap::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void IBitmap::operator delete(void* p) { MemoryManager::Free(p); }

IBitmap* IBitmap::Create() { return new TBitmap(); }
