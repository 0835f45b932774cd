/*
 * Builds the EXTN chunk from the bottom up. For each package, the function records of every
 * include file are written before that include's record, and the include records before the
 * package record, so each handle exists before a record lists it. An empty text becomes kNone
 * instead of a text piece. An absent package, include or function becomes kNone in its table or
 * pointer list.
 */
#include "datafile/extensions.h"

namespace datafile {

namespace {

// An empty string is never written as an empty text piece; the record gets offset 0 instead.
Handle TextOrNone(Writer& w, Handle chunk, const std::string& text) {
  return text.empty() ? kNone : w.Text(chunk, text);
}

Handle WriteFunction(Writer& w, Handle chunk, const ExtensionFunctionDesc& f) {
  const Handle name = TextOrNone(w, chunk, f.name);
  const Handle external = TextOrNone(w, chunk, f.externalName);
  const Handle record = w.Piece(chunk);
  auto r = w.At(record);
  // The layout is name, id, kind, result kind and external name, then the argument count and one
  // int32 per argument. For example, argKinds {1, 2} appends 2, 1, 2.
  r.Offset(name).S32(f.id).S32(f.kind).S32(f.resultKind).Offset(external);
  r.S32(static_cast<int32_t>(f.argKinds.size()));
  for (const int32_t kind : f.argKinds) r.S32(kind);
  return record;
}

Handle WriteInclude(Writer& w, Handle chunk, const ExtensionFileDesc& file) {
  std::vector<Handle> functions;
  // Functions are written first, so their handles are ready for the include record's pointer list.
  for (const auto& f : file.functions) functions.push_back(f ? WriteFunction(w, chunk, *f) : kNone);
  const Handle name = TextOrNone(w, chunk, file.fileName);
  const Handle final = TextOrNone(w, chunk, file.finalFunction);
  const Handle init = TextOrNone(w, chunk, file.initFunction);
  const Handle record = w.Piece(chunk);
  w.At(record).Offset(name).Offset(final).Offset(init).S32(file.kind).Pointers(functions);
  return record;
}

}  // namespace

Handle WriteExtensions(Writer& w, const std::vector<std::optional<ExtensionPackageDesc>>& packages) {
  return WriteTableChunk(w, "EXTN", packages, [&w](Handle chunk, const ExtensionPackageDesc& p) {
    std::vector<Handle> includes;
    for (const auto& file : p.includes) includes.push_back(file ? WriteInclude(w, chunk, *file) : kNone);
    const Handle folder = TextOrNone(w, chunk, p.folder);
    const Handle name = TextOrNone(w, chunk, p.name);
    const Handle className = TextOrNone(w, chunk, p.className);
    const Handle record = w.Piece(chunk);
    w.At(record).Offset(folder).Offset(name).Offset(className).Pointers(includes);
    return record;
  });
}

}  // namespace datafile
