#pragma once
// Writer of the shaders chunk "SHDR": a table of shader records by index (absent entries give offset 0).
// A record is its name, its type word, four vertex/fragment source pairs (the second is the GLSL 1.20 pair
// the runner compiles), the vertex attribute names and, with an extension version, precompiled blobs.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafile/writer.h"

namespace datafile {

struct ShaderDesc {
  std::string name;
  int32_t type = 1;  // written without bit 31; the extension sets it
  // Vertex and fragment source of each language, in file order (none: offset 0).
  std::array<std::optional<std::string>, 8> sources{};
  std::vector<std::string> attributes{};
  // None: no extension. 1: four blobs; other values above 0 also two further blobs.
  std::optional<int32_t> extensionVersion{};
  std::array<std::optional<std::vector<uint8_t>>, 4> blobs{};
  std::array<std::optional<std::vector<uint8_t>>, 2> extraBlobs{};
};

Handle WriteShaders(Writer& w, const std::vector<std::optional<ShaderDesc>>& shaders);

// A complete GLSL 1.20 pair for a data file: the vertex shader passes the in_* attributes through
// tw_Matrices' world-view-projection; the fragment shader's body is `fragmentMain` (it may read v_vColour
// and v_vTexcoord and declare uniforms in `fragmentDeclarations`).
ShaderDesc GlslShader(const std::string& name, const std::string& fragmentDeclarations,
                      const std::string& fragmentMain);

}  // namespace datafile
