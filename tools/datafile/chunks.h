#pragma once
// Writers of the chunks the runner core reads: the header, strings, textures and texture pages, code with
// its variable and function references, the global and game-end script lists, and the debug-information
// file. Each returns the chunk's first piece.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datafile/writer.h"

namespace datafile {

struct HeaderDesc {
  char tag[5] = "GEN8";  // "GEN7" and "GENL" carry the same layout
  uint8_t debug = 0;
  uint8_t version = 15;
  std::string configName = "Default";
  std::string projectName;
  std::string displayName;  // version >= 10; empty: offset 0
  uint32_t maxInstanceId = 0;
  uint32_t maxTileId = 0;
  uint32_t gameId = 0;
  std::array<uint8_t, 16> guid{};
  int32_t generation = 2;  // version >= 8
  uint32_t width = 800, height = 480, flags = 0;
  uint64_t mask = ~0ULL;  // version >= 12
  uint32_t steamId = 0;   // version >= 13
  uint32_t port = 0;      // version >= 14
  std::vector<uint32_t> roomOrder;
  float gameSpeed = 60.0f;  // version >= 14
};
Handle WriteHeader(Writer& w, const HeaderDesc& header);

// "STRG": the texts, in order; their handles go to `texts` when given.
Handle WriteStrings(Writer& w, const std::vector<std::string>& strings, std::vector<Handle>* texts = nullptr);

struct TextureDesc {
  uint32_t flags = 0;
  uint32_t extra = 0;  // layer-model entries only
  std::vector<uint8_t> image;
};
// "TXTR": the layer-model form (flags, extra value, image) or the legacy form (flags, image).
Handle WriteTextures(Writer& w, const std::vector<TextureDesc>& textures, bool layerModel);

// "TPAG": 22-byte entries of eleven s16 fields (the texture index last); each entry's piece goes to `pieces`
// when given, for the records that point at it.
using PageEntry = std::array<int16_t, 11>;
Handle WriteTexturePages(Writer& w, const std::vector<PageEntry>& entries, std::vector<Handle>* pieces = nullptr);

// A referring place: the instruction at word `word` of code entry `code` (its operand is the next word).
struct Place {
  int code;
  int word;
};

struct CodeDesc {
  std::string name;
  std::vector<uint32_t> words;  // the bytecode
  int sharesWith = -1;          // newer form: an entry whose bytecode this one uses
  uint32_t entryOffset = 0;     // newer form: where this code starts inside the shared bytecode
  uint16_t locals = 0, argumentWord = 0;
};
// "CODE" and where each entry's bytecode was put (for the reference chains).
struct CodeChunk {
  Handle chunk = kNone;
  bool newer = true;
  std::vector<Handle> entries;
  std::vector<Handle> bytecode;  // newer form: the bytecode piece; older: the entry (bytecode at + 8)
};
CodeChunk WriteCode(Writer& w, const std::vector<CodeDesc>& code, bool newer);
// The absolute offset of a place once the file is laid out.
uint32_t PlaceOffset(const Layout& layout, const CodeChunk& code, Place place);

struct VariableDesc {
  std::string name;
  int32_t type = -1;  // newer form
  int32_t id = 0;     // newer form
  std::vector<Place> places;
};
struct VariableCounts {
  int32_t globals = 0, instances = 0, locals = 0;
};
// "VARI" in the newer form (counts, 20-byte entries) or the older one (12-byte entries). The names go into
// `textChunk` (normally "STRG"): the reader takes every whole entry of the body as a variable.
Handle WriteVariables(Writer& w, const VariableCounts& counts, const std::vector<VariableDesc>& variables,
                      const CodeChunk& code, bool newer, Handle textChunk);

struct FunctionDesc {
  std::string name;
  std::vector<Place> places;
};
// "FUNC" in the newer form (count, entries, then `localNames` as the local-variable-name block) or the older
// one (entries only). The names go into `textChunk` as for the variables.
Handle WriteFunctions(Writer& w, const std::vector<FunctionDesc>& functions, const CodeChunk& code, bool newer,
                      Handle textChunk, const std::vector<uint8_t>& localNames = {});

// "GLOB" or "GMEN": a count and code indices (checked against the writer's code count).
Handle WriteScriptList(Writer& w, const char (&tag)[5], const std::vector<int32_t>& codeIndices);

// A chunk holding the given bytes.
Handle WriteRaw(Writer& w, const char (&tag)[5], const std::vector<uint8_t>& body);

// The debug-information file: "DBGI" and "SCPT" tables (u32 words after a leading word) and "INST" names.
struct DebugFileDesc {
  std::vector<uint32_t> debugInfo;
  std::vector<uint32_t> debugScripts;
  std::vector<std::string> instanceNames;
};
std::vector<uint8_t> WriteDebugFile(const DebugFileDesc& debug);

}  // namespace datafile
