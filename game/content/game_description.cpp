/*
 * Builds the game file from fixed tables and writes it. Object turns a list of (event type,
 * number, code index) triples into an ObjectDesc with one slot per event type, and GameObjects
 * lists the five objects in ObjectIndex order. GameRooms and GameHeader build four identical rooms
 * and the header from one RoomSettings. WriteGameFile writes every chunk through a single Writer
 * in a fixed order, takes the art, audio and optional font writer from GameContent, and returns
 * Finish's bytes. The header is built once, and its version and generation are passed on to the
 * sprite, object and room writers.
 */
#include "content/game_description.h"

#include <initializer_list>
#include <utility>

#include "datafile/layers.h"

namespace meteorax {

namespace {

// Event slots per object. Object indexes the slot vector by type, so every type used below, up to
// pre-create (14), must be less than this.
constexpr int kEventTypes = 15;
enum EventType { kCreate = 0, kAlarm = 2, kStep = 3, kCollision = 4, kOther = 7, kDraw = 8, kPreCreate = 14 };
// Numbers within the 'other' event type: the laser uses outside room and the controller uses room
// start.
constexpr int kOtherOutsideRoom = 0, kOtherRoomStart = 4;

// One handler is an event type, its number within that type and the code index it runs. For a
// collision the number is the other object's index; for an alarm it is the alarm number.
struct Handler {
  int type;
  int32_t number;
  int32_t code;
};

datafile::ObjectDesc Object(const char* name, int32_t sprite, std::initializer_list<Handler> handlers) {
  datafile::ObjectDesc o;
  o.name = name;
  o.sprite = sprite;
  o.events.resize(kEventTypes);
  // Each handler appends one event holding one action. Handlers of the same type keep their list
  // order, so objectGame's alarm 0 comes before alarm 1.
  for (const Handler& h : handlers) o.events[h.type].push_back(datafile::EventDesc{h.number, {h.code}});
  return o;
}

}  // namespace

// Positions in this list are the object indices, so the collision number kObjectRock (1) refers to
// the second entry.
std::vector<std::optional<datafile::ObjectDesc>> GameObjects(const ObjectSprites& sprites) {
  return {
      Object("objectShip", sprites.ship,
             {{kStep, 0, kCodeShipStep}, {kCollision, kObjectRock, kCodeShipCollisionRock},
              {kPreCreate, 0, kCodeShipPreCreate}}),
      Object("objectRock", sprites.rock,
             {{kCreate, 0, kCodeRockCreate}, {kStep, 0, kCodeRockStep}, {kPreCreate, 0, kCodeRockPreCreate}}),
      Object("objectLaser", sprites.laser,
             {{kCreate, 0, kCodeLaserCreate}, {kCollision, kObjectRock, kCodeLaserCollisionRock},
              {kOther, kOtherOutsideRoom, kCodeLaserOutsideRoom}, {kPreCreate, 0, kCodeLaserPreCreate}}),
      Object("objectDebris", sprites.debris,
             {{kCreate, 0, kCodeDebrisCreate}, {kStep, 0, kCodeDebrisStep}, {kPreCreate, 0, kCodeDebrisPreCreate}}),
      Object("objectGame", -1,
             {{kCreate, 0, kCodeGameCreate}, {kAlarm, 0, kCodeGameAlarm0}, {kAlarm, 1, kCodeGameAlarm1},
              {kStep, 0, kCodeGameStep}, {kOther, kOtherRoomStart, kCodeGameRoomStart}, {kDraw, 0, kCodeGameDraw},
              {kPreCreate, 0, kCodeGamePreCreate}}),
  };
}

std::vector<std::optional<datafile::RoomDesc>> GameRooms(const RoomSettings& settings) {
  // The names are in RoomIndex order, so room r built here is RoomIndex r.
  static const char* const kNames[kRoomCount] = {"roomTitle", "roomWin", "roomLose", "roomPlay"};
  std::vector<std::optional<datafile::RoomDesc>> rooms;
  for (int32_t r = 0; r < kRoomCount; ++r) {
    datafile::RoomDesc room;
    room.name = kNames[r];
    room.width = settings.width;
    room.height = settings.height;
    room.speed = settings.speed;
    room.colour = settings.colour;
    room.format = 2;
    // Room r's single controller gets id 100001 + r: 100001 for the title room up to 100004 for
    // the play room.
    const int32_t id = kFirstInstanceId + r;
    datafile::RoomInstanceDesc controller;
    controller.object = kObjectGame;
    controller.id = id;
    room.instances = {controller};
    // The lambda captures id by value, so each room's Instances layer lists that room's own
    // controller rather than the loop's last id.
    room.layers = [id](datafile::Writer& w, datafile::Handle chunk) {
      datafile::LayerDesc layer;
      layer.name = kInstancesLayer;
      layer.id = 1;
      layer.kind = datafile::kLayerInstances;
      layer.instances = {id};
      return datafile::WriteLayerList(w, chunk, {layer});
    };
    rooms.push_back(std::move(room));
  }
  return rooms;
}

datafile::HeaderDesc GameHeader(const RoomSettings& settings) {
  datafile::HeaderDesc header;
  header.version = 15;
  header.generation = 2;
  header.gameSpeed = 60.0f;
  header.projectName = "Meteorax";
  header.displayName = "Meteorax";
  header.width = static_cast<uint32_t>(settings.width);
  header.height = static_cast<uint32_t>(settings.height);
  header.port = 6502;
  // 100001 + 4 - 1 = 100004, the id of the last room's controller.
  header.maxInstanceId = kFirstInstanceId + kRoomCount - 1;
  for (uint32_t r = 0; r < kRoomCount; ++r) header.roomOrder.push_back(r);
  return header;
}

std::vector<uint8_t> WriteGameFile(const GameContent& content) {
  datafile::Writer w;
  const datafile::HeaderDesc header = GameHeader(content.rooms);
  datafile::WriteHeader(w, header);
  w.SetCodeCount(kCodeCount);
  datafile::WriteOptions(w, content.options);
  datafile::WriteRaw(w, "EXTN", {0, 0, 0, 0});  // no extensions
  datafile::WriteSounds(w, content.sounds);
  // The sprites and the font refer to page entries written later in the file.
  std::vector<datafile::Handle> pages;
  // The same pages vector goes to the sprites, the font writer and WriteTexturePages, so all three
  // work on one list of page handles. The vector lives until Finish runs.
  datafile::WriteSprites(w, content.sprites, header.generation > 1, &pages);
  if (content.fonts) content.fonts(w, &pages);
  // A caller-supplied object list replaces GameObjects entirely, and objectSprites then goes
  // unused.
  datafile::WriteObjects(w, content.objects ? *content.objects : GameObjects(content.objectSprites), header.version);
  datafile::WriteRooms(w, GameRooms(content.rooms), header.version);
  datafile::WriteTexturePages(w, content.pageEntries, &pages);
  datafile::WriteTextures(w, content.textures, true);
  datafile::WriteAudio(w, content.audio);
  return w.Finish(content.finish);
}

}  // namespace meteorax
