// The pad model: connection events, button edges against the threshold, the dead zone's rescaling, half
// axes as buttons, buttons as axes, counts, motors, mappings and the table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "gamepad_fixture.h"
#include "input/input_lifecycle.h"
#include "support/recording_console.h"

namespace {

using GamepadModel = GamepadTest;

TEST_F(GamepadModel, OnlyAChangeOfConnectionPostsAnEvent) {
  // AddPad fills the table in order, so the second pad is index 1; the first pad never changes
  // state and posts nothing.
  AddPad(4, 2);
  TWGamePad* pad = AddPad(4, 2);
  pad->SetConnected(false);
  pad->SetConnected(true);
  pad->SetConnected(true);
  pad->SetConnected(false);
  // Of the four calls only the first true and the last false change state, so exactly one event of
  // each kind is posted.
  EXPECT_EQ(TakePadEvents(), (PadEvents{{"gamepad discovered", 1}, {"gamepad lost", 1}}));
  // A pad outside the table reports index -1.
  TWGamePad loose(1, 1);
  loose.SetConnected(true);
  EXPECT_EQ(TakePadEvents(), (PadEvents{{"gamepad discovered", -1}}));
}

TEST_F(GamepadModel, LosingAPadZeroesItsValuesAndCounts) {
  TWGamePad* pad = AddPad(2, 1);
  pad->SetConnected(true);
  const float buttons[2] = {1.0f, 0.0f};
  const float axes[1] = {-0.9f};
  pad->Update(buttons, axes);
  EXPECT_EQ(pad->ButtonCount(), 2);
  EXPECT_EQ(pad->AxisCount(), 1);
  // Disconnecting sets both counts to 0 and clears the values.
  pad->SetConnected(false);
  EXPECT_EQ(pad->ButtonCount(), 0);
  EXPECT_EQ(pad->AxisCount(), 0);
  // Reconnecting restores nothing, and the cleared button shows no release edge either.
  pad->SetConnected(true);
  EXPECT_FALSE(pad->ButtonDown(0));
  EXPECT_FALSE(pad->ButtonReleased(0));
  EXPECT_EQ(pad->AxisValue(0), 0.0f);
}

TEST_F(GamepadModel, ButtonsArePressedAndReleasedInTheStepTheyCrossTheThreshold) {
  TWGamePad* pad = AddPad(1, 0);
  pad->SetConnected(true);
  struct Step {
    float value;
    bool down, pressed, released;
  };
  // 0.7 goes down and presses; 0.5 stays down; 0.4 lets go and releases. Pressed and released hold
  // only in the step that changes state, and ButtonValue is always the raw input.
  const Step steps[] = {{0.3f, false, false, false}, {0.7f, true, true, false}, {0.7f, true, false, false},
                        {0.5f, true, false, false},  {0.4f, false, false, true}, {0.4f, false, false, false}};
  for (const Step& s : steps) {
    pad->Update(&s.value, nullptr);
    EXPECT_EQ(pad->ButtonDown(0), s.down) << s.value;
    EXPECT_EQ(pad->ButtonPressed(0), s.pressed) << s.value;
    EXPECT_EQ(pad->ButtonReleased(0), s.released) << s.value;
    EXPECT_FLOAT_EQ(pad->ButtonValue(0), s.value);
  }
  // Codes past the button count and negative codes read as up with value 0.
  for (int code : {1, 500, -1}) {
    EXPECT_FALSE(pad->ButtonDown(code));
    EXPECT_EQ(pad->ButtonValue(code), 0.0f);
  }
}

TEST_F(GamepadModel, TheDeadZoneRescalesTheLiveRange) {
  TWGamePad* pad = AddPad(0, 1);
  pad->SetConnected(true);
  pad->SetAxisDeadzone(0.2f);
  struct Case {
    float raw;
    int32_t code;
    float read;
  };
  // With dead zone 0.2 the range 0.2..1 is rescaled to 0..1: 0.6 gives (0.6-0.2)/(1-0.2) = 0.5, 1
  // stays 1, 0.2 and -0.1 give 0, -0.6 mirrors to -0.5, and code 0x8000 negates the reading.
  const Case cases[] = {{0.6f, 0, 0.5f},  {-0.1f, 0, 0.0f}, {1.0f, 0, 1.0f},
                        {0.6f, 0x8000, -0.5f}, {-0.6f, 0, -0.5f}, {0.2f, 0, 0.0f}};
  for (const Case& c : cases) {
    pad->Update(nullptr, &c.raw);
    EXPECT_NEAR(pad->AxisValue(c.code), c.read, 1e-6) << c.raw << " code " << c.code;
  }
  // Code 1 is past the single axis and -1 is negative; both read 0.
  EXPECT_EQ(pad->AxisValue(1), 0.0f);
  EXPECT_EQ(pad->AxisValue(-1), 0.0f);
  // A dead zone of 1 leaves only -1, 0 and 1; none gives the raw value.
  pad->SetAxisDeadzone(1.0f);
  for (float raw : {-1.0f, -0.99f, 0.3f, 1.0f}) {
    pad->Update(nullptr, &raw);
    EXPECT_EQ(pad->AxisValue(0), raw == 1.0f ? 1.0f : (raw == -1.0f ? -1.0f : 0.0f)) << raw;
  }
  pad->SetAxisDeadzone(0.0f);
  const float raw = -0.25f;
  pad->Update(nullptr, &raw);
  // With no dead zone the value is not rescaled: 0x8000 turns -0.25 into exactly 0.25.
  EXPECT_EQ(pad->AxisValue(0x8000), 0.25f);
}

TEST_F(GamepadModel, HalfAxesReadAsButtonsOutsideTheDeadZoneOnly) {
  TWGamePad* pad = AddPad(1, 2);
  pad->SetConnected(true);
  // Axis 1 read as a button; 0x2000 selects its negative half, whose value is the magnitude, so
  // -0.8 reads 0.8.
  constexpr int32_t kPositive = 0x1000 | 1, kNegative = 0x1000 | 0x2000 | 1;
  float axes[2] = {0.0f, -0.8f};
  pad->Update(nullptr, axes);
  EXPECT_FLOAT_EQ(pad->ButtonValue(kNegative), 0.8f);
  EXPECT_TRUE(pad->ButtonDown(kNegative));
  EXPECT_TRUE(pad->ButtonPressed(kNegative));
  EXPECT_EQ(pad->ButtonValue(kPositive), 0.0f);
  // 0x4000 is ignored.
  EXPECT_TRUE(pad->ButtonDown(kNegative | 0x4000));
  // Crossing to 0.1 releases the negative half; the positive half reads the raw 0.1 since the dead
  // zone is still 0.
  axes[1] = 0.1f;
  pad->Update(nullptr, axes);
  EXPECT_TRUE(pad->ButtonReleased(kNegative));
  EXPECT_FLOAT_EQ(pad->ButtonValue(kPositive), 0.1f);
  // Inside the dead zone neither half passes: a small negative value is no positive button value, a small
  // positive one is suppressed like its mirror.
  pad->SetAxisDeadzone(0.2f);
  for (float v : {-0.1f, 0.1f, 0.2f}) {
    axes[1] = v;
    pad->Update(nullptr, axes);
    EXPECT_EQ(pad->ButtonValue(kPositive), 0.0f) << v;
    EXPECT_EQ(pad->ButtonValue(kNegative), 0.0f) << v;
  }
  const float previous[2] = {0.0f, 0.9f};
  // Reads the given array instead of the pad's current axes; 0.9 comes back unscaled although the
  // dead zone is 0.2.
  EXPECT_FLOAT_EQ(pad->GetButtonValueFromAxis(kPositive, previous), 0.9f);
  EXPECT_EQ(pad->ButtonValue(0x1000 | 2), 0.0f);  // axis 2 does not exist
  // A button read as an axis: its raw value, no dead zone.
  const float button = 0.15f;
  pad->Update(&button, nullptr);
  // 0x1000 on an axis read gives button 0's raw value; button 1 does not exist and reads 0.
  EXPECT_FLOAT_EQ(pad->AxisValue(0x1000 | 0), 0.15f);
  EXPECT_EQ(pad->AxisValue(0x1000 | 1), 0.0f);
}

TEST_F(GamepadModel, CountsGrowKeepingValuesAndHatsFollowTheirOwnArrays) {
  TWGamePad* pad = AddPad(1, 1);
  pad->SetConnected(true);
  const float one = 1.0f;
  pad->Update(&one, &one);
  // Grows to 3 buttons, 2 axes and 1 hat, keeping button 0's 1.0 and starting the new slot at 0.
  pad->UpdateCounts(3, 2, 1);
  EXPECT_EQ(pad->ButtonCount(), 3);
  EXPECT_EQ(pad->HatCount(), 1);
  EXPECT_EQ(pad->ButtonValue(0), 1.0f);
  EXPECT_EQ(pad->ButtonValue(2), 0.0f);
  const uint32_t hat = 4;
  const float buttons[3] = {0, 0, 1};
  const float axes[2] = {0, 0.5f};
  // Button 0 falling to 0 and button 2 rising to 1 release and press in the same update; hats read
  // from the third array.
  pad->Update(buttons, axes, &hat);
  EXPECT_EQ(pad->HatValue(0), 4u);
  EXPECT_EQ(pad->HatValue(1), 0u);
  EXPECT_EQ(pad->HatValue(-1), 0u);
  EXPECT_TRUE(pad->ButtonPressed(2));
  EXPECT_TRUE(pad->ButtonReleased(0));
  // Shrinking to one button drops button 2, which then reads as up.
  pad->UpdateCounts(1, 1);
  EXPECT_EQ(pad->ButtonCount(), 1);
  EXPECT_FALSE(pad->ButtonDown(2));
}

TEST_F(GamepadModel, MotorsAndDescriptionAreKeptWithinTheirBounds) {
  TWGamePad* pad = AddPad(0, 0);
  // Speeds are clamped to 0..1: 2 gives 1 and -1 gives 0; NaN gives 0 too.
  pad->SetMotorSpeeds(2.0f, -1.0f);
  EXPECT_EQ(pad->LeftMotor(), 1.0f);
  EXPECT_EQ(pad->RightMotor(), 0.0f);
  pad->SetMotorSpeeds(0.25f, std::nanf(""));
  EXPECT_EQ(pad->LeftMotor(), 0.25f);
  EXPECT_EQ(pad->RightMotor(), 0.0f);
  EXPECT_STREQ(pad->Description(), "");
  // The description keeps at most 511 characters; a null id leaves the previous one in place.
  pad->SetDeviceId(std::string(600, 'x').c_str());
  EXPECT_EQ(std::string(pad->Description()), std::string(511, 'x'));
  pad->SetDeviceId(nullptr);
  EXPECT_EQ(std::strlen(pad->Description()), 511u);
}

TEST_F(GamepadModel, PadsOwnParsedMappingsButOnlyBorrowTheDatabasesOnes) {
  TWGamePad* pad = AddPad(0, 0);
  EXPECT_EQ(pad->GetGuid(), nullptr);
  EXPECT_EQ(pad->GetMappingString(), nullptr);
  pad->AddMapping("own,Own,a:b2,");
  // A line without a platform is written back with this system's, linux.
  char* line = pad->GetMappingString();
  EXPECT_STREQ(line, "own,Own,platform:linux,a:b2,");
  delete[] line;
  // A line that fails to parse leaves the pad with no mapping.
  pad->AddMapping("does not parse");
  EXPECT_EQ(pad->Mapping(), nullptr);

  const std::string db = "00112233445566778899aabbccddeeff,Db,a:b0,platform:linux\n";
  SGamepadMapping::CreateFromFileAsString(db.data(), static_cast<int>(db.size()));
  const uint8_t bytes[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                             0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  {
    // Recording here only keeps the search's trace out of the output.
    ConsoleRecording quiet;
    pad->FindMappingFromGUID(bytes);
  }
  EXPECT_STREQ(pad->GetGuid(), "00112233445566778899aabbccddeeff");
  // The pad holds the database's own entry, not a copy.
  EXPECT_EQ(pad->Mapping(), SGamepadMapping::s_pGPDatabaseEntries);
  // Removing a database mapping leaves it in the database (the sanitiser sees any double delete).
  pad->RemoveMapping();
  EXPECT_EQ(pad->Mapping(), nullptr);
  EXPECT_STREQ(SGamepadMapping::s_pGPDatabaseEntries->name, "Db");
  {
    ConsoleRecording quiet;
    pad->FindMappingFromGUID(bytes);
  }
  // Emptying the database takes it from the pad first.
  SGamepadMapping::ClearDatabase();
  EXPECT_EQ(pad->Mapping(), nullptr);
}

TEST_F(GamepadModel, TheTableResizesWithoutDeletingAndARestartAnnouncesConnectedPads) {
  ConsoleRecording console;
  TWGamePad* first = AddPad(1, 0);
  AddPad(1, 0);
  TWGamePad* third = AddPad(1, 0);
  // Each AddPad grows the table and prints the new size.
  EXPECT_EQ(console.debug.messages.back(), "Attempting to set gamepadcount to 3\n");
  first->SetConnected(true);
  third->SetConnected(true);
  TakePadEvents();
  // GamePadRestart posts discovered only for connected pads, by table index, so index 1 is
  // skipped.
  GamePadRestart();
  EXPECT_EQ(TakePadEvents(), (PadEvents{{"gamepad discovered", 0}, {"gamepad discovered", 2}}));
  ForgetAllGamePads();
  EXPECT_EQ(TakePadEvents(), (PadEvents{{"gamepad lost", 0}, {"gamepad lost", 2}}));
  // Shrinking keeps pad 0; growing again leaves the new slots empty.
  TWGamePad::SetGamePadCount(1);
  EXPECT_EQ(GamePad_Get(0), first);
  EXPECT_EQ(GamePad_Get(1), nullptr);
  TWGamePad::SetGamePadCount(3);
  EXPECT_EQ(GamePad_Get(2), nullptr);  // the third pad still lives with its owner
  EXPECT_EQ(GamePad_Get(-1), nullptr);
}

}  // namespace
