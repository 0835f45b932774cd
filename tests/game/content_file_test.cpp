// Meteorax's own content (content/content_build.h, the bytes meteorax-content writes) loaded and started by
// the runner with the compiled scripts: the header's settings, the options, the draw colour, the binding,
// the rooms with their controllers, the sprites and the sounds.
#include <gtest/gtest.h>

#include <string>

#include "content/content_build.h"
#include "game_world.h"
#include "gfx/gfx_lifecycle.h"
#include "resource/font.h"
#include "resource/sprite.h"
#include "room/layer.h"
#include "room/layer_manager.h"
#include "runner/load/game_flags.h"

namespace {

using namespace meteorax;

class ContentFile : public GameWorld {};

TEST_F(ContentFile, TheRunnerStartsTheBuiltFileWithItsSettingsAndBindings) {
  Start(BuildGameContent(MX_CONTENT_FONT));
  EXPECT_TRUE(g_isVorn);
  EXPECT_TRUE(g_UseNewAudio);
  // The newer generation starts drawing in opaque white: the uncoloured texts show on the dark rooms.
  EXPECT_EQ(Draw_Color, 0xFFFFFFFFu);
  CInstance* controller = Controller();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(Field(controller, "room_speed"), 60.0);
  EXPECT_EQ(Field(controller, "room_width"), 768.0);
  EXPECT_EQ(Field(controller, "room_height"), 768.0);
  ASSERT_NE(g_pLLVMVars, nullptr);
  EXPECT_EQ(g_pLLVMVars->nQJCode, 20);
  EXPECT_EQ(console.All().find("not found"), std::string::npos) << console.All();
  // The title music plays from the start (the new audio system is in use).
  EXPECT_EQ(Voices(kSoundTitleMusic).size(), 1u);
  for (int i = 0; i < kSoundCount; ++i) {
    const cAudio_Sound* sound = Audio_GetSound(i);
    ASSERT_NE(sound, nullptr) << i;
    EXPECT_EQ(sound->m_group, 0) << i;
    EXPECT_FALSE(sound->m_streamed || sound->m_compressed || sound->m_decompressOnLoad) << i;
    EXPECT_NE(sound->m_pAudioData, nullptr) << i;
  }
  EXPECT_LT(Sprite_Data(kSpriteRockSmall)->m_width, Sprite_Data(kSpriteRockMedium)->m_width);
  EXPECT_LT(Sprite_Data(kSpriteRockMedium)->m_width, Sprite_Data(kSpriteRockLarge)->m_width);
}

TEST_F(ContentFile, EveryRoomHoldsOneControllerOnItsInstancesLayer) {
  Start(BuildGameContent(MX_CONTENT_FONT));
  for (const int room : {kRoomTitle, kRoomWin, kRoomLose, kRoomPlay}) {
    if (room != kRoomTitle) {
      New_Room = room;
      Frame();
    }
    ASSERT_EQ(Current_Room, room);
    const CLayer* layer = CLayerManager::GetLayerFromName(Run_Room, "Instances");
    ASSERT_NE(layer, nullptr) << room;
    CInstance* controller = Controller();
    ASSERT_NE(controller, nullptr) << room;
    EXPECT_EQ(controller->m_nLayerID, layer->m_id) << room;
    EXPECT_EQ(Field(controller, "score"), 0.0) << room;
    EXPECT_EQ(Field(controller, "lives"), 3.0) << room;
  }
  // The play room made its eight rocks and the ship, on the same layer.
  EXPECT_EQ(Instances(kObjectRock).size(), 8u);
  ASSERT_EQ(Instances(kObjectShip).size(), 1u);
  EXPECT_EQ(Field(Instances(kObjectShip)[0], "x"), 380.0);
}

// A text as the font's 16-bit characters.
std::vector<uint16_t> Wide(const std::string& text) {
  std::vector<uint16_t> wide(text.begin(), text.end());
  wide.push_back(0);
  return wide;
}

TEST_F(ContentFile, FontZeroHasEveryCharacterTheScriptsDrawAndEachTextFitsTheRoom) {
  Start(BuildGameContent(MX_CONTENT_FONT));
  ASSERT_EQ(Font_Number(), 1);
  const CFontTW* font = Font_Data(0);
  ASSERT_NE(font, nullptr);
  // The texts of the controller's draw script with their scales; the instructions line by line.
  struct Text {
    std::string text;
    int scale;
  };
  const Text texts[] = {{"Meteorax", 5},
                        {"Score 2,000 Points to defeat the Asteroid Menace!", 1},
                        {"Up: Move Forward", 1},
                        {"Down: Move Backward", 1},
                        {"Left/Right: Rotate Ship", 1},
                        {"Space: Blaster", 1},
                        {"PRESS ENTER TO START", 3},
                        {"You Defeated the Asteroid Menace!", 2},
                        {"PRESS ENTER TO PLAY AGAIN", 1},
                        {"YOU DIED", 3},
                        {"PRESS ENTER TO TRY AGAIN", 1},
                        {"Score: -0123456789", 1},
                        {"Lives: 3", 1}};
  for (const Text& t : texts) {
    for (const char c : t.text) {
      const QJGlyph2* glyph = font->GetGlyph(static_cast<unsigned char>(c));
      ASSERT_NE(glyph, nullptr) << c;
      EXPECT_EQ(glyph->ch, static_cast<unsigned char>(c)) << c;  // its own glyph, not the fallback
      if (c != ' ') { EXPECT_GT(glyph->w * glyph->h, 0) << c; }
    }
    // Centred on x = 384 (or left-aligned at x = 20 in the play room): the text stays inside the room.
    const int width = font->TextWidth(Wide(t.text).data()) * t.scale;
    EXPECT_GT(width, 0) << t.text;
    EXPECT_LE(width, 768 - 2 * 20) << t.text;
    EXPECT_LE(font->TextHeight(Wide(t.text).data()) * t.scale, 200) << t.text;
  }
}

}  // namespace
