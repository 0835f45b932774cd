// Game data files made with the data-file writer: every header version's field set, both forms of code,
// variables, functions and textures, texture pages, script lists, options in both layouts, languages, sounds
// with and without audio groups, the other chunk tags with empty tables, and whole games (objects with every
// event kind, parents and collision events, scripts, global code and rooms of instances and layers, all
// running real bytecode) for the preparation after the load.
#include <cstring>
#include <initializer_list>
#include <utility>

#include "bytecode/assembler.h"

#include "datafile/atlas.h"
#include "datafile/backgrounds.h"
#include "datafile/chunks.h"
#include "datafile/extensions.h"
#include "datafile/layers.h"
#include "datafile/objects.h"
#include "datafile/options.h"
#include "datafile/paths.h"
#include "datafile/rooms.h"
#include "datafile/shaders.h"
#include "datafile/sounds.h"
#include "datafile/fonts.h"
#include "datafile/sprites.h"
#include "runner/load/header.h"
#include "seeds.h"

using namespace datafile;

namespace {

// A file of every chunk the runner core reads, in the form of the header version (the newer code, variable
// and function forms from version 15).
std::vector<uint8_t> CoreFile(int version, bool texturesLayered) {
  const bool newer = version >= 15;
  Writer w;
  HeaderDesc h;
  h.version = static_cast<uint8_t>(version);
  h.projectName = "Seed";
  h.displayName = "Seed game";
  h.roomOrder = {0, 1};
  WriteHeader(w, h);
  const Handle strings = WriteStrings(w, {"one", "two", "three"});
  WriteTexturePages(w, {{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0}, {4, 4, 4, 4, 1, 1, 4, 4, 8, 8, 0}});
  WriteTextures(w, {{0, 0, {0x89, 'P', 'N', 'G'}}, {1, 2, {1, 2, 3, 4, 5, 6}}}, texturesLayered);
  w.SetCodeCount(2);
  const CodeChunk code = WriteCode(
      w,
      {{"code0", {0x41020000, 0, 0x42020000, 0, 0x43020000, 0}}, {"code1", {0x41020000, 0, 0x41020000, 0}}},
      newer);
  WriteVariables(w, {1, 2, 0}, {{"score", -1, 0, {{0, 0}, {0, 2}}}, {"lives", 0, 1, {{1, 0}}}}, code, newer,
                 strings);
  WriteFunctions(w, {{"ds_list_create", {{0, 4}}}, {"ds_map_create", {{1, 2}}}}, code, newer, strings);
  WriteScriptList(w, "GLOB", {0, 1});
  WriteScriptList(w, "GMEN", {-1});
  return w.Finish();
}

// Sounds of every kind with their audio entries, an absent asset and an absent audio entry.
void SoundSeeds(SeedSink& out) {
  Writer w;
  WriteHeader(w, HeaderDesc{});
  WriteOptions(w, OptionsDesc{.newAudio = true});
  SoundDesc wave{"snd_wave", 101, ".wav", "wave.wav", 0, 0.5f, 0.0f, 0, 0};
  SoundDesc stream{"snd_stream", 100, ".ogg", "music.ogg", 0, 1.0f, 0.0f, 0, 1};
  SoundDesc ogg{"snd_ogg", 102, ".ogg", "", 0, 1.0f, 0.0f, 1, 1};
  SoundDesc decoded{"snd_decoded", 103, ".ogg", "", 0, 1.0f, 0.0f, 0, 3};
  WriteSounds(w, {wave, std::nullopt, stream, ogg, decoded});
  const std::vector<uint8_t> riff = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  WriteAudio(w, {riff, std::vector<uint8_t>{'O', 'g', 'g', 'S'}, std::nullopt});
  out.Add(w.Finish());

  // The same sounds divided into audio groups: the group-0 sounds in the file, the others in group files.
  Writer grouped;
  WriteHeader(grouped, HeaderDesc{});
  WriteOptions(grouped, OptionsDesc{.newAudio = true});
  stream.group = 2;
  WriteSounds(grouped, {wave, std::nullopt, stream, ogg, decoded});
  WriteAudioGroups(grouped, {"audiogroup_default", "music", "voices"});
  WriteAudio(grouped, {riff, std::nullopt, std::nullopt, std::vector<uint8_t>{'O', 'g', 'g', 'S'}});
  out.Add(grouped.Finish());

  // Legacy sounds (the options leave the audio system off): normal, background, music by name, multimedia,
  // one not preloading, an absent entry and an audio index past the table.
  Writer legacy;
  WriteHeader(legacy, HeaderDesc{});
  WriteOptions(legacy, OptionsDesc{.newAudio = false});
  WriteSounds(legacy, {SoundDesc{"snd_shot", 0, ".wav", "shot.wav", 1, 0.5f, -0.5f, 1, 0},
                       SoundDesc{"snd_bg", 1, ".wav", "bg.wav", 0, 1.0f, 0.0f, 1, 1}, std::nullopt,
                       SoundDesc{"snd_theme", 1, ".mp3", "theme.mp3", 0, 1.0f, 0.0f, 1, 2},
                       SoundDesc{"snd_cd", 3, ".mid", "song.mid", 0, 1.0f, 0.0f, 0, 0},
                       SoundDesc{"snd_far", 2, ".wav", "far.wav", 0, 1.0f, 0.0f, 1, 9}});
  WriteAudio(legacy, {riff, riff, std::nullopt});
  out.Add(legacy.Finish());
}

// One layer of each kind the reader builds, and one it leaves empty.
std::vector<LayerDesc> EveryLayerKind() {
  LayerDesc background{.name = "Sky", .id = 1, .kind = kLayerBackground, .depth = 1000};
  background.background.sprite = 0;
  LayerDesc instances{.name = "Instances", .id = 2, .kind = kLayerInstances};
  instances.instances = {100001, 100002};
  LayerDesc assets{.name = "Assets", .id = 3, .kind = kLayerAssets, .depth = 100};
  assets.tiles = std::vector<LayerTileDesc>{LayerTileDesc{.width = 16, .height = 16}};
  assets.sprites = std::vector<LayerSpriteDesc>{LayerSpriteDesc{.name = "rock", .sprite = 0}};
  LayerDesc map{.name = "Ground", .id = 4, .kind = kLayerTilemap, .depth = 200};
  map.tileset = 0;
  map.width = 2;
  map.height = 2;
  map.cells = {1, 0, 0x10000002u, 3};
  LayerDesc other{.id = 5, .kind = 9};
  return {background, instances, assets, map, other};
}

// A file of rooms: an empty slot, a room with every list, one with none, in the layout of `version` (the
// physics fields from 6 on) and the generation given (cameras for the views in the layer model).
std::vector<uint8_t> RoomFile(int version, int generation) {
  Writer w;
  HeaderDesc h;
  h.version = static_cast<uint8_t>(version);
  h.generation = generation;
  h.roomOrder = {2, 0};
  WriteHeader(w, h);
  w.SetCodeCount(1);
  WriteCode(w, {{"code0", {0x41020000, 0}}}, version >= 15);
  RoomDesc full;
  full.name = "full";
  full.caption = "Full";
  full.code = 0;
  full.flags = 0x7;
  full.backgrounds = {RoomBackgroundDesc{}, RoomBackgroundDesc{.index = 1, .stretch = 1}};
  full.views = {RoomViewDesc{}, RoomViewDesc{.xview = 10, .wview = 320, .hview = 240}};
  full.instances = {RoomInstanceDesc{.x = 5, .y = 6, .object = 0, .id = 100001, .code = 0},
                    RoomInstanceDesc{.object = -1, .id = 100002, .colour = 0x80FF0000}};
  full.tiles = {RoomTileDesc{.depth = 10, .id = 10000001}, RoomTileDesc{.depth = 20, .id = 10000002}};
  full.physics = 1;
  full.gravityY = 9.8f;
  RoomDesc empty;
  empty.name = "empty";
  // In the layer model the full room carries a layer of every kind (room format 2).
  if (generation >= 2) {
    full.format = 2;
    full.layers = [](Writer& lw, Handle chunk) { return WriteLayerList(lw, chunk, EveryLayerKind()); };
  }
  WriteRooms(w, {full, std::nullopt, empty}, version);
  return w.Finish();
}

// The options chunk in both layouts, with the special constants, the game version, absent texts and an
// ignored layout number, then languages.
void OptionSeeds(SeedSink& out) {
  const std::vector<OptionConstantDesc> constants = {
      {"@@SleepMargin", "25"},   {"@@DrawColour", "0xFF00FF00"}, {"VersionMajor", "3"},
      {"VersionMinor", "1"},     {"opt_speed", "2.5"},           {std::nullopt, "1"},
      {"opt_none", std::nullopt}};
  for (int layout : {0, 2, 3}) {
    Writer w;
    WriteHeader(w, HeaderDesc{});
    OptionsDesc options{
        .newer = layout != 0, .layoutNumber = layout, .newAudio = true, .windowColour = 0x123456};
    options.fullScreen = options.frontTouch = options.fastCollision = true;
    options.loadingImageOffset = 16;
    options.constants = constants;
    WriteOptions(w, options);
    WriteLanguages(
        w, {"hello", "bye"},
        {{"en", "US", {"Hello", "Bye"}}, {"en", "", {"Hi", "Bye"}}, {"fr", "FR", {"Bonjour", "Salut"}}});
    out.Add(w.Finish());
  }
}

// An atlas of two pages with embedded images and texture groups, whole and with a count, a list count and
// an offset pushed past the end of the file.
void AtlasSeeds(SeedSink& out) {
  std::vector<AtlasImage> images;
  for (int i = 0; i < 3; ++i) {
    AtlasImage image{12, 10, std::vector<uint8_t>(12 * 10 * 4, 0)};
    for (int p = 4 * (i + 5); p < 12 * 10 * 4; p += 4) image.rgba[p + 3] = 255;
    images.push_back(image);
  }
  Writer w;
  WriteHeader(w, HeaderDesc{});
  const AtlasChunks atlas = WriteAtlas(w, PackAtlas(images, {16, 1}), true);
  WriteTextureGroups(w, {{"Default", {0, 1}, {0}, {}, {0}, {}}, {"Other", {1}}});
  WriteEmbeddedImages(w, {{"ring", atlas.entries[0]}, {"star", atlas.entries[2]}});
  std::vector<uint8_t> file = w.Finish();
  out.Add(file);
  // Body offsets of the two chunks: the head pieces sit right after each chunk's tag and size.
  uint32_t tginBody = 0, embiBody = 0;
  for (size_t at = 8; at + 8 <= file.size();) {
    uint32_t size;
    std::memcpy(&size, &file[at + 4], 4);
    if (std::memcmp(&file[at], "TGIN", 4) == 0) tginBody = static_cast<uint32_t>(at + 8);
    if (std::memcmp(&file[at], "EMBI", 4) == 0) embiBody = static_cast<uint32_t>(at + 8);
    at += 8 + size;
  }
  auto damaged = [&](uint32_t at, uint32_t value) {
    std::vector<uint8_t> copy = file;
    std::memcpy(&copy[at], &value, 4);
    out.Add(copy);
  };
  const auto past = static_cast<uint32_t>(file.size());
  uint32_t group, pages;
  std::memcpy(&group, &file[tginBody + 8], 4);
  std::memcpy(&pages, &file[group + 4], 4);
  damaged(embiBody + 4, 0x20000000u);  // image count
  damaged(embiBody + 12, past);        // entry offset
  damaged(tginBody + 4, 0x20000000u);  // group count
  damaged(tginBody + 8, past - 4);     // group record
  damaged(pages, 0x30000000u);         // page list count
}

// The body offset of the chunk `tag` of a finished file (0 when there is none).
uint32_t ChunkBody(const std::vector<uint8_t>& file, const char* tag) {
  for (size_t at = 8; at + 8 <= file.size();) {
    uint32_t size;
    std::memcpy(&size, &file[at + 4], 4);
    if (std::memcmp(&file[at], tag, 4) == 0) return static_cast<uint32_t>(at + 8);
    at += 8 + size;
  }
  return 0;
}

// One copy of the file per patch, each with the word at its offset replaced.
void AddPatched(SeedSink& out, const std::vector<uint8_t>& file,
                std::initializer_list<std::pair<uint32_t, uint32_t>> patches) {
  for (const auto& [at, value] : patches) {
    std::vector<uint8_t> copy = file;
    std::memcpy(&copy[at], &value, 4);
    out.Add(copy);
  }
}

// Sprites in both record forms and generations, with frame lists, packed masks and a skeleton record, and
// copies with a frame count, an entry offset and a mask count pushed past the chunk.
void SpriteSeeds(SeedSink& out) {
  for (const bool newer : {false, true}) {
    Writer w;
    HeaderDesc h;
    h.generation = newer ? 2 : 1;
    WriteHeader(w, h);
    std::vector<Handle> entries;
    SpriteDesc plain{.name = "spr_plain", .width = 9, .height = 2, .right = 8, .bottom = 1, .collisionKind = 1};
    plain.frames = {0, -1, 1};
    plain.masks = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    SpriteDesc extended = plain;
    extended.name = "spr_extended";
    extended.extended = true;
    extended.masks = {{1, 2, 3, 4}};
    SpriteDesc skeleton{.name = "spr_skeleton", .extended = true, .kind = 2, .body = {2, 0, 0, 0}};
    WriteSprites(w, {plain, std::nullopt, extended, skeleton}, newer, &entries);
    WriteTexturePages(w, {{0, 0, 9, 2, 0, 0, 9, 2, 9, 2, 0}, {0, 2, 9, 2, 0, 0, 9, 2, 9, 2, 0}}, &entries);
    std::vector<uint8_t> file = w.Finish();
    out.Add(file);
    const uint32_t sprtBody = ChunkBody(file, "SPRT");
    uint32_t record;
    std::memcpy(&record, &file[sprtBody + 4], 4);
    const uint32_t list = record + 60;
    AddPatched(out, file, {{record + 56, 0x20000000u},
                           {list, static_cast<uint32_t>(file.size())},
                           {list + 12, 0x7FFFFFFFu}});
  }
}

// Backgrounds of both generations, with a tile set (version 2, ids after the record), one without tile-set
// data (version 1) and an empty slot, and copies with a damaged tile count, frames per tile and entry offset.
void BackgroundSeeds(SeedSink& out) {
  for (const bool newer : {false, true}) {
    Writer w;
    HeaderDesc h;
    h.generation = newer ? 2 : 1;
    WriteHeader(w, h);
    std::vector<Handle> entries;
    BackgroundDesc sky{.name = "bg_sky", .smooth = true, .entry = 0, .tilesetVersion = 1};
    BackgroundDesc tiles{.name = "ts_seed", .transparent = true, .entry = 1, .tilesetVersion = 2, .tileWidth = 4,
                         .tileHeight = 2, .borderX = 1, .borderY = 1, .columns = 2, .framesPerTile = 2,
                         .tileCount = 2, .frameTime = 100000};
    tiles.tileIds = {0, 0, 1, 2};
    WriteBackgrounds(w, {sky, std::nullopt, tiles}, newer, &entries);
    WriteTexturePages(w, {{0, 0, 9, 2, 0, 0, 9, 2, 9, 2, 0}, {0, 2, 12, 8, 0, 0, 12, 8, 12, 8, 0}}, &entries);
    std::vector<uint8_t> file = w.Finish();
    out.Add(file);
    if (!newer) continue;
    const uint32_t bgndBody = ChunkBody(file, "BGND");
    uint32_t record;
    std::memcpy(&record, &file[bgndBody + 12], 4);
    AddPatched(out, file, {{record + 48, 0x20000000u},
                           {record + 44, 0xFFFFFFFFu},
                           {record + 16, static_cast<uint32_t>(file.size() - 8)}});
  }
}

// Fonts in both record forms (versions 16 and 17) with a glyph list, an empty glyph and a page entry, and
// copies with the glyph count, a glyph offset and the entry offset pushed past the file.
void FontSeeds(SeedSink& out) {
  for (const int version : {16, 17}) {
    Writer w;
    HeaderDesc h;
    h.version = static_cast<uint8_t>(version);
    WriteHeader(w, h);
    std::vector<Handle> entries;
    FontDesc font{.name = "fnt_seed", .fontName = "Seed", .size = 12, .bold = true, .charset = 1, .antialias = 2,
                  .pageEntry = 0};
    font.glyphs = {FontGlyphDesc{32, 0, 0, 4, 8, 5, 0}, std::nullopt, FontGlyphDesc{65, 4, 0, 6, 9, 7, 1}};
    WriteFonts(w, {font, std::nullopt}, version, &entries);
    WriteTexturePages(w, {{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, 0}}, &entries);
    std::vector<uint8_t> file = w.Finish();
    out.Add(file);
    const uint32_t fontBody = ChunkBody(file, "FONT");
    uint32_t record;
    std::memcpy(&record, &file[fontBody + 4], 4);
    const uint32_t count = record + (version > 16 ? 44 : 40);
    AddPatched(out, file, {{count, 0x20000000u},
                           {count + 4, static_cast<uint32_t>(file.size() - 4)},
                           {record + 28, static_cast<uint32_t>(file.size())}});
  }
}

// Paths (straight, smooth, closed, a nameless one, an empty slot, a precision the file alone can give) and
// time lines with moments that run code, carry no event or have no actions.
void PathSeeds(SeedSink& out) {
  Writer w;
  WriteHeader(w, HeaderDesc{});
  w.SetCodeCount(1);
  WriteCode(w, {{"code0", {0x41020000, 0}}}, true);
  WritePaths(w, {PathDesc{"pth_line", 0, 0, 4, {{0, 0, 100}, {64, 0, 50}}}, std::nullopt,
                 PathDesc{"pth_smooth", 1, 1, 12, {{0, 0, 100}, {40, 0, 100}, {40, 40, 100}, {0, 40, 0}}},
                 PathDesc{std::nullopt, 1, 0, -1, {{5, 5, 100}}}});
  WriteTimeLines(w, {TimeLineDesc{"tl_wave", {{0, std::vector<int32_t>{0}}, {10, std::nullopt}, {30, std::vector<int32_t>{}}}},
                     std::nullopt, TimeLineDesc{std::nullopt, {}}});
  out.Add(w.Finish());
}

// The words of an assembled program, and the word index each instruction named by `mark` starts at.
struct Program {
  mxbc::Assembler a;
  std::vector<int> marks;
  void Mark() { marks.push_back(a.Size() / 4); }
  std::vector<uint32_t> Words() {
    const std::vector<uint8_t> bytes = a.Bytes();
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
  }
};

// A whole game: global code, objects (one with a handler of every event kind, a child and a grandchild with
// collision events between them, an absent slot), scripts, and a room of instances with creation code and a
// layer of every kind. The code counts, loops, calls built-ins and scripts and reads other instances.
// `collector`: the header asks for the script object model; `parentCycle`: an object is its own ancestor.
std::vector<uint8_t> GameFile(bool collector, bool parentCycle) {
  using mxbc::kArgument;
  using mxbc::kGlobal;
  using mxbc::kOther;
  using mxbc::kSelf;
  using mxbc::Ref;
  using mxbc::UserId;
  Writer w;
  HeaderDesc h;
  h.projectName = "Game";
  h.displayName = "Whole game";
  h.roomOrder = {0};
  h.maxInstanceId = 100010;
  if (collector) h.flags = HEADER_FLAG_COLLECTOR;
  WriteHeader(w, h);
  const Handle strings = WriteStrings(w, {"score", "speed", "hello"});

  std::vector<Place> scoreAt, speedAt, listAt, mapAt;
  Program init;  // code 0: global.score = 1
  init.a.push_i32(1);
  init.Mark();
  init.a.pop_var(kGlobal, Ref(UserId(0)), eVMT_Int32);
  Program create;  // code 1: for (speed = 0; speed < 3; speed += 1) {}
  create.a.push_i32(0);
  create.Mark();
  create.a.pop_var(kSelf, Ref(UserId(1)), eVMT_Int32);
  mxbc::Label loop = create.a.label(), done = create.a.label();
  create.a.bind(loop);
  create.Mark();
  create.a.push_var(kSelf, Ref(UserId(1)));
  create.a.push_i32(3);
  create.a.raw(mxbc::Assembler::Word(eVMO_Set, eVMT_Int32, eVMT_Variable, 1u << 8, false));
  create.a.branch_false(done);
  create.Mark();
  create.a.push_var(kSelf, Ref(UserId(1)));
  create.a.push_i32(1);
  create.a.raw(mxbc::Assembler::Word(eVMO_Add, eVMT_Int32, eVMT_Variable, 0, false));
  create.Mark();
  create.a.pop_var(kSelf, Ref(UserId(1)));
  create.a.branch(loop);
  create.a.bind(done);
  Program step;  // code 2: a list made and dropped, a string pushed
  step.Mark();
  step.a.call(0, 0);
  step.a.pop_null(eVMT_Variable);
  step.a.push_str(2);
  step.a.pop_null(eVMT_String);
  Program collision;  // code 3: speed = other.speed
  collision.Mark();
  collision.a.push_var(kOther, Ref(UserId(1)));
  collision.Mark();
  collision.a.pop_var(kSelf, Ref(UserId(1)));
  Program script;  // code 4: return argument0 * 2
  script.a.push_var(kArgument, Ref(0));
  script.a.push_i32(2);
  script.a.raw(mxbc::Assembler::Word(eVMO_Mul, eVMT_Int32, eVMT_Variable, 0, false));
  script.a.ret(eVMT_Variable);
  Program creation;  // code 5: a map made, a double dropped
  creation.Mark();
  creation.a.call(0, 0);
  creation.a.pop_null(eVMT_Variable);
  creation.a.push_f64(2.5);
  creation.a.pop_null(eVMT_Double);
  Program other;  // code 6: a short value dropped
  other.a.push_imm(5);
  other.a.pop_null(eVMT_Int32);

  scoreAt = {{0, init.marks[0]}};
  speedAt = {{1, create.marks[0]}, {1, create.marks[1]}, {1, create.marks[2]}, {1, create.marks[3]},
             {3, collision.marks[0]}, {3, collision.marks[1]}};
  listAt = {{2, step.marks[0]}};
  mapAt = {{5, creation.marks[0]}};
  w.SetCodeCount(7);
  const CodeChunk code = WriteCode(w,
                                   {{"scr_init", init.Words()},
                                    {"obj_event_ship_Create_0", create.Words()},
                                    {"obj_event_ship_Step_0", step.Words()},
                                    {"obj_event_rock_Collision_1", collision.Words()},
                                    {"scr_scr_double", script.Words(), -1, 0, 0, 1},
                                    {"room_creation", creation.Words()},
                                    {"obj_event_ship_Other", other.Words()}},
                                   true);
  WriteVariables(w, {1, 1, 0}, {{"score", -5, 0, scoreAt}, {"speed", -1, 0, speedAt}}, code, true, strings);
  WriteFunctions(w, {{"ds_list_create", listAt}, {"ds_map_create", mapAt}}, code, true, strings);

  // Every event kind the loader reads, the collision ones naming another object.
  ObjectDesc ship{.name = "obj_ship", .depth = -10};
  ship.events.resize(15);
  for (int type = 0; type < 15; ++type) ship.events[type] = {EventDesc{0, {6}}};
  ship.events[0] = {EventDesc{0, {1}}};
  ship.events[3] = {EventDesc{0, {2}}, EventDesc{1, {2}}, EventDesc{2, {6}}};
  ship.events[4] = {EventDesc{1, {3}}, EventDesc{2, {3}}};
  ship.events[5] = {EventDesc{32, {6}}};
  ship.events[7] = {EventDesc{10, {6}}, EventDesc{4, {6}}};
  ship.events[8] = {EventDesc{0, {6}}, EventDesc{64, {6}}};
  ObjectDesc rock{.name = "obj_rock", .solid = 1, .parent = 0};
  rock.events.resize(5);
  rock.events[4] = {EventDesc{0, {3}}, EventDesc{1, {3}}};
  ObjectDesc pebble{.name = "obj_pebble", .parent = parentCycle ? 3 : 1, .physics = 1, .shape = 2};
  pebble.points = {{0, 0}, {4, 0}, {4, 4}};
  pebble.events.resize(1);
  pebble.events[0] = {EventDesc{0, {1}}};
  WriteObjects(w, {ship, rock, std::nullopt, pebble}, 15);

  const Handle scripts = WriteTableChunk<std::pair<std::string, int32_t>>(
      w, "SCPT", {std::pair<std::string, int32_t>{"scr_double", 4}, std::nullopt, std::pair<std::string, int32_t>{"scr_init", 0}},
      [&](Handle chunk, const std::pair<std::string, int32_t>& entry) {
        const Handle record = w.Piece(chunk);
        w.At(record).Offset(w.Text(chunk, entry.first)).S32(entry.second);
        return record;
      });
  (void)scripts;
  WriteScriptList(w, "GLOB", {0});

  RoomDesc room;
  room.name = "rm_game";
  room.code = 5;
  room.format = 2;
  room.instances = {RoomInstanceDesc{.x = 10, .y = 10, .object = 0, .id = 100001, .code = 5},
                    RoomInstanceDesc{.x = 12, .y = 10, .object = 1, .id = 100002},
                    RoomInstanceDesc{.x = 40, .y = 40, .object = 3, .id = 100003, .preCode = 6}};
  room.views = {RoomViewDesc{}};
  room.layers = [](Writer& lw, Handle chunk) { return WriteLayerList(lw, chunk, EveryLayerKind()); };
  WriteRooms(w, {room}, 15);
  return w.Finish();
}

// Shaders without the extension, with version 1 and version 2 blobs, an empty slot and one without a GLSL
// pair.
void ShaderSeeds(SeedSink& out) {
  Writer w;
  WriteHeader(w, HeaderDesc{});
  ShaderDesc plain = GlslShader("sh_plain", "uniform vec4 u_colour;\n", "  gl_FragColor = u_colour;\n");
  ShaderDesc first = GlslShader("sh_v1", "", "  gl_FragColor = v_vColour;\n");
  first.extensionVersion = 1;
  first.blobs = {std::vector<uint8_t>{1, 2, 3}, std::nullopt, std::vector<uint8_t>{4}, std::nullopt};
  ShaderDesc second = first;
  second.name = "sh_v2";
  second.extensionVersion = 2;
  second.extraBlobs = {std::vector<uint8_t>{5, 6}, std::nullopt};
  ShaderDesc none{.name = "sh_none", .attributes = {"in_Position"}};
  WriteShaders(w, {plain, std::nullopt, first, second, none});
  out.Add(w.Finish());
}

// Extension packages: an empty slot, a package with an empty include slot, functions with texts, numbers and
// too many argument kinds, an absent function, and one in the folder preparation drops.
void ExtensionSeeds(SeedSink& out) {
  Writer w;
  WriteHeader(w, HeaderDesc{});
  ExtensionFileDesc file{"exttest.dll", "ext_final", "ext_init", 0, {}};
  file.functions = {ExtensionFunctionDesc{"ext_add", 0, 12, 2, "shape_111", {0, 0}},
                    ExtensionFunctionDesc{"ext_text", 1, 0, 1, "shape_22", {1}}, std::nullopt,
                    ExtensionFunctionDesc{"ext_wide", 2, 0, 2, "numbers_16_1", std::vector<int32_t>(18, 0)}};
  WriteExtensions(w, {std::nullopt, ExtensionPackageDesc{"pack", "Pack", "", {file, std::nullopt}},
                      ExtensionPackageDesc{"WexoGames", "", "", {file}}});
  out.Add(w.Finish());
}

}  // namespace

void DataFileSeeds(SeedSink& out) {
  ExtensionSeeds(out);
  ShaderSeeds(out);
  PathSeeds(out);
  AtlasSeeds(out);
  SpriteSeeds(out);
  BackgroundSeeds(out);
  FontSeeds(out);
  for (int version : {1, 7, 8, 10, 12, 13, 14, 15}) out.Add(CoreFile(version, version >= 15));
  out.Add(CoreFile(15, false));
  for (int version : {5, 6, 15})
    for (int generation : {1, 2}) out.Add(RoomFile(version, generation));
  // A header only, in each of its tags.
  for (const char* tag : {"GEN8", "GEN7", "GENL"}) {
    Writer w;
    HeaderDesc h;
    std::copy(tag, tag + 5, h.tag);
    h.debug = 1;
    WriteHeader(w, h);
    out.Add(w.Finish());
  }
  // Every other chunk the walk knows, each with an empty table (a zero count).
  Writer w;
  HeaderDesc h;
  WriteHeader(w, h);
  const std::vector<uint8_t> zero = {0, 0, 0, 0};
  WriteOptions(w, OptionsDesc{});
  WriteLanguages(w, {}, {});
  WriteRaw(w, "EXTN", zero);
  WriteRaw(w, "SOND", zero);
  WriteRaw(w, "AGRP", zero);
  WriteRaw(w, "SPRT", zero);
  WriteRaw(w, "BGND", zero);
  WriteRaw(w, "PATH", zero);
  WriteRaw(w, "SCPT", zero);
  WriteRaw(w, "SHDR", zero);
  WriteRaw(w, "FONT", zero);
  WriteRaw(w, "TMLN", zero);
  WriteRaw(w, "OBJT", zero);
  WriteRaw(w, "ROOM", zero);
  WriteRaw(w, "AUDO", zero);
  WriteRaw(w, "TGIN", zero);
  WriteRaw(w, "EMBI", zero);
  WriteRaw(w, "DAFL", zero);
  WriteRaw(w, "PSPS", zero);
  WriteRaw(w, "STAT", zero);
  WriteRaw(w, "RASP", zero);
  WriteRaw(w, "HELP", zero);
  out.Add(w.Finish());
  SoundSeeds(out);
  OptionSeeds(out);
  for (const bool collector : {false, true}) out.Add(GameFile(collector, false));
  out.Add(GameFile(false, true));
}
