/*
 * Keeps the list of capture-device names and the table of open recorders, where a handle is a slot
 * index. The list is built only by Audio_GetRecorderCount, so the info and start functions check
 * indexes against the last enumeration. Audio_StartRecording opens a capture device at 16,000 Hz
 * mono 16-bit, or reuses an idle recorder already open on that device. Audio_DeliverRecordings
 * drains captured samples into new buffers and posts them as event 73, and Audio_StopRecording
 * closes the device and frees the slot. Audio_StopAllRecorders tears down both the table and the
 * list.
 */
#include "audio/audio_recording.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "audio/audio_system.h"
#include "audio/mixer/alc_output.h"
#include "audio/mixer/device_capture_sdl.h"
#include "core/console.h"
#include "data/buffer_table.h"
#include "data/ds_native.h"
#include "runner/async/async_request.h"

namespace {
// These are owned copies of the device names, each allocated with new[] and freed by
// deviceListClear.
std::vector<char*> g_recordingDevices;
// A null slot is free, and a recorder's handle is its index here.
std::vector<SRecordingInfo*> g_recorders;
// Until the count is first asked for there is no list at all: every index is out of range.
bool g_deviceListBuilt = false;

constexpr int kRecordingEvent = 73;
// Samples are delivered only once more than this many seconds have built up.
constexpr double kDeliverAfterSeconds = 0.1;

char* CopyText(const char* text) {
  const size_t length = std::strlen(text);
  // One extra byte is allocated so the terminator is copied as well.
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

// The listed device name, or null with the failure (the caller words it): 1 for out of range,
// 2 for an index equal to the size or an empty entry.
const char* ListedDevice(int index, int& failure) {
  const int size = static_cast<int>(g_recordingDevices.size());
  failure = 0;
  // For example, with 3 devices, index 3 gives failure 2 and index 4 gives failure 1.
  if (!g_deviceListBuilt || index < 0 || index > size) failure = 1;
  else if (index == size || g_recordingDevices[static_cast<size_t>(index)] == nullptr) failure = 2;
  return failure == 0 ? g_recordingDevices[static_cast<size_t>(index)] : nullptr;
}

void FreeRecorder(int handle) {
  // The caller must make sure the slot holds a recorder. Only the name and the record are freed
  // here, not the device.
  SRecordingInfo* recorder = g_recorders[static_cast<size_t>(handle)];
  delete[] recorder->deviceName;
  delete recorder;
  g_recorders[static_cast<size_t>(handle)] = nullptr;
}
}  // namespace

void deviceListClear() {
  for (char* name : g_recordingDevices) delete[] name;
  g_recordingDevices.clear();
}

void deviceListAdd(const char* name) { g_recordingDevices.push_back(CopyText(name)); }

int enumerateCaptureDevices() {
  deviceListClear();
  g_deviceListBuilt = true;
  // The mixer returns names as consecutive null-terminated strings ended by an empty one. The loop
  // steps past each name and its terminator.
  const ALCchar* names = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
  for (const char* name = names; name != nullptr && *name != '\0'; name += std::strlen(name) + 1)
    deviceListAdd(name);
  return static_cast<int>(g_recordingDevices.size());
}

// Each count rebuilds the list, so indexes taken before it may now name other devices.
int Audio_GetRecorderCount() { return enumerateCaptureDevices(); }

int Audio_GetRecorderInfo(int index) {
  int failure = 0;
  const char* name = ListedDevice(index, failure);
  if (failure == 1) {
    dbg_csol->Output("audio_get_recorder_info: device %d not available\n", index);
    return -1;
  }
  if (failure == 2) {
    dbg_csol->Output("audio_get_recorder_info: device %d no longer attached\n", index);
    return -1;
  }
  // These fixed values describe the format every recorder opens with: 4 (buffer_s16), 16,000 Hz,
  // and channels 0.
  return CreateDsMap(5, "name", 0.0, name, "index", static_cast<double>(index), nullptr, "data_format", 4.0, nullptr,
                     "sample_rate", 16000.0, nullptr, "channels", 0.0, nullptr);
}

SRecordingInfo* GetRecorder(int handle) {
  if (handle < 0 || handle >= static_cast<int>(g_recorders.size())) return nullptr;
  return g_recorders[static_cast<size_t>(handle)];
}

SRecordingInfo* GetRecorderFromDevice(int index) {
  int failure = 0;
  const char* name = ListedDevice(index, failure);
  if (name == nullptr) return nullptr;
  for (SRecordingInfo* recorder : g_recorders)
    if (recorder != nullptr && std::strcmp(recorder->deviceName, name) == 0) return recorder;
  return nullptr;
}

int Audio_StartRecording(int index) {
  int failure = 0;
  const char* name = ListedDevice(index, failure);
  if (failure == 1) {
    dbg_csol->Output("audio_start_recording: device %d out of range\n", index);
    return -1;
  }
  if (failure == 2) {
    dbg_csol->Output("audio_start_recording: device %d not available\n", index);
    return -1;
  }
  SRecordingInfo* recorder = GetRecorderFromDevice(index);
  if (recorder != nullptr && recorder->recording) {
    dbg_csol->Output("audio_start_recording: device %d already recording\n", index);
    return -1;
  }
  if (recorder == nullptr) {
    // The slot is reserved before the device is opened, and it stays null if the open fails.
    auto slot = std::find(g_recorders.begin(), g_recorders.end(), nullptr);
    if (slot == g_recorders.end()) slot = g_recorders.insert(g_recorders.end(), nullptr);
    // The capture ring holds 32,000 sample frames, which is two seconds at 16,000 Hz.
    ALCdevice_struct* device = alcCaptureOpenDevice(name, 16000, AL_FORMAT_MONO16, 32000);
    checkAL("alcCaptureOpenDevice");
    if (device == nullptr) {
      dbg_csol->Output("audio_start_recording : Unable to open recording device '%s'\n", name);
      return -1;
    }
    recorder = new SRecordingInfo();
    recorder->deviceName = CopyText(name);
    recorder->device = device;
    *slot = recorder;
  }
  alcCaptureStart(recorder->device);
  checkAL("alcCaptureStart");
  recorder->recording = true;
  // The handle is the recorder's slot, found by searching the table.
  const auto found = std::find(g_recorders.begin(), g_recorders.end(), recorder);
  if (found == g_recorders.end()) {
    dbg_csol->Output("audio_start_recording: error finding recording device\n");
    return -1;
  }
  return static_cast<int>(found - g_recorders.begin());
}

int Audio_StopRecording(int handle) {
  SRecordingInfo* recorder = GetRecorder(handle);
  if (recorder == nullptr || !recorder->recording) {
    dbg_csol->Output("audio_stop_recording : recorder %d is not currently recording\n", handle);
    return -1;
  }
  // The device is closed and the recorder freed, so the next start on this device opens it afresh.
  alcCaptureStop(recorder->device);
  alcCaptureCloseDevice(recorder->device);
  FreeRecorder(handle);
  return 0;
}

void Audio_DeliverRecordings() {
  for (size_t handle = 0; handle < g_recorders.size(); ++handle) {
    SRecordingInfo* recorder = g_recorders[handle];
    if (recorder == nullptr || !recorder->recording) continue;
    ALCint samples = 0;
    alcGetIntegerv(recorder->device, ALC_CAPTURE_SAMPLES, 1, &samples);
    // For example, at 16,000 Hz, 1,600 waiting samples (0.1 s) are kept, while 1,601 are
    // delivered.
    if (static_cast<double>(samples) / recorder->sampleRate <= kDeliverAfterSeconds) continue;
    // Each mono 16-bit sample takes two bytes, so 2,000 samples need 4,000 bytes.
    const int bytes = 2 * samples;
    const int buffer = CreateBuffer(bytes, eBuffer_Fast, 0);
    IBuffer* target = GetIBuffer(buffer);
    if (target == nullptr) continue;
    alcCaptureSamples(recorder->device, target->m_pData, samples);
    // The used size is clamped to the size the buffer actually got.
    target->m_UsedSize = std::min(bytes, target->m_Size);
    const int map = CreateDsMap(3, "buffer_id", static_cast<double>(buffer), nullptr, "channel_index",
                                static_cast<double>(handle), nullptr, "data_len", static_cast<double>(bytes), nullptr);
    // channel_index carries the recorder handle, and the buffer travels with the event.
    CreateAsynEventWithDSMapAndBuffer(map, buffer, kRecordingEvent);
  }
}

void Audio_StopAllRecorders() {
  // Every slot is tried, so empty or idle ones only print a debug line. Any records still left are
  // then freed.
  for (size_t handle = 0; handle < g_recorders.size(); ++handle) Audio_StopRecording(static_cast<int>(handle));
  for (size_t handle = 0; handle < g_recorders.size(); ++handle)
    if (g_recorders[handle] != nullptr) FreeRecorder(static_cast<int>(handle));
  g_recorders.clear();
  deviceListClear();
  // The next count rebuilds the list.
  g_deviceListBuilt = false;
}
