#pragma once
// Audio emitters and the listener as the voices see them: an emitter scales the gain of the voices playing on
// it and keeps their list. No emitter exists until the emitter functions create them.
#include <vector>

class CNoise;

class CEmitter {
 public:
  float m_gain = 1.0f;
  bool m_active = true;
  std::vector<CNoise*> m_noises;

  // Takes the voice off this emitter's list.
  void RemoveNoise(CNoise* noise);
};

// The emitter table (null slots are free).
extern std::vector<CEmitter*> emitters;

// The number of live audio emitters.
int CountAudioEmitters();
// Takes the voice off its emitter (if any) and clears its emitter link.
void Audio_LeaveEmitter(CNoise* noise);
// Every emitter forgets its voices (the pool is being discarded).
void Audio_ForgetEmitterVoices();
// Tick step: each active emitter's playing voices follow it; voices no longer playing leave it.
void Audio_UpdateEmitters();

// The listener.
class CListener {
 public:
  // Hands the listener's state to the mixer once per frame.
  void Update() {}
};
extern CListener* g_pAudioListener;
