// Extension records in the stream form, written by the tests' stream writer: include files with and without
// functions and constants, one with every result kind, one without its mark; a function and a constant alone.
#include <initializer_list>
#include <tuple>

#include "resource/extension_stream.h"
#include "seeds.h"

namespace {

std::vector<uint8_t> Bytes(const CStream& s) {
  const auto* data = static_cast<const uint8_t*>(s.GetMemory());
  return std::vector<uint8_t>(data, data + s.GetPosition());
}

}  // namespace

void ExtensionStreamSeeds(SeedSink& out) {
  for (const auto& [functions, constants, result, mark] :
       {std::tuple{0, 0, 1, 700}, std::tuple{3, 2, 1, 700}, std::tuple{2, 0, 7, 700}, std::tuple{1, 1, 2, 699}}) {
    CStream* s = WriteExtensionFileStream(functions, constants, result, mark);
    out.Add(0, Bytes(*s));
    s->Free();
  }
  CStream function(0);
  WriteExtensionFunctionStream(&function, 4, 3);
  out.Add(1, Bytes(function));
  CStream constant(0);
  WriteExtensionConstantStream(&constant, 9);
  out.Add(2, Bytes(constant));
}
