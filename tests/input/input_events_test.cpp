// Keyboard and mouse events: the order of the key passes and the no-key and any-key events, the held and
// pressed groups in both generations, the global press per button, the create-stamp rule, mouse enter and
// leave, the wheel, and what never raises an event (codes 2..7, mouse devices other than 0).
#include "input/input_events.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "input/input_lifecycle.h"
#include "input/io_feed.h"
#include "input/io_state.h"
#include "input/mouse_position.h"
#include "runner/step_world.h"

namespace {

using Event = std::pair<int, int>;  // type, number

class InputEvents : public StepWorld {
 protected:
  void SetUp() override {
    StepWorld::SetUp();
    IO_Reset();
  }
  void TearDown() override {
    IO_Reset();
    StepWorld::TearDown();
  }
  // Every (type, number) the calls raised, in order.
  static std::vector<Event> Raised() {
    std::vector<Event> events;
    for (const auto& c : Calls()) events.emplace_back(c.type, c.number);
    return events;
  }
  // A latch, then the keyboard and mouse passes as the step runs them.
  static void Step() {
    IO_Start_Step();
    HandleKeyboard();
    HandleJoystick();
    HandleMouse();
  }
  // An object listening to each (type, number) given, with a handler each, and one 32 x 32 instance of it
  // whose top-left is at (x, y).
  CInstance* Listener(int objectIndex, std::vector<Event> events, float x = 100, float y = 100) {
    CObjectTW* o = Object(objectIndex);
    for (const Event& e : events) On(o, e.first, e.second, code_++);
    Lists();
    CInstance* inst = Make(objectIndex, x + 16, y + 16);
    inst->SetSpriteIndex(sprite_);
    return inst;
  }
  static void MoveMouse(int x, int y) {
    g_MouseX = x;
    g_MouseY = y;
  }

  int sprite_ = Sprite(1);
  int code_ = 0;
};

TEST_F(InputEvents, KeysRaiseHeldPressAndReleaseThenTheAnyKeyEvents) {
  Listener(0, {{EVENT_KEYBOARD, 'K'},
               {EVENT_KEYPRESS, 'K'},
               {EVENT_KEYRELEASE, 'K'},
               {EVENT_KEYBOARD, 0},
               {EVENT_KEYBOARD, 1},
               {EVENT_KEYPRESS, 0},
               {EVENT_KEYPRESS, 1},
               {EVENT_KEYRELEASE, 0},
               {EVENT_KEYRELEASE, 1}});
  const std::vector<Event> none = {{EVENT_KEYBOARD, 0}, {EVENT_KEYPRESS, 0}, {EVENT_KEYRELEASE, 0}};

  Step();  // no key: the no-key events of all three
  EXPECT_EQ(Raised(), none);

  Calls().clear();
  IO_Feed_KeyPress('K');
  IO_Feed_KeyRelease('K', true);
  Step();  // pressed and released between two steps
  EXPECT_EQ(Raised(), (std::vector<Event>{{EVENT_KEYBOARD, 'K'},
                                          {EVENT_KEYPRESS, 'K'},
                                          {EVENT_KEYRELEASE, 'K'},
                                          {EVENT_KEYBOARD, 1},
                                          {EVENT_KEYPRESS, 1},
                                          {EVENT_KEYRELEASE, 1}}));

  Calls().clear();
  IO_Feed_KeyPress('K');
  Step();
  Calls().clear();
  Step();  // held from the step before: held only
  EXPECT_EQ(Raised(),
            (std::vector<Event>{
                {EVENT_KEYBOARD, 'K'}, {EVENT_KEYBOARD, 1}, {EVENT_KEYPRESS, 0}, {EVENT_KEYRELEASE, 0}}));

  Calls().clear();
  IO_Feed_KeyRelease('K', true);
  for (int code = 2; code <= 7; ++code) IO_Feed_KeyPress(code);  // codes without events of their own
  Step();
  EXPECT_EQ(Raised(),
            (std::vector<Event>{
                {EVENT_KEYRELEASE, 'K'}, {EVENT_KEYBOARD, 0}, {EVENT_KEYPRESS, 0}, {EVENT_KEYRELEASE, 1}}));
}

TEST_F(InputEvents, HeldAndPressedGroupsSwapWithTheGeneration) {
  const struct {
    bool vorn;
    std::vector<Event> first;
  } cases[] = {
      {false, {{EVENT_MOUSE, MOUSE_LEFT_BUTTON}, {EVENT_MOUSE, MOUSE_LEFT_PRESS}}},
      {true, {{EVENT_MOUSE, MOUSE_LEFT_PRESS}, {EVENT_MOUSE, MOUSE_LEFT_BUTTON}}},
  };
  int objectIndex = 0;
  for (const auto& c : cases) {
    g_isVorn = c.vorn;
    CInstance* inst =
        Listener(objectIndex++, {{EVENT_MOUSE, MOUSE_LEFT_BUTTON}, {EVENT_MOUSE, MOUSE_LEFT_PRESS}});
    MoveMouse(110, 110);
    g_DoMouseButton = IO_MOUSE_BIT_LEFT;
    Calls().clear();
    Step();
    EXPECT_EQ(Raised(), c.first) << "generation flag " << c.vorn;
    Calls().clear();
    Step();
    EXPECT_EQ(Raised(), (std::vector<Event>{{EVENT_MOUSE, MOUSE_LEFT_BUTTON}}));
    g_DoMouseButton = 0;
    Step();
    inst->m_InstFlags |= INSTANCE_FLAG_MARKED;  // out of the next case
  }
}

TEST_F(InputEvents, ButtonEventsGoOnlyToInstancesUnderTheMouseAndGlobalOnesToAll) {
  CInstance* under = Listener(0, {{EVENT_MOUSE, MOUSE_LEFT_PRESS},
                                  {EVENT_MOUSE, MOUSE_NO_BUTTON},
                                  {EVENT_MOUSE, MOUSE_GLOBAL_PRESS},
                                  {EVENT_MOUSE, MOUSE_GLOBAL_LEFT_PRESS + 1},
                                  {EVENT_MOUSE, MOUSE_LEFT_RELEASE + 1},
                                  {EVENT_MOUSE, MOUSE_GLOBAL_RELEASE}});
  CInstance* away = Make(0, 400, 400);
  away->SetSpriteIndex(sprite_);
  MoveMouse(105, 105);

  Step();  // no button: the no-button event under the mouse only
  EXPECT_EQ(Selves(), (std::vector<int>{under->i_id}));
  EXPECT_EQ(Raised(), (std::vector<Event>{{EVENT_MOUSE, MOUSE_NO_BUTTON}}));

  Calls().clear();
  g_DoMouseButton = IO_MOUSE_BIT_LEFT | IO_MOUSE_BIT_RIGHT;
  Step();  // two buttons: the global press once per button, to both instances
  EXPECT_EQ(Raised(), (std::vector<Event>{{EVENT_MOUSE, MOUSE_LEFT_PRESS},
                                          {EVENT_MOUSE, MOUSE_GLOBAL_PRESS},
                                          {EVENT_MOUSE, MOUSE_GLOBAL_PRESS},
                                          {EVENT_MOUSE, MOUSE_GLOBAL_PRESS},
                                          {EVENT_MOUSE, MOUSE_GLOBAL_PRESS},
                                          {EVENT_MOUSE, MOUSE_GLOBAL_LEFT_PRESS + 1},
                                          {EVENT_MOUSE, MOUSE_GLOBAL_LEFT_PRESS + 1}}));
  EXPECT_EQ(Selves(), (std::vector<int>{under->i_id, under->i_id, away->i_id, under->i_id, away->i_id,
                                        under->i_id, away->i_id}));

  Calls().clear();
  g_DoMouseButton = IO_MOUSE_BIT_LEFT;
  Step();  // right released: under the mouse, then globally
  EXPECT_EQ(Raised(), (std::vector<Event>{{EVENT_MOUSE, MOUSE_LEFT_RELEASE + 1},
                                          {EVENT_MOUSE, MOUSE_GLOBAL_RELEASE},
                                          {EVENT_MOUSE, MOUSE_GLOBAL_RELEASE}}));
}

TEST_F(InputEvents, AnInstanceMadeByAButtonEventMissesThatPass) {
  CInstance* maker = Listener(0, {{EVENT_MOUSE, MOUSE_GLOBAL_LEFT_BUTTON}});
  CInstance* made = nullptr;
  Hook(0) = [&](CInstance*, CInstance*) {
    if (made == nullptr) made = Make(0);
  };
  g_DoMouseButton = IO_MOUSE_BIT_LEFT;
  Step();
  EXPECT_EQ(Selves(), (std::vector<int>{maker->i_id}));
  Calls().clear();
  Step();
  EXPECT_EQ(Selves(), (std::vector<int>{maker->i_id, made->i_id}));
}

TEST_F(InputEvents, EnterOnceOnArrivalAndLeaveOnceOnDeparture) {
  CInstance* inst = Listener(0, {{EVENT_MOUSE, MOUSE_ENTER}, {EVENT_MOUSE, MOUSE_LEAVE}});
  const struct {
    int x, y;
    std::vector<Event> raised;
  } steps[] = {
      {10, 10, {}},  // a new instance counts as not over: no leave
      {110, 110, {{EVENT_MOUSE, MOUSE_ENTER}}},
      {120, 120, {}},
      {10, 10, {{EVENT_MOUSE, MOUSE_LEAVE}}},
      {10, 10, {}},
      {131, 131, {{EVENT_MOUSE, MOUSE_ENTER}}},
  };
  for (const auto& s : steps) {
    Calls().clear();
    MoveMouse(s.x, s.y);
    Step();
    EXPECT_EQ(Raised(), s.raised) << s.x << "," << s.y;
  }
  EXPECT_EQ(inst->m_nMouseOver, MOUSE_OVER | (MOUSE_OVER ^ MOUSE_NOT_OVER) << 2);
}

TEST_F(InputEvents, TheWheelAndNothingFromOtherDevicesOrAHiddenWindow) {
  Listener(0, {{EVENT_MOUSE, MOUSE_WHEEL_UP},
               {EVENT_MOUSE, MOUSE_WHEEL_DOWN},
               {EVENT_MOUSE, MOUSE_LEFT_BUTTON},
               {EVENT_MOUSE, MOUSE_GLOBAL_LEFT_PRESS},
               {EVENT_MOUSE, MOUSE_ENTER}});
  g_MouseWheelUp = true;
  Step();
  EXPECT_EQ(Raised(), (std::vector<Event>{{EVENT_MOUSE, MOUSE_WHEEL_UP}}));

  Calls().clear();
  g_MouseWheelDown = true;
  Step();
  EXPECT_EQ(Raised(), (std::vector<Event>{{EVENT_MOUSE, MOUSE_WHEEL_DOWN}}));

  // Device 1 over the instance with its left button down and pressed: no event.
  Calls().clear();
  IO_Start_Step();
  g_MousePosX[1] = g_MousePosY[1] = 110;
  _IO_ButtonDown[IO_MOUSE_BUTTONS] = _IO_ButtonPressed[IO_MOUSE_BUTTONS] = 1;
  HandleMouse();
  EXPECT_TRUE(Calls().empty());

  g_Visible = false;
  MoveMouse(110, 110);
  g_DoMouseButton = IO_MOUSE_BIT_LEFT;
  Step();
  g_Visible = true;
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
