// Room change requests along the room order, and the errors at its ends and for missing rooms.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "code/error.h"
#include "core/memory_manager.h"
#include "room/room.h"
#include "room/room_table.h"
#include "runner/run/run_state.h"
#include "runner/step/room_commands.h"
#include "support/room_order.h"

namespace {

class RoomCommands : public ::testing::Test {
 protected:
  // Runs before each test; the order 2, 0, 1 makes room 2 the first and room 1 the last, with room
  // 0 between them.
  void SetUp() override {
    MemoryManager::Init();
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    rooms = std::make_unique<ThreeRoomOrder>();  // rooms 2, 0, 1 in this order
    New_Room = ROOM_CHANGE_NONE;
  }
  // Puts Current_Room, New_Room and the error state back so a later test does not start inside
  // this one's rooms.
  void TearDown() override {
    rooms.reset();
    Current_Room = -1;
    New_Room = ROOM_CHANGE_NONE;
    INITIALIZE_Code_Error();
  }
  // Calls the command with 0, discards its stdout, and returns the error text, or an empty string
  // when no message was set.
  static std::string Run(void (*command)(int)) {
    testing::internal::CaptureStdout();
    command(0);
    testing::internal::GetCapturedStdout();
    return Display_Error_Message != nullptr ? Display_Error_Message->get() : "";
  }
  std::unique_ptr<ThreeRoomOrder> rooms;
};

// Worked case: from room 1, the last in the order, Command_NextRoom sets New_Room to
// ROOM_CHANGE_STOP and reports the end-of-order error.
TEST_F(RoomCommands, AlongTheOrderAndPastItsEnds) {
  const struct {
    int current;
    void (*command)(int);
    int newRoom;
    const char* error;  // "" when none
  } cases[] = {
      {0, Command_NextRoom, 1, ""},
      {0, Command_PreviousRoom, 2, ""},
      {0, Command_CurrentRoom, 0, ""},
      {1, Command_NextRoom, ROOM_CHANGE_STOP, "Moving to next room after the last room."},
      {2, Command_PreviousRoom, ROOM_CHANGE_STOP, "Moving to previous room before the first room."},
      {7, Command_CurrentRoom, ROOM_CHANGE_STOP, "Unexisting room number: 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    // The error state is reset for each case so that one case's message cannot show up in the
    // next.
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    Current_Room = c.current;
    New_Room = ROOM_CHANGE_NONE;
    const std::string error = Run(c.command);
    EXPECT_EQ(New_Room, c.newRoom);
    if (c.error[0] == '\0') {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find("FATAL ERROR"), std::string::npos) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

}  // namespace
