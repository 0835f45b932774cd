/*
 * Writes ROOM. The background, view, instance and tile records of each room are written as pointer
 * lists, and the layer list comes from the room's callback. The room's texts are also created
 * before the record that points at them. Records writes each item through a field-writing lambda
 * supplied by the caller. The room's and instances' code indices are registered with UseCodeIndex.
 * The record's tail depends on both the data-file version and the room format.
 */
#include "datafile/rooms.h"

namespace datafile {

namespace {

constexpr int kVersionPhysics = 6;
constexpr int kFormatLayers = 2;

template <typename T, typename F>
Handle Records(Writer& w, Handle chunk, const std::vector<T>& items, F write) {
  std::vector<Handle> records;
  for (const T& item : items) {
    const Handle record = w.Piece(chunk);
    auto r = w.At(record);
    write(r, item);
    records.push_back(record);
  }
  return w.PointerList(chunk, records);
}

Handle WriteRecord(Writer& w, Handle chunk, const RoomDesc& room, int version) {
  const Handle backgrounds = Records(w, chunk, room.backgrounds, [](PieceWriter& r, const RoomBackgroundDesc& b) {
    r.S32(b.visible).S32(b.foreground).S32(b.index).S32(b.x).S32(b.y).S32(b.htiled).S32(b.vtiled);
    r.S32(b.hspeed).S32(b.vspeed).S32(b.stretch);
  });
  const Handle views = Records(w, chunk, room.views, [](PieceWriter& r, const RoomViewDesc& v) {
    r.S32(v.visible).S32(v.xview).S32(v.yview).S32(v.wview).S32(v.hview);
    r.S32(v.xport).S32(v.yport).S32(v.wport).S32(v.hport);
    r.S32(v.hborder).S32(v.vborder).S32(v.hspeed).S32(v.vspeed).S32(v.object);
  });
  const Handle instances = Records(w, chunk, room.instances, [&w](PieceWriter& r, const RoomInstanceDesc& i) {
    r.S32(i.x).S32(i.y).S32(i.object).S32(i.id).S32(i.code).F32(i.xscale).F32(i.yscale).F32(i.imageSpeed);
    r.S32(i.imageIndex).U32(i.colour).F32(i.angle).S32(i.preCode);
    // Both code and preCode are registered, including the default -1.
    w.UseCodeIndex(i.code);
    w.UseCodeIndex(i.preCode);
  });
  const Handle tiles = Records(w, chunk, room.tiles, [](PieceWriter& r, const RoomTileDesc& t) {
    r.S32(t.x).S32(t.y).S32(t.background).S32(t.left).S32(t.top).S32(t.width).S32(t.height).S32(t.depth);
    r.S32(t.id).F32(t.xscale).F32(t.yscale).U32(t.colour);
  });
  // The callback runs only from format 2 on and only when it is set; otherwise the layers handle
  // is kNone.
  const Handle layers = room.format >= kFormatLayers && room.layers ? room.layers(w, chunk) : kNone;
  const Handle name = w.Text(chunk, room.name);
  const Handle caption = room.caption.empty() ? kNone : w.Text(chunk, room.caption);
  w.UseCodeIndex(room.code);

  const Handle record = w.Piece(chunk);
  auto r = w.At(record);
  r.Offset(name).Offset(caption).S32(room.width).S32(room.height).S32(room.speed).S32(room.persistent);
  r.U32(room.colour).S32(room.showColour).S32(room.code);
  // The flags are cut to 16 bits and the format fills the upper half: flags 1 with format 2 give
  // 0x00020001.
  r.U32((room.flags & 0xFFFF) | (uint32_t{room.format} << 16));
  r.Offset(backgrounds).Offset(views).Offset(instances).Offset(tiles);
  // The physics fields appear from data-file version 6, or whenever the room has layers. So a
  // format-2 room in an older file still carries them before the layer offset.
  if (version >= kVersionPhysics || room.format >= kFormatLayers) {
    // The block is physics, 16 zero bytes, the two gravity components, then pixels-to-metres.
    r.S32(room.physics).Zeros(16).F32(room.gravityX).F32(room.gravityY).F32(room.pixelsToMetres);
  }
  if (room.format >= kFormatLayers) r.Offset(layers);
  return record;
}

}  // namespace

Handle WriteRooms(Writer& w, const std::vector<std::optional<RoomDesc>>& rooms, int version) {
  return WriteTableChunk(w, "ROOM", rooms,
                         [&](Handle chunk, const RoomDesc& room) { return WriteRecord(w, chunk, room, version); });
}

}  // namespace datafile
