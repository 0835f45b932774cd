/*
 * Writes a room's layer list into a chunk the caller supplies. For each layer, its name text is
 * written first, and for asset layers its tile and sprite lists too. Then comes a fixed header
 * record, extended in place with the data of the layer's kind. An absent name, tile list or sprite
 * list becomes kNone. WriteLayerList gathers the layer records into one pointer list, whose handle
 * the room record stores.
 */
#include "datafile/layers.h"

namespace datafile {

namespace {

Handle OptionalText(Writer& w, Handle chunk, const std::optional<std::string>& text) {
  return text ? w.Text(chunk, *text) : kNone;
}

// An absent list gives kNone, while an empty vector still gets a pointer list.
Handle TileList(Writer& w, Handle chunk, const std::optional<std::vector<LayerTileDesc>>& tiles) {
  if (!tiles) return kNone;
  std::vector<Handle> records;
  for (const LayerTileDesc& t : *tiles) {
    const Handle record = w.Piece(chunk);
    // Seven int32 fields, then 8 zero bytes, the two scales and the colour.
    w.At(record).S32(t.x).S32(t.y).S32(t.sprite).S32(t.left).S32(t.top).S32(t.width).S32(t.height);
    w.At(record).Zeros(8).F32(t.xscale).F32(t.yscale).U32(t.colour);
    records.push_back(record);
  }
  return w.PointerList(chunk, records);
}

Handle SpriteList(Writer& w, Handle chunk, const std::optional<std::vector<LayerSpriteDesc>>& sprites) {
  if (!sprites) return kNone;
  std::vector<Handle> records;
  for (const LayerSpriteDesc& s : *sprites) {
    const Handle name = OptionalText(w, chunk, s.name);
    const Handle record = w.Piece(chunk);
    w.At(record).Offset(name).S32(s.sprite).S32(s.x).S32(s.y).F32(s.xscale).F32(s.yscale).U32(s.colour);
    w.At(record).F32(s.imageSpeed).S32(s.speedType).F32(s.imageIndex).F32(s.angle);
    records.push_back(record);
  }
  return w.PointerList(chunk, records);
}

Handle LayerRecord(Writer& w, Handle chunk, const LayerDesc& l) {
  const Handle name = OptionalText(w, chunk, l.name);
  Handle tiles = kNone, sprites = kNone;
  // Only asset layers write their lists; tiles and sprites set on any other kind are ignored.
  if (l.kind == kLayerAssets) {
    tiles = TileList(w, chunk, l.tiles);
    sprites = SpriteList(w, chunk, l.sprites);
  }
  const Handle record = w.Piece(chunk);
  auto r = w.At(record);
  // This is the common header: name, id, kind, depth, the four offset and speed floats, then
  // visible (nine words).
  r.Offset(name).S32(l.id).S32(l.kind).S32(l.depth).F32(l.xoffset).F32(l.yoffset).F32(l.hspeed).F32(l.vspeed);
  r.S32(l.visible);
  switch (l.kind) {
    case kLayerBackground: {
      const LayerBackgroundDesc& b = l.background;
      r.S32(b.visible)
          .S32(b.foreground)
          .S32(b.sprite)
          .S32(b.htiled)
          .S32(b.vtiled)
          .S32(b.stretch)
          .U32(b.colour);
      r.F32(b.imageIndex).F32(b.imageSpeed).S32(b.speedType);
      break;
    }
    case kLayerInstances:
      r.U32(static_cast<uint32_t>(l.instances.size()));
      for (int32_t id : l.instances) r.S32(id);
      break;
    case kLayerAssets:
      r.Offset(tiles).Offset(sprites);
      break;
    case kLayerTilemap:
      // A 3 x 2 map needs exactly 6 cells. Negative sizes are rejected before the size_t casts, so
      // they cannot wrap.
      if (l.width < 0 || l.height < 0 ||
          l.cells.size() != static_cast<size_t>(l.width) * static_cast<size_t>(l.height))
        throw WriterError("tile map layer: the cells must number width x height");
      r.S32(l.tileset).S32(l.width).S32(l.height);
      for (uint32_t cell : l.cells) r.U32(cell);
      break;
    // Other kinds get only the common header.
    default:
      break;
  }
  return record;
}

}  // namespace

Handle WriteLayerList(Writer& w, Handle chunk, const std::vector<LayerDesc>& layers) {
  std::vector<Handle> records;
  for (const LayerDesc& layer : layers) records.push_back(LayerRecord(w, chunk, layer));
  return w.PointerList(chunk, records);
}

}  // namespace datafile
