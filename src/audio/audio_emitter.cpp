#include "audio/audio_emitter.h"

#include <algorithm>

#include "audio/audio_voice.h"

std::vector<CEmitter*> emitters;
CListener* g_pAudioListener = nullptr;

void CEmitter::RemoveNoise(CNoise* noise) {
  m_noises.erase(std::remove(m_noises.begin(), m_noises.end(), noise), m_noises.end());
}

int CountAudioEmitters() {
  return static_cast<int>(std::count_if(emitters.begin(), emitters.end(), [](CEmitter* e) { return e != nullptr; }));
}

void Audio_LeaveEmitter(CNoise* noise) {
  if (noise->m_pEmitter != nullptr) noise->m_pEmitter->RemoveNoise(noise);
  noise->m_pEmitter = nullptr;
}

void Audio_ForgetEmitterVoices() {
  for (CEmitter* e : emitters)
    if (e != nullptr) e->m_noises.clear();
}

void Audio_UpdateEmitters() {
  // Positions and velocities come with the emitter functions; voices that stopped leave their emitter.
  for (CEmitter* e : emitters) {
    if (e == nullptr || !e->m_active) continue;
    for (size_t i = 0; i < e->m_noises.size();) {
      CNoise* noise = e->m_noises[i];
      if (noise->m_active) {
        ++i;
        continue;
      }
      noise->m_pEmitter = nullptr;
      e->m_noises.erase(e->m_noises.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}
