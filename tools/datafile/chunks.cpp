/*
 * Builds the chunks of a data file through a Writer. Each function reserves a chunk or piece
 * handle, appends bytes through w.At, and hands any field that needs a final position to
 * AfterPlacement, whose callback receives the Layout once every offset is known. WriteCode returns
 * a CodeChunk recording where each entry's bytecode lives. WriteVariables and WriteFunctions need
 * that CodeChunk, so code must be written before them, and PlaceOffset turns a Place into an
 * absolute offset inside their callbacks. WriteDebugFile builds a separate file with its own
 * Writer.
 */
#include "datafile/chunks.h"

#include <cstring>

namespace datafile {

namespace {

// The header's fixed offsets and the room order's position by format version.
int RoomOrderOffset(int version) {
  // The return value is both the size of the fixed block and where the room count starts. For
  // example, version 11 gives a 112-byte fixed block, then the count.
  if (version <= 7) return 44;
  if (version <= 9) return 100;
  switch (version) {
    case 10: return 104;
    case 11: return 112;
    case 12: return 120;
    case 13: return 124;
    default: return 128;
  }
}

// Writes little-endian, so 0x01020304 becomes 04 03 02 01 at at..at+3; the caller keeps at+4
// within the vector.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Writes the chain of `places` for one entry: the first place goes to the entry's field at `firstAt`, each
// place's operand gets the distance to the next one in its low `bits` bits (all 32 for functions).
void WriteChain(Writer& w, const CodeChunk& code, std::vector<Place> places, Handle entry, uint32_t firstAt,
                int bits) {
  // With no places, the entry's first-place field keeps the zero the callers wrote.
  if (places.empty()) return;
  // Captures by value because the callback runs after this function returns.
  w.AfterPlacement([=](Layout& layout) {
    std::vector<uint32_t> at;
    for (const Place& p : places) at.push_back(PlaceOffset(layout, code, p));
    // The entry's field holds the absolute offset of the first place; each operand then links to
    // the next.
    layout.PutU32(layout.OffsetOf(entry) + firstAt, at[0]);
    for (size_t i = 0; i < at.size(); ++i) {
      // The last place gets 0, ending the chain. With at = {100, 140}, operand 104 gets 40 and
      // operand 144 gets 0.
      const int64_t distance = i + 1 < at.size() ? int64_t{at[i + 1]} - int64_t{at[i]} : 0;
      const uint32_t operand = at[i] + 4;
      uint32_t word = distance & 0xFFFFFFFFu;
      if (bits < 32) {
        // The distance is signed: with 28 bits the limit is 2^27, so it must lie in [-134217728,
        // 134217727].
        const int64_t limit = int64_t{1} << (bits - 1);
        if (distance < -limit || distance >= limit) throw WriterError("reference distance does not fit its bits");
        const uint32_t mask = (1u << bits) - 1;
        // Only the low bits are replaced; the operand's upper bits, for example those above mask
        // 0x1FFFFFFF for 29 bits, are kept.
        word = (layout.GetU32(operand) & ~mask) | (static_cast<uint32_t>(distance) & mask);
      }
      layout.PutU32(operand, word);
    }
  });
}

}  // namespace

Handle WriteHeader(Writer& w, const HeaderDesc& h) {
  const Handle chunk = w.Chunk(h.tag);
  const int v = h.version;
  const int rooms = RoomOrderOffset(v);
  // Zero-filled, so fields a version lacks, and the text slots patched later, stay 0.
  std::vector<uint8_t> fixed(static_cast<size_t>(rooms), 0);
  fixed[0] = h.debug;
  fixed[1] = h.version;
  Put32(fixed, 12, h.maxInstanceId);
  Put32(fixed, 16, h.maxTileId);
  Put32(fixed, 20, h.gameId);
  // The 16 guid bytes fill offsets 24 to 39.
  memcpy(fixed.data() + 24, h.guid.data(), 16);
  if (v >= 8) {
    Put32(fixed, 44, static_cast<uint32_t>(h.generation));
    Put32(fixed, 60, h.width);
    Put32(fixed, 64, h.height);
    Put32(fixed, 68, h.flags);
  }
  if (v >= 12) {
    Put32(fixed, 112, static_cast<uint32_t>(h.mask));
    Put32(fixed, 116, static_cast<uint32_t>(h.mask >> 32));
  }
  if (v >= 13) Put32(fixed, 120, h.steamId);
  if (v >= 14) Put32(fixed, 124, h.port);
  auto body = w.At(chunk);
  body.Bytes(fixed.data(), fixed.size());
  // The texts follow the header's own fields inside its chunk.
  const Handle config = h.configName.empty() ? kNone : w.Text(chunk, h.configName);
  const Handle project = h.projectName.empty() ? kNone : w.Text(chunk, h.projectName);
  const Handle display = v >= 10 && !h.displayName.empty() ? w.Text(chunk, h.displayName) : kNone;
  // The room count lands exactly at RoomOrderOffset(v), because the fixed block has that length.
  body.U32(static_cast<uint32_t>(h.roomOrder.size()));
  for (uint32_t room : h.roomOrder) body.U32(room);
  // Version 14 and later add 40 zero bytes, then the game speed as a float.
  if (v >= 14) body.Zeros(40).F32(h.gameSpeed);
  // The text offsets are known only after layout, so slots +8, +40 and (from version 10) +100 are
  // patched here.
  w.AfterPlacement([=](Layout& layout) {
    const uint32_t at = layout.OffsetOf(chunk);
    layout.PutU32(at + 8, layout.OffsetOf(config));
    layout.PutU32(at + 40, layout.OffsetOf(project));
    if (v >= 10) layout.PutU32(at + 100, layout.OffsetOf(display));
  });
  return chunk;
}

// The texts are pushed in table order, so texts[i] belongs to strings[i].
Handle WriteStrings(Writer& w, const std::vector<std::string>& strings, std::vector<Handle>* texts) {
  const Handle chunk = w.Chunk("STRG");
  auto body = w.At(chunk);
  body.U32(static_cast<uint32_t>(strings.size()));
  for (const std::string& s : strings) {
    const Handle text = w.Text(chunk, s);
    body.Offset(text);
    if (texts != nullptr) texts->push_back(text);
  }
  return chunk;
}

// The first loop reserves every entry piece and writes the offset table before any image piece is
// made. Each entry is flags, then extra in the layer model, then the image offset: 12 or 8 bytes.
Handle WriteTextures(Writer& w, const std::vector<TextureDesc>& textures, bool layerModel) {
  const Handle chunk = w.Chunk("TXTR");
  auto table = w.At(chunk);
  table.U32(static_cast<uint32_t>(textures.size()));
  std::vector<Handle> entries;
  for (size_t i = 0; i < textures.size(); ++i) {
    entries.push_back(w.Piece(chunk));
    table.Offset(entries.back());
  }
  for (size_t i = 0; i < textures.size(); ++i) {
    const Handle image = w.Piece(chunk);
    w.At(image).Bytes(textures[i].image.data(), textures[i].image.size());
    auto entry = w.At(entries[i]);
    entry.U32(textures[i].flags);
    if (layerModel) entry.U32(textures[i].extra);
    entry.Offset(image);
  }
  return chunk;
}

Handle WriteTexturePages(Writer& w, const std::vector<PageEntry>& entries, std::vector<Handle>* pieces) {
  const Handle chunk = w.Chunk("TPAG");
  auto table = w.At(chunk);
  table.U32(static_cast<uint32_t>(entries.size()));
  for (const PageEntry& e : entries) {
    const Handle piece = w.Piece(chunk);
    // Eleven s16 fields make each piece 22 bytes.
    for (int16_t field : e) w.At(piece).S16(field);
    table.Offset(piece);
    if (pieces != nullptr) pieces->push_back(piece);
  }
  return chunk;
}

CodeChunk WriteCode(Writer& w, const std::vector<CodeDesc>& code, bool newer) {
  CodeChunk result;
  result.newer = newer;
  result.chunk = w.Chunk("CODE");
  auto table = w.At(result.chunk);
  table.U32(static_cast<uint32_t>(code.size()));
  std::vector<Handle> names;
  for (size_t i = 0; i < code.size(); ++i) {
    result.entries.push_back(w.Piece(result.chunk));
    table.Offset(result.entries.back());
  }
  for (const CodeDesc& c : code) names.push_back(w.Text(result.chunk, c.name));
  for (size_t i = 0; i < code.size(); ++i) {
    const CodeDesc& c = code[i];
    auto entry = w.At(result.entries[i]);
    // The length field counts bytes, four per word.
    entry.Offset(names[i]).U32(static_cast<uint32_t>(4 * c.words.size()));
    if (!newer) {
      // In the older form the words follow the name offset and the length. The entry itself
      // therefore serves as the bytecode handle, and PlaceOffset adds 8.
      for (uint32_t word : c.words) entry.U32(word);
      result.bytecode.push_back(result.entries[i]);
      continue;
    }
    // Newer entry layout: name at 0, length at 4, locals at 8, argument word at 10, the patched
    // position at 12, and at 16 the start within shared bytecode (0 when not shared).
    entry.U16(c.locals).U16(c.argumentWord).U32(0).U32(c.sharesWith >= 0 ? c.entryOffset : 0);
    Handle bytecode = kNone;
    // A sharing entry gets no piece of its own, so its bytecode stays kNone and PlaceOffset
    // rejects places naming it.
    if (c.sharesWith < 0) {
      bytecode = w.Piece(result.chunk);
      for (uint32_t word : c.words) w.At(bytecode).U32(word);
    }
    result.bytecode.push_back(bytecode);
  }
  if (newer) {
    // Entry + 12 holds the bytecode's position relative to that field.
    for (size_t i = 0; i < code.size(); ++i) {
      const int shares = code[i].sharesWith;
      if (shares >= static_cast<int>(code.size())) throw WriterError("code shares an unknown entry");
      const Handle entry = result.entries[i];
      const Handle target = shares >= 0 ? result.bytecode[static_cast<size_t>(shares)] : result.bytecode[i];
      w.AfterPlacement([entry, target](Layout& layout) {
        const uint32_t field = layout.OffsetOf(entry) + 12;
        // The value is relative to the field. For an entry at 200 the field is at 212, so bytecode
        // at 500 stores 288.
        layout.PutU32(field, layout.OffsetOf(target) - field);
      });
    }
  }
  return result;
}

uint32_t PlaceOffset(const Layout& layout, const CodeChunk& code, Place place) {
  if (place.code < 0 || static_cast<size_t>(place.code) >= code.bytecode.size() ||
      code.bytecode[static_cast<size_t>(place.code)] == kNone)
    throw WriterError("a reference place names no bytecode");
  // For an older entry at 300, word 3 gives 300 + 8 + 12 = 320.
  return layout.OffsetOf(code.bytecode[static_cast<size_t>(place.code)]) + (code.newer ? 0 : 8) +
         4 * static_cast<uint32_t>(place.word);
}

Handle WriteVariables(Writer& w, const VariableCounts& counts, const std::vector<VariableDesc>& variables,
                      const CodeChunk& code, bool newer, Handle textChunk) {
  const Handle chunk = w.Chunk("VARI");
  auto body = w.At(chunk);
  // The newer form starts with three counts, 12 bytes.
  if (newer) body.S32(counts.globals).S32(counts.instances).S32(counts.locals);
  for (const VariableDesc& v : variables) {
    const Handle name = w.Text(textChunk, v.name);
    // This is the entry's position within the chunk body; WriteChain adds it to the chunk's
    // offset.
    const uint32_t entryAt = body.Size();
    body.Offset(name);
    if (newer) body.S32(v.type).S32(v.id);
    body.S32(static_cast<int32_t>(v.places.size())).S32(0);
    // A newer entry is name, type, id, count and first place, with the first place at +16 and
    // 28-bit links. An older entry is name, count and first place, with the first place at +8 and
    // 29-bit links.
    WriteChain(w, code, v.places, chunk, entryAt + (newer ? 16 : 8), newer ? 28 : 29);
  }
  return chunk;
}

Handle WriteFunctions(Writer& w, const std::vector<FunctionDesc>& functions, const CodeChunk& code, bool newer,
                      Handle textChunk, const std::vector<uint8_t>& localNames) {
  const Handle chunk = w.Chunk("FUNC");
  auto body = w.At(chunk);
  if (newer) body.U32(static_cast<uint32_t>(functions.size()));
  for (const FunctionDesc& f : functions) {
    const Handle name = w.Text(textChunk, f.name);
    const uint32_t entryAt = body.Size();
    body.Offset(name).S32(static_cast<int32_t>(f.places.size())).S32(0);
    // Function entries are 12 bytes: name, count and first place at +8, with full 32-bit links.
    WriteChain(w, code, f.places, chunk, entryAt + 8, 32);
  }
  if (newer) body.Bytes(localNames.data(), localNames.size());
  return chunk;
}

Handle WriteScriptList(Writer& w, const char (&tag)[5], const std::vector<int32_t>& codeIndices) {
  const Handle chunk = w.Chunk(tag);
  auto body = w.At(chunk);
  body.U32(static_cast<uint32_t>(codeIndices.size()));
  for (int32_t index : codeIndices) {
    body.S32(index);
    // Every listed index is also reported to the writer through UseCodeIndex.
    w.UseCodeIndex(index);
  }
  return chunk;
}

Handle WriteRaw(Writer& w, const char (&tag)[5], const std::vector<uint8_t>& body) {
  const Handle chunk = w.Chunk(tag);
  w.At(chunk).Bytes(body.data(), body.size());
  return chunk;
}

std::vector<uint8_t> WriteDebugFile(const DebugFileDesc& debug) {
  Writer w;
  // Each table is a u32 count followed by the words.
  auto table = [&](const char (&tag)[5], const std::vector<uint32_t>& words) {
    const Handle chunk = w.Chunk(tag);
    w.At(chunk).U32(static_cast<uint32_t>(words.size()));
    for (uint32_t word : words) w.At(chunk).U32(word);
  };
  table("DBGI", debug.debugInfo);
  const Handle inst = w.Chunk("INST");
  w.At(inst).U32(static_cast<uint32_t>(debug.instanceNames.size()));
  // Each instance name's text is placed inside the INST chunk itself.
  for (const std::string& name : debug.instanceNames) w.At(inst).Offset(w.Text(inst, name));
  table("SCPT", debug.debugScripts);
  FinishOptions options;
  // Order checking is turned off when this file is finished.
  options.enforceOrder = false;
  return w.Finish(options);
}

}  // namespace datafile
