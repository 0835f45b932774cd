#pragma once
// Acting on sounds and voices once they exist: pause and resume, the playing, paused, existence, kind and name
// queries, gain with linear fades, pitch, start and playing positions, length, suspending the system and the
// audio overlay switch. A sound id acts on every voice of that sound and on the sound's own setting; a voice
// handle (from BASE_SOUND_INDEX) on the first active voice without stop countdown that carries it. Unknown
// ids do nothing and give the neutral result. Main thread only.
#include <cstdint>

class cAudio_Sound;
class CNoise;

// The voice a handle names, or null.
CNoise* Audio_GetNoiseFromID(int handle);

void Audio_PauseSound(int id);
void Audio_ResumeSound(int id);
void Audio_PauseAll();
void Audio_ResumeAll();
void Audio_PauseSoundNoise(CNoise* voice);
void Audio_ResumeSoundNoise(CNoise* voice);

// A paused plain voice counts as playing; an active Ogg voice plays until the Ogg manager reports its end.
bool Audio_NoiseIsPlaying(const CNoise* voice);
bool Audio_NoiseIsPaused(const CNoise* voice);
bool Audio_NoiseIsPlayingOgg(const CNoise* voice);
bool Audio_SoundIsPlaying(int id);
bool Audio_SoundIsPaused(int id);

// A playing voice, or a sound id that names a record (asset, buffer sound, play queue, live stream); false
// when audio is off.
bool Audio_Exists(int id);
// The same answer from the tables whether or not audio is on.
bool Audio_SoundIsPlayable(int id);
// 1 streamed, 0 otherwise, -1 when there is no such sound or audio is off.
int Audio_GetSoundType(int id);
// The asset name of a sound id or of a voice's sound; "<undefined>" for anything else.
const char* Audio_GetName(int id);
// The asset name at an index within 0 .. Audio_Number() - 1 (null for an empty slot).
const char* Audio_Name(int index);
int Audio_Number();
// The record's gain; 1 when there is none or audio is off.
float Audio_GetGainFromSoundID(int id);

// Gain (linear, never negative, no upper limit): over `milliseconds` as a fade, or at once for 0.
void Audio_SoundGain(int id, float gain, int milliseconds);
float Audio_GetSoundGain(int id);
// Pitch, clamped to 0.0039 .. 256.
void Audio_SoundPitch(int id, float pitch);
float Audio_GetSoundPitch(int id);
// The per-voice and per-sound steps of Audio_SoundGain.
void Audio_SetGainForNoise(CNoise* voice, float gain, int milliseconds);
void setGainForNoiseImmediate(CNoise* voice);
void setGainForSoundImmediate(int id);

// A sound's start position for later plays (only below its length), or a voice's playing position.
void Audio_SetTrackPos(int id, float seconds);
float Audio_GetTrackPos(int id);
// Seconds, measured once and kept; -1 on failure.
float Audio_SoundLength(int id);

// Stops and resumes the tick and the Ogg streams around an interruption of the system's sound output.
void Audio_Suspend();
void Audio_Unsuspend();
// Pause and resume the legacy music player (only with audio on, the legacy system in use and the hardware
// object made).
void Audio_PauseMusic();
void Audio_ResumeMusic();
// The debug overlay shows the audio display alone (on) or nothing (off); returns the new flags.
int Audio_Debug(bool on);
