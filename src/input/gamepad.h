#pragma once
// The gamepad model: every pad the runner knows is a TWGamePad in one process-wide table. A back end sizes
// the table, creates the pads, marks them connected or lost and feeds them values once per step; the
// gamepad built-ins read them. Each control keeps this step's and the previous step's value, so pressed and
// released edges come from comparing the two.
#include <cstdint>
#include <vector>

struct SGamepadMapping;

// Control codes read by the pads (the back end translates the script constants into these).
// Button code: a button index, or an axis read as a button (GAMEPAD_CODE_AXIS_BUTTON, with
// GAMEPAD_CODE_NEGATIVE_HALF for the negative half; 0x4000 is ignored; the rest is the axis index).
// Axis code: an axis index (GAMEPAD_CODE_INVERTED for an inverted axis), or a button read as an axis
// (GAMEPAD_CODE_AXIS_BUTTON, the rest the button index). A negative code reads as nothing.
constexpr int32_t GAMEPAD_CODE_AXIS_BUTTON = 0x1000;
constexpr int32_t GAMEPAD_CODE_NEGATIVE_HALF = 0x2000;
constexpr int32_t GAMEPAD_CODE_IGNORED = 0x4000;
constexpr int32_t GAMEPAD_CODE_INVERTED = 0x8000;

constexpr int GAMEPAD_DESCRIPTION_SIZE = 512;

class TWGamePad {
 public:
  TWGamePad();
  TWGamePad(int buttons, int axes);
  ~TWGamePad();
  TWGamePad(const TWGamePad&) = delete;
  TWGamePad& operator=(const TWGamePad&) = delete;

  // The pad table: entries may be null; a pad's script index is its position.
  static TWGamePad** ms_ppGamePads;
  static int32_t msGamePadCount;
  // Prints "Attempting to set gamepadcount to %d\n"; resizes the table (new entries null, pads beyond the
  // new size are not deleted: their owner still holds them).
  static void SetGamePadCount(int count);

  // Copies the text into the description (at most 511 characters) unless it already equals it.
  void SetDeviceId(const char* text);
  // Stores the state; a change posts "gamepad discovered" or "gamepad lost" (asynchronous event 75 with
  // "event_type" and "pad_index"). Not connected: every value array is zeroed.
  void SetConnected(bool connected);
  bool IsConnected() const { return connected_; }
  // Resize the arrays whose count differs, keeping the values that fit (new entries zero).
  void UpdateCounts(int buttons, int axes);
  void UpdateCounts(int buttons, int axes, int hats);
  // Previous := current, then current := the values given (null: kept).
  void Update(const float* buttons, const float* axes);
  void Update(const float* buttons, const float* axes, const uint32_t* hats);
  void Clear();

  // 0 while not connected.
  int ButtonCount() const;
  int AxisCount() const;
  int HatCount() const;

  bool ButtonDown(int32_t code) const;
  bool ButtonPressed(int32_t code) const;
  bool ButtonReleased(int32_t code) const;
  float ButtonValue(int32_t code) const;
  float AxisValue(int32_t code) const;
  // The half-axis value of an axis-as-button code taken from `values` (axis-count entries).
  float GetButtonValueFromAxis(int32_t code, const float* values) const;
  uint32_t HatValue(int hat) const;

  void SetColour(int index, int colour);
  void SetMotorSpeeds(float left, float right);
  float LeftMotor() const { return leftMotor_; }
  float RightMotor() const { return rightMotor_; }

  float ButtonThreshold() const { return buttonThreshold_; }
  void SetButtonThreshold(float threshold) { buttonThreshold_ = threshold; }
  float AxisDeadzone() const { return axisDeadzone_; }
  void SetAxisDeadzone(float deadzone) { axisDeadzone_ = deadzone; }
  const char* Description() const { return description_; }

  // Drops the pad's mapping (deleted unless it belongs to the database).
  void RemoveMapping();
  // The pad's own mapping parsed from the text (none when it does not parse).
  void AddMapping(const char* text);
  // The GUID text from the sixteen bytes, the mapping from the database (or none).
  void FindMappingFromGUID(const uint8_t* bytes);
  // The mapping as a line (delete[] it), or null without a mapping.
  char* GetMappingString() const;
  const char* GetGuid() const { return guid_; }
  const SGamepadMapping* Mapping() const { return mapping_; }
  // Forgets a database mapping without deleting it (the database is being emptied).
  void DropDatabaseMapping();

 private:
  float HalfAxis(int32_t code, const float* values) const;
  void SetButtonArrays(int count);
  void SetAxisArrays(int count);

  bool connected_ = false;
  int32_t buttonCount_ = 0;
  int32_t axisCount_ = 0;
  int32_t hatCount_ = 0;
  std::vector<float> previousButtons_, currentButtons_;
  std::vector<float> currentAxes_, previousAxes_;
  std::vector<uint32_t> currentHats_, previousHats_;
  SGamepadMapping* mapping_ = nullptr;
  char* guid_ = nullptr;
  float buttonThreshold_ = 0.5f;
  float axisDeadzone_ = 0.0f;
  float leftMotor_ = 0.0f;
  float rightMotor_ = 0.0f;
  char description_[GAMEPAD_DESCRIPTION_SIZE] = {};
};

// SetConnected(false) on every pad of the table.
void ForgetAllGamePads();
// Every pad of the table that is not a null entry drops a database mapping it holds.
void GamePads_DropDatabaseMappings();
// The pad at a script index, or null when the index is outside the table or its entry is empty.
TWGamePad* GamePad_Get(int index);
