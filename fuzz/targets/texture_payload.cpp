// Texture page payloads: the header check of an encoded image ("RAW ", PVR, PNG) on exactly the input's
// bytes, then, for what it accepts, every pixel byte the header promises ("RAW ") or the PVRTC decode of the
// promised block grid into an image of the promised size.
#include <vector>

#include "fuzz_target.h"
#include "gfx/image_pvrtc.h"
#include "gfx/texture_payload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  ExactBytes exact(data, size);
  const TexturePayload payload = ReadTexturePayload(exact.data(), static_cast<uint32_t>(size));
  if (payload.kind == TexturePayloadKind::Raw) {
    const size_t bytes = static_cast<size_t>(payload.width) * payload.height * (payload.raw4444 ? 2 : 4);
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum = static_cast<uint8_t>(sum + exact.data()[payload.dataOffset + i]);
  } else if (payload.kind == TexturePayloadKind::Pvr) {
    std::vector<unsigned char> rgba(static_cast<size_t>(payload.width) * payload.height * 4);
    PVRTDecompressPVRTC(exact.data() + payload.dataOffset, payload.pvrBitsPerPixel == 2 ? 1 : 0, payload.width,
                        payload.height, rgba.data());
  }
  return 0;
}
