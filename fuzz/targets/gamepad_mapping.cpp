// Controller mapping texts: a block through CreateFromFileAsString, every mapping it added written back with
// ToString and looked up by GUID, and the same bytes as one line through CreateFromString and ToString. The
// block is handed over as exactly its bytes, with no terminator after them.
#include "fuzz_target.h"
#include "input/gamepad_mapping.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  FuzzInput input(data, size);
  const std::vector<uint8_t> rest = input.Rest();
  ExactBytes block(rest);
  SGamepadMapping::CreateFromFileAsString(reinterpret_cast<const char*>(block.data()), static_cast<int>(block.size()));
  for (const SGamepadMapping* m = SGamepadMapping::s_pGPDatabaseEntries; m != nullptr; m = m->next) {
    delete[] m->ToString();
  }
  uint8_t guid[16] = {};
  if (!rest.empty()) std::memcpy(guid, rest.data(), rest.size() < 16 ? rest.size() : 16);
  SGamepadMapping::FindFromGUID(guid);

  const std::string line(rest.begin(), rest.end());
  if (SGamepadMapping* single = SGamepadMapping::CreateFromString(line.c_str())) {
    delete[] single->ToString();
    delete single;
  }
  SGamepadEntry entry;
  entry.FromString(line.c_str());
  SGamepadMapping::ClearDatabase();
  return 0;
}
