// The in-game message window and draw_highscore drawn by the renderer into a 640 x 480 frame, against
// goldens: one button, three sprite buttons (64 x 32, three frames), string entry, and the high-score rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "draw/window_settings.h"
#include "gameplay/gameplay_lifecycle.h"
#include "gameplay/high_score.h"
#include "gameplay/interaction_functions.h"
#include "gfx/gl/window_frame_fixture.h"
#include "gfx/render_region.h"
#include "gfx/text.h"
#include "host/message_window.h"
#include "input/input_lifecycle.h"
#include "input/io_feed.h"
#include "resource/sprite.h"
#include "runner/run/run_state.h"
#include "support/golden_image.h"
#include "support/plain_frame_sprite.h"
#include "support/test_font.h"

namespace {

class MessageWindowGL : public WindowFrameGLTest {
 protected:
  void SetUp() override {
    WindowFrameGLTest::SetUp();
    MessageWindow_Reset();
    IO_Reset();
  }
  void TearDown() override {
    MessageWindow_Reset();
    IO_Reset();
    Run_Paused = false;
    HighScore_Reset();
    WindowFrameGLTest::TearDown();
  }
  RgbaImage Pass() {
    BeginFrame();
    updateRenderMessageWindow(kWidth, kHeight);
    return ReadFrame();
  }
  static void Open(const char* a, const char* b, const char* c, int mode = 0) {
    windowMessage.message = "Your ship was lost.\nTry again?";
    windowMessage.button[0].text = a;
    windowMessage.button[1].text = b;
    windowMessage.button[2].text = c;
    enterMessageWindowMode(mode);
  }
  // One pass in a view of w x h pixels at the frame's top-left corner, and the picture of that view alone.
  RgbaImage PassIn(int w, int h) {
    BeginFrame();
    GR_D3D_Set_View_Port(0, 0, w, h);
    GR_D3D_Set_View_Area(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), 0.0f);
    updateRenderMessageWindow(static_cast<float>(w), static_cast<float>(h));
    const RgbaImage frame = ReadFrame();
    RgbaImage view(w, h);
    for (int y = 0; y < h; ++y) std::memcpy(view.At(0, y), frame.At(0, y), static_cast<size_t>(w) * 4);
    return view;
  }
  // A 64 x 32 sprite of three plain frames (dark, light, bright), one own texture each.
  static CSprite* ButtonSprite() { return PlainFrameSprite(64, 32, {0x305030u, 0x60A060u, 0x80F0F0u}); }
};

TEST_F(MessageWindowGL, OneButtonMatchesItsGolden) {
  Open("OK", "", "");
  g_MouseX = g_MouseY = 0;
  EXPECT_TRUE(MatchesGolden(Pass(), "message_one_button"));
}

TEST_F(MessageWindowGL, ThreeSpriteButtonsShowTheirFramesUnderThePointer) {
  CSprite* sprite = ButtonSprite();
  ASSERT_EQ(sprite->m_numb, 3);
  Message_SetButtonSprite(sprite);
  Open("Yes", "No", "Maybe");
  const MessageButtonLayout layout = messageButtonLayout(getMesageWindowRect(kWidth, kHeight), 64, 32);
  // The pointer held over the second button: its pressed frame.
  g_MouseX = static_cast<int>(layout.rect[1].x + 10);
  g_MouseY = static_cast<int>(layout.rect[1].y + 10);
  g_DoMouseButton = 1;
  EXPECT_TRUE(MatchesGolden(Pass(), "message_three_sprites"));
}

TEST_F(MessageWindowGL, StringEntryMatchesItsGolden) {
  windowMessage.getStringText = "PLAYER 1";
  Open("Ok", "", "", 1);
  EXPECT_TRUE(MatchesGolden(Pass(), "message_string_entry"));
}

// A pixel-art render size: the three-line question would run under the buttons in the standard box, which
// grows within the view to hold it above them.
TEST_F(MessageWindowGL, ASmallViewHoldsAThreeLineQuestionAboveItsButtons) {
  windowMessage.message = "Your ship was lost.\nTry again from\nthe first room?";
  windowMessage.button[0].text = "Yes";
  windowMessage.button[1].text = "No";
  enterMessageWindowMode(0);
  EXPECT_TRUE(MatchesGolden(PassIn(320, 240), "message_small_view"));
}

// A caption wider than the standard button: the button widens, the caption stays on one line.
TEST_F(MessageWindowGL, ALongCaptionStaysOnOneLineInItsWidenedButton) {
  Open("Start again from the first room", "", "");
  EXPECT_TRUE(MatchesGolden(Pass(), "message_long_caption"));
}

// With the renderer's own font, at view sizes from a pixel-art game's to a large window's: every line of the
// message that is drawn lies inside the box and above the buttons (or the text field), a message that does
// not fit even the grown box is cut after a whole word, every caption lies on one line inside its button,
// the buttons lie apart inside the box, and the box inside the view.
TEST_F(MessageWindowGL, EveryLineAndButtonLiesInsideTheBoxAndTheView) {
  const std::string question = "Your ship was lost. Do you want to try again from the first room?";
  std::string words;
  while (words.size() < 250) words += "rocks drift ";
  const struct {
    int w, h;
    std::string message;
    const char* captions[3];
    int mode;
    bool cut;             // the message cannot fit even in the view
    bool wholeCaptions;   // nor, when false, a caption
  } cases[] = {
      {640, 480, "Your ship was lost.\nTry again?", {"OK", "", ""}, 0, false, true},
      {320, 240, question, {"Yes", "No", ""}, 0, false, true},
      {256, 224, question, {"Yes", "No", "Cancel"}, 0, false, true},
      {320, 180, question, {"Retry", "Quit", ""}, 0, false, true},
      {320, 240, question, {"Ok", "", ""}, 1, false, true},
      {640, 480, words, {"Yes", "No", "Later"}, 0, false, true},
      {320, 180, words, {"Yes", "No", ""}, 0, true, true},
      {640, 480, "Quit?", {"Quit without saving", "Keep playing", ""}, 0, false, true},
      {200, 150, "Quit?", {"Save and quit to the title screen", "", ""}, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << ": " << c.message.substr(0, 30) << "...");
    MessageWindow_Reset();
    windowMessage.message = c.message;
    for (int i = 0; i < 3; ++i) windowMessage.button[i].text = c.captions[i];
    enterMessageWindowMode(c.mode);
    const MessageWindowLayout l = messageWindowLayout(static_cast<float>(c.w), static_cast<float>(c.h), 0, 0);
    const MessageRect& r = l.box;
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= static_cast<float>(c.w) &&
                r.y + r.height <= static_cast<float>(c.h))
        << "box " << r.x << ", " << r.y << ", " << r.width << " x " << r.height;
    std::string drawn = l.message;
    const int wrap = static_cast<int>(r.width) - 60;
    const int height = GR_Text_Height(drawn.data(), 20, wrap);
    EXPECT_LE(l.messageY + static_cast<float>(height), l.messageBottom) << "the message's last line";
    const int width = GR_Text_Width(drawn.data(), 20, wrap);
    EXPECT_GE(l.messageX, r.x) << "the message's widest line (" << width << ")";
    EXPECT_LE(l.messageX + static_cast<float>(width), r.x + r.width);
    if (c.cut) {
      EXPECT_LT(l.message.size(), c.message.size());
      EXPECT_EQ(c.message.compare(0, l.message.size(), l.message), 0);
      EXPECT_EQ(c.message[l.message.size()], ' ') << "cut after a whole word";
    } else {
      EXPECT_EQ(l.message, c.message.substr(0, 250)) << "the whole message fits the grown box";
    }
    for (int i = 0; i < l.buttons.count; ++i) {
      const MessageRect& b = l.buttons.rect[i];
      EXPECT_TRUE(b.x >= r.x && b.y >= r.y && b.x + b.width <= r.x + r.width && b.y + b.height <= r.y + r.height)
          << "button " << i;
      EXPECT_GE(b.y, l.messageBottom) << i;
      if (i > 0) {
        EXPECT_GT(b.x, l.buttons.rect[i - 1].x + l.buttons.rect[i - 1].width) << "apart: " << i;
      }
      std::string caption = l.caption[i];
      EXPECT_EQ(GR_Text_Height(caption.data(), -1, -1), GR_Text_Height(const_cast<char*>("X"), -1, -1)) << i;
      EXPECT_GE(l.captionX[i], b.x) << i;
      EXPECT_LE(l.captionX[i] + static_cast<float>(GR_Text_Width(caption.data(), -1, -1)), b.x + b.width) << i;
      const std::string& text = windowMessage.button[l.buttons.caption[i]].text;
      if (c.wholeCaptions) {
        EXPECT_EQ(caption, text) << "caption " << i << " whole";
      } else {
        EXPECT_TRUE(caption.size() < text.size() && text.compare(0, caption.size(), caption) == 0) << caption;
      }
    }
    if (c.mode == 1) {
      EXPECT_LE(l.field.y + l.field.height, l.buttons.rect[0].y);
    }
  }
}

// True when `text` is whole UTF-8: no sequence cut, none begun without its lead byte.
bool WholeUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80             ? 1
                          : (lead & 0xE0) == 0xC0 ? 2
                          : (lead & 0xF0) == 0xE0 ? 3
                          : (lead & 0xF8) == 0xF0 ? 4
                                                  : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

std::string WithoutLineBreaks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  return text;
}

// The default font stands for `font` (when given) in the measures made while this lives; nothing is drawn.
class MeasuredWith {
 public:
  explicit MeasuredWith(CFontTW* font) {
    if (font == nullptr) return;
    MakeDefaultFont();  // for the model in force, so that it is not made anew meanwhile
    saved_ = Graphics_Text::deffont;
    Graphics_Text::deffont = font;
  }
  ~MeasuredWith() {
    if (saved_ == nullptr) return;
    Graphics_Text::deffont = saved_;
    Graphics_Text::thefont = nullptr;
  }
  MeasuredWith(const MeasuredWith&) = delete;
  MeasuredWith& operator=(const MeasuredWith&) = delete;

 private:
  CFontTW* saved_ = nullptr;
};

// Words wider than any line the box can have (a web address, a long word, text without spaces, in one byte or
// several a character): the box grows to the view's width less its margins, then each such word is broken
// between two characters, so every line lies inside the box; the height rule then cuts what does not fit.
// Nothing but line breaks is added, and the text stays whole UTF-8.
TEST_F(MessageWindowGL, AWordWiderThanTheBoxIsBrokenBetweenCharactersInsideIt) {
  std::string letters, kana, accented;
  for (int i = 0; i < 250; ++i) letters += static_cast<char>('a' + i % 26);
  for (int i = 0; i < 40; ++i) kana += "\xE3\x81\x82";       // U+3042, three bytes
  for (int i = 0; i < 90; ++i) accented += "\xC3\xA9";       // U+00E9, two bytes
  const std::string address = "Read https://example.invalid/meteorax/help/ships-and-rocks/how-to-play.html first.";
  // A font with glyphs for both (the built-in fonts have none there).
  const std::unique_ptr<CFontTW> font = MakeTestFont({{' ', 0, 0, 4, 8, 5, 0},
                                                      {'C', 0, 0, 6, 8, 7, 0},
                                                      {'N', 0, 0, 6, 8, 7, 0},
                                                      {'Y', 0, 0, 6, 8, 7, 0},
                                                      {'a', 0, 0, 5, 8, 6, 0},
                                                      {'e', 0, 0, 5, 8, 6, 0},
                                                      {'f', 0, 0, 4, 8, 5, 0},
                                                      {'k', 0, 0, 5, 8, 6, 0},
                                                      {'o', 0, 0, 5, 8, 6, 0},
                                                      {'s', 0, 0, 5, 8, 6, 0},
                                                      {0xE9, 0, 0, 5, 8, 8, 0},
                                                      {0x3042, 0, 0, 10, 10, 12, 0}});
  ASSERT_NE(font, nullptr);
  const struct {
    int w, h;
    std::string message;
    CFontTW* font;  // null: the renderer's default
  } cases[] = {
      {256, 224, address, nullptr},
      {320, 240, "The " + letters.substr(0, 63) + " was lost.", nullptr},
      {640, 480, letters, nullptr},
      {320, 180, letters.substr(0, 120) + " and then a few more words to read", nullptr},
      {320, 240, "Caf" + accented + " ok", font.get()},
      {320, 240, kana, font.get()},
      {256, 224, kana + kana + kana, font.get()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << ": " << c.message.substr(0, 30) << "...");
    const MeasuredWith measured(c.font);
    MessageWindow_Reset();
    windowMessage.message = c.message;
    windowMessage.button[0].text = "Yes";
    windowMessage.button[1].text = "No";
    enterMessageWindowMode(0);
    std::string whole = c.message.substr(0, 250);
    if (GR_Text_Width(whole.data(), -1, -1) <= c.w) {
      ADD_FAILURE() << "the text is not wider than the view";
      continue;
    }
    const MessageWindowLayout l = messageWindowLayout(static_cast<float>(c.w), static_cast<float>(c.h), 0, 0);
    const MessageRect& r = l.box;
    EXPECT_EQ(r.width, static_cast<float>(c.w - 8)) << "the box grew as far as it may first";
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= static_cast<float>(c.w) &&
                r.y + r.height <= static_cast<float>(c.h));
    std::string drawn = l.message;
    const int wrap = static_cast<int>(r.width) - 60;
    const int width = GR_Text_Width(drawn.data(), 20, wrap);
    EXPECT_LE(width, wrap) << "the widest line";
    EXPECT_GE(l.messageX, r.x + 30);
    EXPECT_LE(l.messageX + static_cast<float>(width), r.x + r.width - 30);
    EXPECT_LE(l.messageY + static_cast<float>(GR_Text_Height(drawn.data(), 20, wrap)), l.messageBottom);
    EXPECT_TRUE(WholeUtf8(drawn));
    const std::string kept = WithoutLineBreaks(drawn), original = WithoutLineBreaks(c.message.substr(0, 250));
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(original.compare(0, kept.size(), kept), 0) << "only line breaks were added:\n" << drawn;
  }
}

// A web address in a pixel-art game's view, broken at the box's line width.
TEST_F(MessageWindowGL, AnAddressInASmallViewIsBrokenInsideTheBox) {
  windowMessage.message = "Read https://example.invalid/meteorax/help/how-to-play.html first.";
  windowMessage.button[0].text = "OK";
  enterMessageWindowMode(0);
  EXPECT_TRUE(MatchesGolden(PassIn(256, 224), "message_long_word"));
}

// A caption with a line break in it is drawn on one line of its button, the break as a space.
TEST_F(MessageWindowGL, ACaptionWithALineBreakIsDrawnOnOneLine) {
  Open("Yes\nplease", "No", "");
  const MessageWindowLayout l = messageWindowLayout(kWidth, kHeight, 0, 0);
  ASSERT_EQ(l.buttons.count, 2);
  EXPECT_EQ(l.caption[0], "Yes please");
  std::string caption = l.caption[0];
  EXPECT_EQ(GR_Text_Height(caption.data(), -1, -1), GR_Text_Height(const_cast<char*>("X"), -1, -1));
  EXPECT_LE(l.captionX[0] + static_cast<float>(GR_Text_Width(caption.data(), -1, -1)),
            l.buttons.rect[0].x + l.buttons.rect[0].width);
}

TEST_F(MessageWindowGL, DrawHighscoreRightAlignsTheScores) {
  FINALIZE_Code_Function();
  InitInteractionFunctions();
  HighScore_Reset();
  INITIALIZE_Score();
  HighScore_Add("ann", 4200);
  HighScore_Add("bob", 310);
  HighScore_Add("cy", 7);
  BeginFrame();
  Draw_Color = 0xFFFFFFFFu;
  Call("draw_highscore", {Real(10), Real(20), Real(200), Real(120)});
  // Upwards from (300, 470) to (460, 370).
  Draw_Color = 0xFF00FFFFu;
  Call("draw_highscore", {Real(300), Real(470), Real(460), Real(370)});
  EXPECT_TRUE(MatchesGolden(ReadFrame(), "draw_highscore"));
  FINALIZE_Code_Function();
  Window_Caption_Set(nullptr);
}

}  // namespace
