/*
 * Builds the "SHDR" chunk. For each present shader it first adds the name, the eight source texts,
 * the attribute names and the blob pieces to the chunk, then a record piece whose offsets point
 * back at them, so those pieces are laid out before the record. GlslShader fills a ShaderDesc with
 * a fixed pass-through vertex shader and a caller-supplied fragment shader in source slots 2 and
 * 3.
 */
#include "datafile/shaders.h"

namespace datafile {

Handle WriteShaders(Writer& w, const std::vector<std::optional<ShaderDesc>>& shaders) {
  return WriteTableChunk(w, "SHDR", shaders, [&w](Handle chunk, const ShaderDesc& s) {
    const Handle name = w.Text(chunk, s.name);
    std::array<Handle, 8> sources{};
    // An absent source gets kNone, which the record writes as offset 0.
    for (size_t i = 0; i < sources.size(); ++i) sources[i] = s.sources[i] ? w.Text(chunk, *s.sources[i]) : kNone;
    std::vector<Handle> attributes;
    for (const std::string& a : s.attributes) attributes.push_back(w.Text(chunk, a));
    // Each present blob becomes its own piece of raw bytes; an absent one gives kNone.
    auto blob = [&w, chunk](const std::optional<std::vector<uint8_t>>& bytes) {
      if (!bytes) return kNone;
      const Handle piece = w.Piece(chunk);
      w.At(piece).Bytes(bytes->data(), bytes->size());
      return piece;
    };
    std::array<Handle, 4> blobs{};
    std::array<Handle, 2> extra{};
    for (size_t i = 0; i < 4; ++i) blobs[i] = blob(s.blobs[i]);
    for (size_t i = 0; i < 2; ++i) extra[i] = blob(s.extraBlobs[i]);

    const Handle record = w.Piece(chunk);
    auto r = w.At(record);
    // Bit 31 of the type word flags the extension fields, so it is cleared from the type first:
    // type 1 with an extension version gives 0x80000001, and without one gives 1.
    const uint32_t type = static_cast<uint32_t>(s.type) & 0x7FFFFFFFu;
    r.Offset(name).U32(s.extensionVersion ? type | 0x80000000u : type);
    for (Handle source : sources) r.Offset(source);
    r.U32(static_cast<uint32_t>(attributes.size()));
    for (Handle a : attributes) r.Offset(a);
    if (s.extensionVersion) {
      r.S32(*s.extensionVersion);
      for (size_t i = 0; i < 4; ++i) r.Offset(blobs[i]).U32(s.blobs[i] ? static_cast<uint32_t>(s.blobs[i]->size()) : 0);
      // Any extension version other than 1, including 0 and negative values, adds two more
      // offset/word pairs for the extra blobs.
      if (*s.extensionVersion != 1)
        for (size_t i = 0; i < 2; ++i) r.Offset(extra[i]).U32(0);
    }
    return record;
  });
}

ShaderDesc GlslShader(const std::string& name, const std::string& fragmentDeclarations,
                      const std::string& fragmentMain) {
  ShaderDesc s;
  s.name = name;
  s.sources[2] =
      "#version 120\n"
      "attribute vec3 in_Position;\n"
      "attribute vec4 in_Colour;\n"
      "attribute vec2 in_TextureCoord;\n"
      "uniform mat4 tw_Matrices[5];\n"
      "varying vec2 v_vTexcoord;\n"
      "varying vec4 v_vColour;\n"
      "void main() {\n"
      "  gl_Position = tw_Matrices[4] * vec4(in_Position, 1.0);\n"
      "  v_vColour = in_Colour;\n"
      "  v_vTexcoord = in_TextureCoord;\n"
      "}\n";
  // The fragment text is the fixed version line and varyings, then fragmentDeclarations, then a
  // main wrapping fragmentMain; both arguments are pasted in as given, with no newline added.
  s.sources[3] = "#version 120\n"
                 "varying vec2 v_vTexcoord;\n"
                 "varying vec4 v_vColour;\n" +
                 fragmentDeclarations + "void main() {\n" + fragmentMain + "}\n";
  s.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
  return s;
}

}  // namespace datafile
