#pragma once
// Recording: the capture-device list (rebuilt only when the count is asked for) and the recorder table. Each
// recording recorder delivers what it captured, once more than a tenth of a second is waiting, as event 73
// with a new buffer_fast buffer of signed 16-bit mono samples at 16,000 Hz.
#include <cstdint>

struct ALCdevice_struct;

struct SRecordingInfo {
  int32_t sampleRate = 16000;
  int32_t format = 0x1101;  // AL_FORMAT_MONO16
  char* deviceName = nullptr;
  bool recording = false;
  ALCdevice_struct* device = nullptr;
};

// Clears the device list and fills it from the capture-device names; the count. Before the first count there
// is no list, and every index is out of range.
int Audio_GetRecorderCount();
int enumerateCaptureDevices();
void deviceListAdd(const char* name);
void deviceListClear();
// A ds_map {"name", "index", "data_format", "sample_rate", "channels"} for a listed device, or -1.
int Audio_GetRecorderInfo(int index);
// Starts recording from a listed device; the recorder handle (its slot), or -1.
int Audio_StartRecording(int index);
// Stops and releases a recording recorder: 0, or -1 with a debug line for any other handle.
int Audio_StopRecording(int handle);
// The recorder in a slot, or null.
SRecordingInfo* GetRecorder(int handle);
// The recorder whose device name is that of the listed device, or null.
SRecordingInfo* GetRecorderFromDevice(int index);
// The tick's delivery step.
void Audio_DeliverRecordings();
// Shutdown: every slot goes through Audio_StopRecording, then the table and the device list are emptied.
void Audio_StopAllRecorders();
