// RomDisk: entry lookup in the built-in image blob.
#include "gfx/rom_disk.h"

#include <cstdint>

#include "gfx/little_endian.h"
const unsigned char* RomDisk::ms_pRomDiskBase = nullptr;
int RomDisk::ms_nRomDiskSize = 0;

namespace {

int Count() { return RomDisk::ms_pRomDiskBase != nullptr ? GetLE32Signed(RomDisk::ms_pRomDiskBase) : 0; }

}  // namespace

void RomDisk::Init(const unsigned char* blob) {
  ms_pRomDiskBase = blob;
  ms_nRomDiskSize = 0;
  for (int i = 0; i < Count(); ++i) ms_nRomDiskSize += Size(i);
}

const unsigned char* RomDisk::Load(int i) {
  if (i < 0 || i >= Count()) return nullptr;
  return ms_pRomDiskBase + GetLE32Signed(ms_pRomDiskBase + 8 + 8 * i);
}

int RomDisk::Size(int i) {
  if (i < 0 || i >= Count()) return 0;
  return GetLE32Signed(ms_pRomDiskBase + 4 + 8 * i);
}

bool RomDisk::MemoryInRomDisk(const void* address) {
  const auto* p = static_cast<const unsigned char*>(address);
  return ms_pRomDiskBase != nullptr && p >= ms_pRomDiskBase && p < ms_pRomDiskBase + ms_nRomDiskSize;
}
