// The bundle's property-list reader: any bytes as a document, then every accessor on what was read.
#include "fuzz_target.h"
#include "host/property_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const std::vector<uint8_t> rest = input.Rest();
  const std::string document(rest.begin(), rest.end());
  PropertyList list;
  std::string error;
  list.Parse(document, &error);
  for (const char* key : {"CFBundleShortVersionString", "CFBundleIdentifier", "CFBundleDisplayName",
                          "CFBundleName", "QJMacSteamId", "QJMacUseRetina"}) {
    const char* text = list.String(key);
    if (text != nullptr && text[0] == '\x01') return 0;  // keeps the read from being optimised away
    list.Bool(key);
  }
  return 0;
}
