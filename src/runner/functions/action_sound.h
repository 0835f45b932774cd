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

// Whether the legacy sound table holds the sound (the resource replace action's check).
bool Action_LegacySoundExists(int sound);
// Reloads an existing legacy sound from the file with the kind and preload flag it has; false when it does
// not exist or the file cannot be read.
bool Action_ReplaceLegacySound(int sound, const char* file);
