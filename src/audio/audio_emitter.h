#pragma once
// Positional sound: emitters (points in the world whose voices follow them), the one listener, the falloff
// model and listener masks. Emitter handles index `emitters`; only listener 0 exists. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

class CNoise;

struct AudioVector {
  float x, y, z;
};

class CEmitter {
 public:
  static void* operator new(size_t size);
  static void operator delete(void* p);

  AudioVector m_position{0.0f, 0.0f, 0.0f};
  AudioVector m_velocity{0.0f, 0.0f, 0.0f};
  bool m_active = false;
  float m_falloffRef = 100.0f;
  float m_falloffMax = 100000.0f;
  float m_falloffFactor = 1.0f;
  float m_gain = 1.0f;
  float m_pitch = 1.0f;
  uint32_t m_listenerMask = 1;
  // A slot is null or holds a voice that plays, or played, on this emitter.
  std::vector<CNoise*> m_noises;

  // Every default, inactive, no voices (a voice still pointing here forgets the emitter).
  void Reset();
  // The voice plays on this emitter: its emitter link and listener mask are set and it takes the first empty
  // slot or one holding an inactive voice.
  void AddNoiseToEmitter(CNoise* noise);
  // Empties the slot holding the voice and clears its emitter link.
  void RemoveNoiseFromEmitter(CNoise* noise);
};

// The emitter table: grows by 8 slots, never shrinks; records are reused.
extern std::vector<CEmitter*> emitters;

// The number of non-empty emitter slots (debug statistics).
int CountAudioEmitters();
// Takes the voice off its emitter (if any).
void Audio_LeaveEmitter(CNoise* noise);
// Every emitter forgets its voices (the pool is being discarded).
void Audio_ForgetEmitterVoices();
// Frees every emitter record (shutdown).
void Audio_FreeEmitters();
// Tick step: each active emitter's playing voices get its position and velocity; voices no longer playing
// are cleared and leave it.
void Audio_UpdateEmitters();

// Emitters. A handle is valid while the system is in use and its slot holds an active record; otherwise
// setters do nothing and getters answer position (0, 0, 0), gain 0, pitch 1, mask 1.
int Audio_CreateEmitter();
void Audio_ReleaseEmitter(int handle);
bool Audio_EmitterExists(int handle);
void Audio_SetEmitterPosition(int handle, float x, float y, float z);
void Audio_SetEmitterVelocity(int handle, float x, float y, float z);
AudioVector Audio_GetEmitterPosition(int handle);
AudioVector Audio_GetEmitterVelocity(int handle);
void Audio_SetEmitterFalloff(int handle, float referenceDistance, float maxDistance, float factor);
// Negative gains and pitches are ignored.
void Audio_SetEmitterGain(int handle, float gain);
float Audio_GetEmitterGain(int handle);
void Audio_SetEmitterPitch(int handle, float pitch);
float Audio_GetEmitterPitch(int handle);
void Audio_EmitterSetListenerMask(int handle, uint32_t mask);
uint32_t Audio_EmitterGetListenerMask(int handle);

// Plays on an emitter: the voice handle; -1 when audio is off, the emitter is not active or no voice is
// free; 0 when the sound does not exist or its group is not loaded.
int Audio_PlaySoundOn(int emitter, int soundId, int loop, double priority);
// Plays once at a fixed point with its own falloff; results as Audio_PlaySoundOn.
int Audio_PlaySoundAt(int soundId, float x, float y, float z, float referenceDistance, float maxDistance,
                      float factor, int loop, double priority);

// The falloff model of later positional plays (0 to 6; any other value is kept and reported).
void Audio_FalloffSet(int model);
// The mixer distance model of the chosen falloff model, or -1 (reported) for an unknown one.
int Audio_GetFallOffModel();

// The listener: position, velocity, orientation and the master gain, handed to the mixer every tick.
class CListener {
 public:
  static void* operator new(size_t size);
  static void operator delete(void* p);

  AudioVector m_position{0.0f, 0.0f, 0.0f};
  AudioVector m_velocity{0.0f, 0.0f, 0.0f};
  AudioVector m_at{0.0f, 0.0f, -1.0f};
  AudioVector m_up{0.0f, 0.0f, 1.0f};
  float m_gain = 1.0f;

  // Hands position, velocity and orientation to the mixer (nothing without a current mixer context).
  void Update();
  // Stores the master gain and hands it to the mixer.
  void SetGain(float gain);
  float GetGain() const { return m_gain; }
  // The values of a new listener.
  void Reset();
};
extern CListener* g_pAudioListener;
// The name listener 0 reports.
extern const char* g_ListenerInfo;

// Listener operations: only index 0 exists; others are ignored (getters answer -1 or 0).
void Audio_SetListenerPosition(int index, float x, float y, float z);
void Audio_SetListenerVelocity(int index, float x, float y, float z);
void Audio_SetListenerOrientation(int index, float atX, float atY, float atZ, float upX, float upY, float upZ);
// A new ds_map of the listener's position, velocity and orientation, or -1.
int Audio_GetListenerData(int index);
// Below 0 becomes 0.
void Audio_SetMasterGain(int index, float gain);
float Audio_GetMasterGain(int index);
// A new ds_map {"name", "mask", "index"} for listener 0, or -1.
int Audio_GetListenerInfo(int index);
int Audio_GetListenerCount();
// The mask later voices get; voices already playing keep theirs.
uint32_t Audio_GetListenerMask();
void Audio_SetListenerMask(uint32_t mask);
// A voice's mask (1 for anything else), and setting it on a voice and its source.
uint32_t Audio_SoundGetListenerMask(int id);
void Audio_SoundSetListenerMask(int id, uint32_t mask);
