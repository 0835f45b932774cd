/*
 * Keeps each pad's control values for this step and the previous one, and turns control codes into
 * readings. The static table holds pad pointers, and SetGamePadCount moves the surviving pointers
 * into a new array. A back end calls UpdateCounts before Update so that the copies fit the arrays.
 * Update then shifts current into previous, and ButtonPressed and ButtonReleased compare the two.
 * A connection change posts a system event carrying the pad's table index, and a lost pad has all
 * its values zeroed. A mapping belongs either to the pad or to the database, and its inDatabase
 * flag decides whether the pad deletes it.
 */
#include "input/gamepad.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/console.h"
#include "data/ds_native.h"
#include "input/gamepad_mapping.h"
#include "input/input_lifecycle.h"
#include "runner/async/async_request.h"

TWGamePad** TWGamePad::ms_ppGamePads = nullptr;
int32_t TWGamePad::msGamePadCount = 0;

namespace {

constexpr int ASYNC_EVENT_SYSTEM = 75;

void PostPadEvent(const char* type, int index) {
  // The map has two keys. pad_index is -1 when the pad is not in the table.
  const int map = CreateDsMap(2, "event_type", 0.0, type, "pad_index", static_cast<double>(index), nullptr);
  CreateAsynEventWithDSMap(map, ASYNC_EVENT_SYSTEM);
}

int TableIndex(const TWGamePad* pad) {
  // A linear search by pointer, so the index is the pad's current position in the table.
  for (int i = 0; i < TWGamePad::msGamePadCount; ++i) {
    if (TWGamePad::ms_ppGamePads[i] == pad) return i;
  }
  return -1;
}

// Reads a value at an index checked against both the count and the array (the arrays follow the counts).
template <typename T>
T At(const std::vector<T>& values, int count, int index) {
  // The size check guards against an array shorter than its count. Any index out of range reads as
  // zero.
  if (index < 0 || index >= count || static_cast<size_t>(index) >= values.size()) return T{};
  return values[index];
}

}  // namespace

TWGamePad::TWGamePad() = default;

// The hat arrays stay empty until the three-argument UpdateCounts sizes them.
TWGamePad::TWGamePad(int buttons, int axes) {
  SetButtonArrays(buttons);
  SetAxisArrays(axes);
}

TWGamePad::~TWGamePad() {
  // A database mapping is left alone here, and only the pad's own mapping is deleted.
  RemoveMapping();
  delete[] guid_;
}

void TWGamePad::SetGamePadCount(int count) {
  dbg_csol->Output("Attempting to set gamepadcount to %d\n", count);
  if (count < 0) count = 0;
  // Keeping the same count returns without reallocating, so existing pointers stay where they are.
  if (count == msGamePadCount) return;
  // The trailing () value-initialises the array, so the new entries start null.
  TWGamePad** table = count > 0 ? new TWGamePad*[count]() : nullptr;
  // Growing from 2 to 4 copies entries 0 and 1 and leaves 2 and 3 null. Shrinking from 4 to 2
  // keeps entries 0 and 1.
  for (int i = 0; i < std::min(count, msGamePadCount); ++i) table[i] = ms_ppGamePads[i];
  delete[] ms_ppGamePads;
  ms_ppGamePads = table;
  msGamePadCount = count;
}

void TWGamePad::SetButtonArrays(int count) {
  // A negative count becomes 0. resize keeps the values that fit and zero-fills new entries.
  buttonCount_ = std::max(count, 0);
  previousButtons_.resize(buttonCount_, 0.0f);
  currentButtons_.resize(buttonCount_, 0.0f);
}

void TWGamePad::SetAxisArrays(int count) {
  axisCount_ = std::max(count, 0);
  currentAxes_.resize(axisCount_, 0.0f);
  previousAxes_.resize(axisCount_, 0.0f);
}

void TWGamePad::SetDeviceId(const char* text) {
  if (text == nullptr || std::strcmp(description_, text) == 0) return;
  // Text longer than 511 characters is cut off, and the terminator is written explicitly.
  std::strncpy(description_, text, GAMEPAD_DESCRIPTION_SIZE - 1);
  description_[GAMEPAD_DESCRIPTION_SIZE - 1] = '\0';
}

void TWGamePad::SetConnected(bool connected) {
  const bool changed = connected != connected_;
  connected_ = connected;
  // An event is posted only on a change. Clear runs on every disconnect, even when the pad was
  // already disconnected.
  if (changed) PostPadEvent(connected ? "gamepad discovered" : "gamepad lost", TableIndex(this));
  if (!connected) Clear();
}

void TWGamePad::UpdateCounts(int buttons, int axes) {
  if (buttons != buttonCount_) SetButtonArrays(buttons);
  if (axes != axisCount_) SetAxisArrays(axes);
}

void TWGamePad::UpdateCounts(int buttons, int axes, int hats) {
  UpdateCounts(buttons, axes);
  if (hats != hatCount_) {
    hatCount_ = std::max(hats, 0);
    currentHats_.resize(hatCount_, 0u);
    previousHats_.resize(hatCount_, 0u);
  }
}

void TWGamePad::Update(const float* buttons, const float* axes) {
  // Previous takes current before the copy. Updating twice in one step would therefore hide that
  // step's pressed and released edges.
  previousButtons_ = currentButtons_;
  previousAxes_ = currentAxes_;
  // Exactly buttonCount_ and axisCount_ entries are read from the caller's arrays. A null array
  // leaves current equal to previous, so no edges appear.
  if (buttons != nullptr) std::copy(buttons, buttons + buttonCount_, currentButtons_.begin());
  if (axes != nullptr) std::copy(axes, axes + axisCount_, currentAxes_.begin());
}

void TWGamePad::Update(const float* buttons, const float* axes, const uint32_t* hats) {
  Update(buttons, axes);
  previousHats_ = currentHats_;
  if (hats != nullptr) std::copy(hats, hats + hatCount_, currentHats_.begin());
}

void TWGamePad::Clear() {
  std::fill(previousButtons_.begin(), previousButtons_.end(), 0.0f);
  std::fill(currentButtons_.begin(), currentButtons_.end(), 0.0f);
  std::fill(currentAxes_.begin(), currentAxes_.end(), 0.0f);
  std::fill(previousAxes_.begin(), previousAxes_.end(), 0.0f);
  std::fill(currentHats_.begin(), currentHats_.end(), 0u);
  std::fill(previousHats_.begin(), previousHats_.end(), 0u);
}

// These counts read 0 while disconnected, even though the arrays keep their sizes.
int TWGamePad::ButtonCount() const { return connected_ ? buttonCount_ : 0; }
int TWGamePad::AxisCount() const { return connected_ ? axisCount_ : 0; }
int TWGamePad::HatCount() const { return connected_ ? hatCount_ : 0; }

// The half of an axis a button code stands for: the positive half passes values above the dead zone, the
// negative half the magnitude of values below its mirror; everything inside the dead zone reads 0.
float TWGamePad::HalfAxis(int32_t code, const float* values) const {
  // Clears the flag bits to leave the axis index. For example, 0x3001 is axis 1, negative half.
  const int32_t axis = code & ~(GAMEPAD_CODE_AXIS_BUTTON | GAMEPAD_CODE_NEGATIVE_HALF | GAMEPAD_CODE_IGNORED);
  if (axis < 0 || axis >= axisCount_ || values == nullptr) return 0.0f;
  const float v = values[axis];
  const float d = axisDeadzone_;
  // With a dead zone of 0.2, a value of -0.5 reads 0.5 and -0.1 reads 0.
  if ((code & GAMEPAD_CODE_NEGATIVE_HALF) != 0) return v < -d ? std::fabs(v) : 0.0f;
  return v > d ? v : 0.0f;
}

float TWGamePad::GetButtonValueFromAxis(int32_t code, const float* values) const {
  if (code < 0 || (code & GAMEPAD_CODE_AXIS_BUTTON) == 0) return 0.0f;
  return HalfAxis(code, values);
}

bool TWGamePad::ButtonDown(int32_t code) const {
  if (code < 0) return false;
  // With no dead zone and a threshold of 0.5, an axis half at 0.6 counts as down.
  if ((code & GAMEPAD_CODE_AXIS_BUTTON) != 0) return HalfAxis(code, currentAxes_.data()) >= buttonThreshold_;
  if (code >= buttonCount_) return false;
  return At(currentButtons_, buttonCount_, code) >= buttonThreshold_;
}

bool TWGamePad::ButtonPressed(int32_t code) const {
  if (code < 0) return false;
  const float t = buttonThreshold_;
  if ((code & GAMEPAD_CODE_AXIS_BUTTON) != 0) {
    // Pressed means the value is at or above the threshold now and was below it in the previous
    // step. Released is the mirror image of this.
    return HalfAxis(code, currentAxes_.data()) >= t && HalfAxis(code, previousAxes_.data()) < t;
  }
  if (code >= buttonCount_) return false;
  return At(currentButtons_, buttonCount_, code) >= t && At(previousButtons_, buttonCount_, code) < t;
}

bool TWGamePad::ButtonReleased(int32_t code) const {
  if (code < 0) return false;
  const float t = buttonThreshold_;
  if ((code & GAMEPAD_CODE_AXIS_BUTTON) != 0) {
    return HalfAxis(code, previousAxes_.data()) >= t && HalfAxis(code, currentAxes_.data()) < t;
  }
  if (code >= buttonCount_) return false;
  return At(currentButtons_, buttonCount_, code) < t && At(previousButtons_, buttonCount_, code) >= t;
}

float TWGamePad::ButtonValue(int32_t code) const {
  if (code < 0) return 0.0f;
  if ((code & GAMEPAD_CODE_AXIS_BUTTON) != 0) return HalfAxis(code, currentAxes_.data());
  return At(currentButtons_, buttonCount_, code);
}

float TWGamePad::AxisValue(int32_t code) const {
  if (code < 0) return 0.0f;
  if ((code & GAMEPAD_CODE_AXIS_BUTTON) != 0) {
    // A button read as an axis gives its raw value, with no dead zone and no inversion.
    return At(currentButtons_, buttonCount_, code & ~GAMEPAD_CODE_AXIS_BUTTON);
  }
  // For example, 0x8002 reads axis 2 negated.
  const int32_t axis = code & ~GAMEPAD_CODE_INVERTED;
  if (axis >= axisCount_) return 0.0f;
  const float s = (code & GAMEPAD_CODE_INVERTED) != 0 ? -1.0f : 1.0f;
  const float v = At(currentAxes_, axisCount_, axis);
  const float d = axisDeadzone_;
  if (d <= 0.0f) return v * s;
  if (std::fabs(v) < d) return 0.0f;
  const float sign = v >= 0.0f ? 1.0f : -1.0f;
  // The dead zone rescales the live range: 0 at its edge, +-1 at full deflection.
  if (d >= 1.0f) return sign * s;
  // With d = 0.2, a value of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -1 gives -1. The inverted flag
  // flips the sign.
  return sign * (std::fabs(v) - d) / (1.0f - d) * s;
}

// A hat index outside the table reads 0.
uint32_t TWGamePad::HatValue(int hat) const { return At(currentHats_, hatCount_, hat); }

// The colour is ignored.
void TWGamePad::SetColour(int, int) {}

void TWGamePad::SetMotorSpeeds(float left, float right) {
  // Outside data may be NaN: it is kept as 0, like any speed below the range.
  auto keep = [](float v) { return v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f); };
  // For example, 1.5 is kept as 1 and -0.3 as 0.
  leftMotor_ = keep(left);
  rightMotor_ = keep(right);
}

void TWGamePad::RemoveMapping() {
  if (mapping_ != nullptr && !mapping_->inDatabase) delete mapping_;
  mapping_ = nullptr;
}

void TWGamePad::AddMapping(const char* text) {
  RemoveMapping();
  // The parsed mapping is deleted later only if its inDatabase flag is clear.
  mapping_ = SGamepadMapping::CreateFromString(text);
}

void TWGamePad::FindMappingFromGUID(const uint8_t* bytes) {
  RemoveMapping();
  char digits[33];
  GamepadGuidText(bytes, digits);
  // guid_ gets a fresh copy of the text, and the previous one is freed.
  delete[] guid_;
  guid_ = new char[33];
  std::memcpy(guid_, digits, 33);
  // The lookup may give null, and a mapping found in the database is not owned by the pad.
  mapping_ = SGamepadMapping::FindFromGUID(bytes);
}

char* TWGamePad::GetMappingString() const { return mapping_ != nullptr ? mapping_->ToString() : nullptr; }

void TWGamePad::DropDatabaseMapping() {
  // The pointer is cleared without deleting the mapping. This has to run before the database frees
  // its rows, or the pad keeps a dangling pointer.
  if (mapping_ != nullptr && mapping_->inDatabase) mapping_ = nullptr;
}

void ForgetAllGamePads() {
  for (int i = 0; i < TWGamePad::msGamePadCount; ++i) {
    // Only pads that were connected post "gamepad lost", but every non-null pad has its values
    // zeroed.
    if (TWGamePad* pad = TWGamePad::ms_ppGamePads[i]) pad->SetConnected(false);
  }
}

void GamePads_DropDatabaseMappings() {
  for (int i = 0; i < TWGamePad::msGamePadCount; ++i) {
    if (TWGamePad* pad = TWGamePad::ms_ppGamePads[i]) pad->DropDatabaseMapping();
  }
}

TWGamePad* GamePad_Get(int index) {
  if (index < 0 || index >= TWGamePad::msGamePadCount) return nullptr;
  return TWGamePad::ms_ppGamePads[index];
}

void GamePadRestart() {
  for (int i = 0; i < TWGamePad::msGamePadCount; ++i) {
    TWGamePad* pad = TWGamePad::ms_ppGamePads[i];
    // Posts discovery again for each connected pad so that listeners learn about them anew. No
    // pad's state changes.
    if (pad != nullptr && pad->IsConnected()) PostPadEvent("gamepad discovered", i);
  }
}
