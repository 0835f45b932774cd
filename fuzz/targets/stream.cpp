// CStream reads on the input: a short program from the first bytes picks the reads (integers, reals,
// booleans, strings, raw blocks, sub-streams, compressed sub-streams, encrypted streams, bitmaps, seeks) done
// on a stream over the rest, either as raw bytes or as the hex text form.
#include <vector>

#include "core/memory_manager.h"
#include "core/stream.h"
#include "fuzz_target.h"
#include "gfx/bitmap.h"

namespace {

constexpr int kSteps = 12;

// A few reads of a stream that a read handed back.
void ReadNested(CStream* nested) {
  if (nested == nullptr) return;
  nested->ReadInteger();
  char* text = nested->ReadString();
  MemoryManager::Free(text);
  delete nested;
}

void Step(CStream& stream, int op) {
  switch (op) {
    case 0:
      stream.ReadInteger();
      stream.ReadInteger64();
      break;
    case 1:
      stream.ReadReal();
      stream.ReadBoolean();
      break;
    case 2: {
      char* text = stream.ReadString();
      MemoryManager::Free(text);
      break;
    }
    case 3: {
      // A raw block of a length read from the stream itself, capped as a caller's buffer would be.
      const int n = stream.ReadInteger() & 0xFFFF;
      std::vector<uint8_t> block(static_cast<size_t>(n));
      stream.Read(block.data(), n);
      break;
    }
    case 4:
      ReadNested(stream.ReadStream());
      break;
    case 5:
      ReadNested(stream.ReadCompressedStream());
      break;
    case 6:
      stream.SkipCompressedStream();
      break;
    case 7:
      delete stream.ReadBitmap();
      break;
    case 8:
      ReadNested(stream.ReadEncryptedStream());
      break;
    default:
      stream.Seek(stream.ReadInteger(), static_cast<short>(op - 9));
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (MemoryManager::Init(), INITIALIZE_Bitmap(), true);
  (void)started;
  FuzzQuietConsoles();
  FuzzInput input(data, size);
  const bool hexText = input.Byte() & 1;
  const std::vector<uint8_t> program = input.Bytes(kSteps);
  ExactBytes bytes(input.Rest());

  CStream stream(0);
  std::string text;
  if (hexText) {
    text.assign(bytes.data(), bytes.data() + bytes.size());
    stream.ConvertFromString(text.c_str());
    stream.SetPosition(0);
  } else {
    // Borrowed, as the loaders hand a stream their file image.
    stream.m_ReadOnly = true;
    stream.LoadFromMemory(bytes.data(), static_cast<long long>(bytes.size()));
  }
  for (uint8_t op : program) Step(stream, op % 12);
  return 0;
}
