#pragma once
// The audio system's side of synchronised stream groups: it checks what it is given and forwards to the Ogg
// streaming manager, which owns the groups and their threads.

// A new group; its index.
int Audio_CreateSyncGroup(bool loop);
void Audio_DestroySyncGroup(int group);
// Adds a streamed or compressed sound to the group: the manager's result, or -1 (audio off, no such sound,
// an uncompressed sound, or its audio group not loaded). No voice is used.
int Audio_PlayInSyncGroup(int group, int soundId);
void Audio_StartSyncGroup(int group);
void Audio_StopSyncGroup(int group);
void Audio_PauseSyncGroup(int group);
void Audio_ResumeSyncGroup(int group);
// Seconds.
double Audio_SyncGroupGetTrackPos(int group);
// False when audio is off or the audio system is not in use.
bool Audio_SyncGroupIsPlaying(int group);
// Shows the group's debug view (the overlay's sync-group flag), or hides it for group -1; the group.
int Audio_SyncGroupDebug(int group);
