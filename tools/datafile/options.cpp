/*
 * Writes OPTN in one of two layouts, followed in both by the constant list, and writes LANG. The
 * older layout gives each flag its own 32-bit word, interleaved with the numeric settings. The
 * newer one starts with -1 and the layout number, then packs 28 flag positions into one 64-bit
 * word followed by the numeric settings. Texts are created as each field needs them and are
 * written into the chunk after its fields.
 */
#include "datafile/options.h"

namespace datafile {

namespace {

uint32_t Flag(bool on) { return on ? 1u : 0u; }

// The constant count and pairs; the texts are put after the chunk's fields.
void WriteConstants(Writer& w, Handle chunk, const std::vector<OptionConstantDesc>& constants) {
  // An absent name or value gives kNone.
  auto text = [&](const std::optional<std::string>& t) { return t ? w.Text(chunk, *t) : kNone; };
  // The count comes first, then one name/value offset pair per constant, in order.
  w.At(chunk).U32(static_cast<uint32_t>(constants.size()));
  for (const OptionConstantDesc& c : constants) {
    const Handle name = text(c.name);
    const Handle value = text(c.value);
    w.At(chunk).Offset(name).Offset(value);
  }
}

void WriteOlder(Writer& w, Handle chunk, const OptionsDesc& o) {
  PieceWriter p = w.At(chunk);
  p.U32(Flag(o.fullScreen)).U32(Flag(o.interpolate)).U32(Flag(o.newAudio)).U32(Flag(o.noBorder));
  p.U32(Flag(o.showCursor)).S32(o.scale).U32(Flag(o.sizeable)).U32(Flag(o.stayOnTop)).U32(o.windowColour);
  p.U32(Flag(o.changeResolution)).S32(o.colourDepth).S32(o.resolution).S32(o.frequency);
  p.U32(Flag(o.noButtons)).S32(o.vertexSync).U32(Flag(o.screenKey)).U32(Flag(o.helpKey)).U32(Flag(o.quitKey));
  p.U32(Flag(o.saveKey)).U32(Flag(o.screenshotKey)).U32(Flag(o.closeEscape)).S32(o.priority);
  p.U32(Flag(o.freeze)).U32(Flag(o.showProgress)).U32(0).U32(0).U32(o.loadingImageOffset);
  p.U32(Flag(o.loadTransparent)).S32(o.loadAlpha).U32(Flag(o.scaleProgress)).U32(0);
  p.U32(Flag(o.writeErrors)).U32(Flag(o.abortErrors)).U32(Flag(o.variableErrors));
  p.U32(Flag(o.creationEventOrder));
}

void WriteNewer(Writer& w, Handle chunk, const OptionsDesc& o) {
  // Bit i of the flag word is bits[i]: fullScreen is bit 0, showCursor bit 4, bit 19 is always 0
  // and fastCollisionCompatibility is bit 27. With the defaults the word is 0x57E10.
  const bool bits[] = {o.fullScreen,   o.interpolate,     o.newAudio,       o.noBorder,
                       o.showCursor,   o.sizeable,        o.stayOnTop,      o.changeResolution,
                       o.noButtons,    o.screenKey,       o.helpKey,        o.quitKey,
                       o.saveKey,      o.screenshotKey,   o.closeEscape,    o.freeze,
                       o.showProgress, o.loadTransparent, o.scaleProgress,  false,
                       o.writeErrors,  o.abortErrors,     o.variableErrors, o.creationEventOrder,
                       o.frontTouch,   o.rearTouch,       o.fastCollision,  o.fastCollisionCompatibility};
  uint64_t word = 0;
  // Each bool is widened to 64 bits before the shift, so positions above 31 do not overflow.
  for (size_t i = 0; i < std::size(bits); ++i) word |= uint64_t{bits[i]} << i;
  PieceWriter p = w.At(chunk);
  p.S32(-1).S32(o.layoutNumber).U64(word).S32(o.scale).U32(o.windowColour).S32(o.colourDepth);
  p.S32(o.resolution).S32(o.frequency).S32(o.vertexSync).S32(o.priority).U32(0).U32(0);
  p.U32(o.loadingImageOffset).S32(o.loadAlpha);
}

}  // namespace

Handle WriteOptions(Writer& w, const OptionsDesc& options) {
  const Handle chunk = w.Chunk("OPTN");
  // The newer field selects which layout is written; both end with the constants.
  if (options.newer)
    WriteNewer(w, chunk, options);
  else
    WriteOlder(w, chunk, options);
  WriteConstants(w, chunk, options.constants);
  return chunk;
}

Handle WriteLanguages(Writer& w, const std::vector<std::string>& ids,
                      const std::vector<LanguageDesc>& languages) {
  const Handle chunk = w.Chunk("LANG");
  PieceWriter p = w.At(chunk);
  // Header: a zero word, the language count and the id count. Then come the id text offsets, and
  // per language its name, region and texts in id order.
  p.U32(0).U32(static_cast<uint32_t>(languages.size())).U32(static_cast<uint32_t>(ids.size()));
  for (const std::string& id : ids) p.Offset(w.Text(chunk, id));
  for (const LanguageDesc& language : languages) {
    // Checked before the language's own offsets are written; with 3 ids, each language needs
    // exactly 3 texts.
    if (language.texts.size() != ids.size())
      throw WriterError("language " + language.name + " needs one text per string id");
    p.Offset(w.Text(chunk, language.name)).Offset(w.Text(chunk, language.region));
    for (const std::string& text : language.texts) p.Offset(w.Text(chunk, text));
  }
  return chunk;
}

}  // namespace datafile
