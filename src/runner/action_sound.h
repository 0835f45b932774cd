#pragma once
// The sound actions' reach into the sound system the game data file selected: the audio system when
// g_UseNewAudio is set, the legacy sound layer (the sound's file name and sample id) otherwise.

// Plays the sound (the audio system at priority 1); legacy: "Trying to play non-existing sound." for a
// sound that does not exist.
void Action_PlaySound(int sound, bool loop);
// Stops the sound; legacy: "Trying to stop non-existing sound." for a sound that does not exist.
void Action_StopSound(int sound);
// Whether the sound is playing (legacy: false for a sound that does not exist, without a message).
bool Action_SoundIsPlaying(int sound);
