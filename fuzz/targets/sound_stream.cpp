// The legacy sound stream form (versions 600 and 800, the data zlib-compressed or as a sub-stream) read into
// a sound, which is then cleared.
#include "audio/legacy_sound.h"
#include "core/stream.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  ExactBytes exact(data, size);
  CStream stream(0);
  stream.m_ReadOnly = true;
  stream.LoadFromMemory(exact.data(), static_cast<long long>(size));
  {
    CSound sound;
    sound.LoadFromStream(&stream);
  }
  return 0;
}
