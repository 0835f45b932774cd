// The fixed answers of the console, tablet-store, phone-tile and advertising built-ins.
#include "platform/ads_functions.h"
#include "platform/unsupported_console_functions.h"
#include "platform/winphone_functions.h"
#include "platform_fixture.h"

namespace {

// Notice printed by the phone-tile built-ins when their arguments pass the checks; mismatched
// arguments print a usage line instead.
constexpr char kPhoneNotice[] = "Windows Phone functionality not supported on this platform\n";

using FixedAnswers = PlatformFunctions;

// Each console name is called with no arguments and with four of mixed kinds, and must answer -1
// both times without writing to either console.
TEST_F(FixedAnswers, ConsoleNamesAnswerMinusOneSilentlyWhateverTheArguments) {
  for (char const* name :
       {"ps4_share_video_enable", "xboxone_get_user_count", "xboxlive_fire_event", "uwp_suspend", "psn_tick",
        "matchmaking_session_find", "video_open", "switch_controller_angle"}) {
    ArgList none;
    // A string, a real, an undefined value and a 64-bit integer beyond 32 bits cover each argument
    // kind in one list.
    ArgList mixed{Str("text"), Real(3), Undefined(), Int64(1LL << 40)};
    for (ArgList* args : {&none, &mixed}) {
      Cell result(Call(name, *args));
      EXPECT_EQ(result.v.kind, VALUE_REAL) << name;
      EXPECT_EQ(result.v.val, -1.0) << name;
    }
  }
  EXPECT_TRUE(consoles.debug.messages.empty());
  EXPECT_TRUE(consoles.release.messages.empty());
}

// Unlike the console names, these answer 0 and print a notice on the debug console naming the
// platform family.
TEST_F(FixedAnswers, TabletStoreNamesAnswerZeroWithTheirNotice) {
  ArgList texts{Str("a"), Str("b"), Str("c")};
  Cell share(Call("win8_share_text", texts));
  EXPECT_EQ(share.v.kind, VALUE_REAL);
  EXPECT_EQ(share.v.val, 0.0);
  EXPECT_EQ(consoles.debug.messages, (std::vector<std::string>{"Windows8 functionality not supported\n"}));

  ArgList none;
  Cell uwp(Call("uwp_device_touchscreen_available", none));
  EXPECT_EQ(uwp.v.kind, VALUE_REAL);
  EXPECT_EQ(uwp.v.val, 0.0);
  // Only the last message is checked, since the earlier tablet-store notice is still in the list.
  EXPECT_EQ(consoles.debug.messages.back(), "Windows UWP functionality not supported\n");
}

TEST_F(FixedAnswers, PhoneTileTextSetters) {
  struct Case {
    char const* name;
    ArgList args;
    char const* printed;
  };
  // The title setter takes exactly one string: a real or two strings print the usage line, as does
  // back content with nothing, while small background image with one string and wide content with
  // two reals get the plain notice.
  Case cases[] = {
      {"winphone_tile_title", {Real(7)}, "incorrect arguments to winphone_tile_title( title )\n"},
      {"winphone_tile_title", {Str("Title")}, kPhoneNotice},
      {"winphone_tile_title", {Str("a"), Str("b")}, "incorrect arguments to winphone_tile_title( title )\n"},
      {"winphone_tile_back_content_wide",
       {},
       "incorrect arguments to winphone_tile_back_content_wide( content )\n"},
      {"winphone_tile_small_background_image", {Str("tile.png")}, kPhoneNotice},
      {"winphone_tile_wide_content", {Real(1), Real(2)}, kPhoneNotice},
  };
  for (Case& c : cases) {
    // Cleared per case so All() holds only what this call printed.
    consoles.debug.messages.clear();
    Cell result(Call(c.name, c.args));
    EXPECT_EQ(result.v.kind, VALUE_REAL) << c.name;
    EXPECT_EQ(result.v.val, 0.0) << c.name;
    EXPECT_EQ(consoles.debug.All(), c.printed) << c.name;
  }

  // Count and background colour print the notice and set no result.
  for (char const* name : {"winphone_tile_count", "winphone_tile_background_colour"}) {
    consoles.debug.messages.clear();
    ArgList number{Real(7)};
    Cell result(Call(name, number));
    // Undefined here means the result was left untouched, unlike the setters above that answer 0.
    EXPECT_EQ(result.v.kind, VALUE_UNDEFINED) << name;
    EXPECT_EQ(consoles.debug.All(), kPhoneNotice) << name;
  }
  // Neither wrong arguments nor notices raise a report; they only print to the debug console.
  EXPECT_EQ(Reports(), 0);
}

TEST_F(FixedAnswers, PhoneTileCycleImages) {
  constexpr char kUsage[] =
      "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n";
  // Nine file names is the most the usage line allows, so this call is accepted and only prints
  // the notice.
  ArgList nine{Str("1"), Str("2"), Str("3"), Str("4"), Str("5"), Str("6"), Str("7"), Str("8"), Str("9")};
  Cell fits(Call("winphone_tile_cycle_images", nine));
  EXPECT_EQ(fits.v.kind, VALUE_REAL);
  EXPECT_EQ(fits.v.val, 0.0);
  EXPECT_EQ(consoles.debug.All(), kPhoneNotice);
  EXPECT_EQ(Reports(), 0);

  // Ten names, none at all, and a real where a file name goes are each refused.
  struct Case {
    ArgList args;
  } refused[] = {
      {{Str("0"), Str("1"), Str("2"), Str("3"), Str("4"), Str("5"), Str("6"), Str("7"), Str("8"), Str("9")}},
      {{}},
      {{Real(1), Str("2.png")}},
  };
  int reports = 0;
  for (Case& c : refused) {
    consoles.debug.messages.clear();
    Cell result(Call("winphone_tile_cycle_images", c.args));
    EXPECT_EQ(result.v.kind, VALUE_REAL);
    EXPECT_EQ(result.v.val, 0.0);
    EXPECT_EQ(consoles.debug.All(), kUsage);
    // Unlike the tile text setters, each refusal here also raises one report whose release message
    // names an illegal argument count.
    EXPECT_EQ(Reports(), ++reports);
    EXPECT_NE(consoles.release.messages.back().find("Illegal argument count"), std::string::npos);
  }
}

TEST_F(FixedAnswers, AdvertisingSlotsAreCheckedAsUnsignedNumbers) {
  // An out-of-range slot and a negative one are refused alike by all three calls, each raising one
  // report.
  for (double slot : {5.0, -1.0}) {
    int const before = Reports();
    ArgList move{Real(10), Real(20), Real(slot)};
    Cell moved(Call("ads_move", move));
    EXPECT_EQ(moved.v.kind, VALUE_UNDEFINED);
    ArgList width{Real(slot)};
    Cell noWidth(Call("ads_get_display_width", width));
    EXPECT_EQ(noWidth.v.kind, VALUE_UNDEFINED) << "no value for a bad slot";
    ArgList disable{Real(slot)};
    Cell disabled(Call("ads_disable", disable));
    EXPECT_EQ(Reports(), before + 3) << slot;
    EXPECT_NE(consoles.release.messages.back().find("Illegal advertising slot number"), std::string::npos);
  }

  // Slot 0 is valid, so the size getters answer 0 instead of leaving the result undefined.
  for (char const* name : {"ads_get_display_width", "ads_get_display_height"}) {
    ArgList slot{Real(0)};
    Cell size(Call(name, slot));
    EXPECT_EQ(size.v.kind, VALUE_REAL) << name;
    EXPECT_EQ(size.v.val, 0.0) << name;
  }
  // A valid move and a disable with no slot must raise no report.
  int const before = Reports();
  ArgList good{Real(1), Real(2), Real(4)};
  Cell moved(Call("ads_move", good));
  ArgList none;
  Cell disabled(Call("Wexo_DisableAds", none));  // no slot given: nothing happens, nothing is read
  EXPECT_EQ(Reports(), before);
}

// Buttons, ad setup and the rating prompt leave the result as passed, while the availability
// queries answer 0; none reports or prints to the debug console.
TEST_F(FixedAnswers, AdvertisingAndButtonsAnswers) {
  struct Case {
    char const* name;
    ArgList args;
    bool setsZero;  // else the result stays as passed
  } cases[] = {
      {"clickable_add", {Real(0), Real(0), Real(0), Str("x"), Real(0), Real(0)}, false},
      {"clickable_exists", {Real(0)}, false},
      {"Wexo_EnableAds", {Real(0), Real(0), Str("a"), Str("b"), Str("c")}, false},
      {"Wexo_EnableAds", {Real(0), Real(0)}, false},
      {"ads_enable", {Real(0), Real(0), Real(9)}, false},
      {"shop_leave_rating", {Str("rate"), Str("yes"), Str("no"), Str("url")}, false},
      {"ads_setup", {Str("id"), Real(1)}, false},
      {"ads_event", {Str("event")}, false},
      {"ads_engagement_launch", {Real(0)}, false},
      {"ads_interstitial_available", {}, true},
      {"ads_interstitial_display", {}, true},
      {"ads_engagement_available", {Real(0)}, true},
      {"ads_engagement_active", {Real(0)}, true},
  };
  for (Case& c : cases) {
    Cell result(Call(c.name, c.args));
    if (c.setsZero) {
      EXPECT_EQ(result.v.kind, VALUE_REAL) << c.name;
      EXPECT_EQ(result.v.val, 0.0) << c.name;
    } else {
      EXPECT_EQ(result.v.kind, VALUE_UNDEFINED) << c.name;
    }
  }
  EXPECT_EQ(Reports(), 0);
  EXPECT_TRUE(consoles.debug.messages.empty());
}

}  // namespace
