#pragma once
// Meteorax described as data: its five objects with their events and the code index each event runs, its
// four rooms, and the header that orders them. The compiled scripts' table (game/game_tables.cpp) serves code
// index i with script i and no names are compared, so the code order below is the contract between the two.
// Sprites, sounds, textures and the font are the content builder's: they come in as parameters.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "datafile/chunks.h"
#include "datafile/objects.h"
#include "datafile/options.h"
#include "datafile/rooms.h"
#include "datafile/sounds.h"
#include "datafile/sprites.h"
#include "datafile/writer.h"

namespace meteorax {

enum ObjectIndex : int32_t { kObjectShip, kObjectRock, kObjectLaser, kObjectDebris, kObjectGame, kObjectCount };

// Code indices: one compiled script each, in the table's order.
enum CodeIndex : int32_t {
  kCodeShipStep,
  kCodeShipCollisionRock,
  kCodeShipPreCreate,
  kCodeRockCreate,
  kCodeRockStep,
  kCodeRockPreCreate,
  kCodeLaserCreate,
  kCodeLaserCollisionRock,
  kCodeLaserOutsideRoom,
  kCodeLaserPreCreate,
  kCodeDebrisCreate,
  kCodeDebrisStep,
  kCodeDebrisPreCreate,
  kCodeGameCreate,
  kCodeGameAlarm0,
  kCodeGameAlarm1,
  kCodeGameStep,
  kCodeGameRoomStart,
  kCodeGameDraw,
  kCodeGamePreCreate,
  kCodeCount
};

// Rooms by index; room 0 comes first in the room order.
enum RoomIndex : int32_t { kRoomTitle, kRoomWin, kRoomLose, kRoomPlay, kRoomCount };

// Sounds by index (the scripts play them by these numbers).
enum SoundIndex : int32_t {
  kSoundPlayMusic,
  kSoundShipExplodes,
  kSoundLoseMusic,
  kSoundTitleMusic,
  kSoundWinMusic,
  kSoundLaser,
  kSoundRockHit,
  kSoundCount
};

// The rock sizes are sprites 1 (small), 2 (medium) and 3 (large): the scripts tell a rock's size by them.
constexpr int32_t kSpriteRockSmall = 1, kSpriteRockMedium = 2, kSpriteRockLarge = 3;

// The layer every room has and every script creates on.
inline constexpr char kInstancesLayer[] = "Instances";
// The id of the controller placed in room r: kFirstInstanceId + r.
constexpr int32_t kFirstInstanceId = 100001;

// The sprites the object definitions give (the rock's create script replaces its own at once).
struct ObjectSprites {
  int32_t ship = 0;
  int32_t rock = kSpriteRockLarge;
  int32_t laser = 4;
  int32_t debris = 5;
};

// The size, speed and colour every room shares.
struct RoomSettings {
  int32_t width = 768;
  int32_t height = 768;
  int32_t speed = 60;
  uint32_t colour = 0x000000;
};

// Objects 0-4 (no parents, not persistent, no physics) with their events: 0 create, 2 alarm, 3 step,
// 4 collision numbered by the other object, 7 other, 8 draw, 14 pre-create; one action each.
std::vector<std::optional<datafile::ObjectDesc>> GameObjects(const ObjectSprites& sprites = {});

// Rooms 0-3 (format 2), each with the layer "Instances" holding one non-persistent objectGame.
std::vector<std::optional<datafile::RoomDesc>> GameRooms(const RoomSettings& settings = {});

// The header of a compiled-only game: GEN8 version 15, generation 2, game speed 60, rooms 0-3 in order,
// window the room size, debugger port 6502, instance ids up to the last placed controller.
datafile::HeaderDesc GameHeader(const RoomSettings& settings = {});

// Everything a whole game file needs besides the description.
struct GameContent {
  ObjectSprites objectSprites;
  RoomSettings rooms;
  datafile::OptionsDesc options{.newAudio = true};
  std::vector<std::optional<datafile::SpriteDesc>> sprites;
  std::vector<datafile::PageEntry> pageEntries;  // sprite (and font) frames refer to these by position
  std::vector<datafile::TextureDesc> textures;
  std::vector<std::optional<datafile::SoundDesc>> sounds;
  std::vector<std::optional<std::vector<uint8_t>>> audio;  // AUDO entries
  // Writes the font chunk: called after the sprites, before the objects, with the page-entry pieces (filled
  // by the time the file is finished). None: no font chunk.
  std::function<void(datafile::Writer&, const std::vector<datafile::Handle>* pageEntries)> fonts;
  // Objects other than GameObjects(objectSprites), and checks other than the writer's defaults.
  std::optional<std::vector<std::optional<datafile::ObjectDesc>>> objects;
  datafile::FinishOptions finish;
};

// The whole game file: header, options, no extensions, sounds, sprites, fonts, objects, rooms, texture pages, textures and
// audio, in the order the loader reads them; no code, variable or function chunk. The code count is 20.
std::vector<uint8_t> WriteGameFile(const GameContent& content);

}  // namespace meteorax
