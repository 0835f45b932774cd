#pragma once
// Meteorax run in process, as the program runs it (tests/runner/engine_run.h): a game file written from the
// game's description (tiny sprites, silent sounds, font 0), the compiled scripts installed through InitLLVM,
// and one frame at a time with keys fed as the host feeds them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/audio_control.h"
#include "audio/audio_system.h"
#include "audio/audio_voice.h"
#include "audio/wav_builder.h"
#include "code/compiled_code.h"
#include "code/variable_access.h"
#include "content/game_description.h"
#include "core/code_variable.h"
#include "core/rvalue_conversions.h"
#include "datafile/fonts.h"
#include "input/io_feed.h"
#include "room/room.h"
#include "room/room_table.h"
#include "runner/engine_run.h"
#include "runner/instance/instance.h"
#include "runner/load/game_file.h"

// A square sprite of one frame (no texture entry) with its origin at the centre and a rectangle mask.
inline datafile::SpriteDesc SquareSprite(const char* name, int size) {
  datafile::SpriteDesc s;
  s.name = name;
  s.width = s.height = size;
  s.right = s.bottom = size - 1;
  s.xOrigin = s.yOrigin = size / 2;
  s.frames = {-1};
  return s;
}

// Sprites 0 ship, 1-3 rocks (small, medium, large), 4 laser, 5 debris; sounds 0-6 two seconds of silence;
// font 0 with a few glyphs and no page.
inline meteorax::GameContent TestContent() {
  meteorax::GameContent c;
  c.sprites = {SquareSprite("sprShip", 16), SquareSprite("sprRockSmall", 8), SquareSprite("sprRockMedium", 16),
               SquareSprite("sprRockLarge", 32), SquareSprite("sprLaser", 2), SquareSprite("sprDebris", 2)};
  for (int i = 0; i < meteorax::kSoundCount; ++i) {
    datafile::SoundDesc s;
    s.name = "snd" + std::to_string(i);
    s.fileName = s.name + ".wav";
    s.audioIndex = i;
    c.sounds.emplace_back(s);
    c.audio.emplace_back(WavBuilder().Format(1, 1, 8000, 16).Chunk("data", std::vector<uint8_t>(32000, 0)).bytes);
  }
  c.fonts = [](datafile::Writer& w, const std::vector<datafile::Handle>* pages) {
    datafile::FontDesc font;
    font.name = "fntGame";
    font.fontName = "Sans";
    font.first = 32;
    font.last = 34;
    font.glyphs = {datafile::FontGlyphDesc{32, 0, 0, 4, 8, 4, 0}, datafile::FontGlyphDesc{33, 4, 0, 4, 8, 4, 0},
                   datafile::FontGlyphDesc{34, 8, 0, 4, 8, 4, 0}};
    datafile::WriteFonts(w, {font}, 15, pages);
  };
  return c;
}

class GameWorld : public EngineRunTest {
 protected:
  void TearDown() override {
    for (int k = 0; k < IO_KEY_CODES; ++k) IO_Feed_KeyRelease(k, false);
    EngineRunTest::TearDown();
  }

  // Starts the engine on the game written from `content`: the title room is running afterwards.
  void Start(const meteorax::GameContent& content = TestContent()) {
    StartEngineOn(meteorax::WriteGameFile(content), InitLLVM);
  }
  // One frame: the step, then the room change it asked for.
  static void Frame() { RunFrame(); }
  // Key k pressed before the next frame and released after it.
  static void Tap(int key) {
    IO_Feed_KeyPress(key);
    Frame();
    IO_Feed_KeyRelease(key, false);
  }
  // From the title room into the play room.
  void StartPlaying() {
    Start();
    Tap(13);
    ASSERT_EQ(Current_Room, meteorax::kRoomPlay);
  }

  // The live instances of an object in the running room, in room order.
  static std::vector<CInstance*> Instances(int object) {
    std::vector<CInstance*> found;
    for (CInstance* i = Run_Room != nullptr ? Run_Room->m_Active.m_pFirst : nullptr; i != nullptr; i = i->m_pNext)
      if (i->i_objectindex == object && !i->IsMarked()) found.push_back(i);
    return found;
  }
  static CInstance* Controller() {
    const std::vector<CInstance*> all = Instances(meteorax::kObjectGame);
    return all.size() == 1 ? all[0] : nullptr;
  }
  // A variable (built-in globals included) read through an instance, as a real.
  static double Field(CInstance* inst, const char* name, int index = INT_MIN) {
    RValue v{};
    v.kind = VALUE_UNDEFINED;
    Variable_GetValue_Direct(inst, Code_Variable_Find(name), index, &v);
    const double d = REAL_RValue(&v);
    FREE_RValue(&v);
    return d;
  }
  static void SetField(CInstance* inst, const char* name, double value, int index = INT_MIN) {
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    Variable_SetValue_Direct(inst, Code_Variable_Find(name), index, &v);
  }
  // Runs code index `code` as the dispatcher does: the script table's entry with self and other.
  static void RunCode(int code, CInstance* self, CInstance* other) {
    reinterpret_cast<ZSLEventFunction>(g_pLLVMVars->pZSLFuncs[code].function)(self, other);
  }
  // The voices playing a sound and not being stopped (as audio_is_playing counts them).
  static std::vector<CNoise*> Voices(int sound) {
    std::vector<CNoise*> found;
    for (CNoise* v : playingsounds)
      if (v->m_soundId == sound && v->m_stopCountdown == 0 && Audio_NoiseIsPlaying(v)) found.push_back(v);
    return found;
  }

};
