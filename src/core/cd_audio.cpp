/*
 * Stubs that keep no state. Only CD_Present answers true, so a caller that checks for a drive goes
 * on to send commands and queries that change nothing and report nothing.
 */
#include "core/cd_audio.h"

void CD_Init() {}
void CD_Play(int, int) {}
void CD_Stop() {}
void CD_Pause() {}
void CD_Resume() {}
void CD_SetPosition(int) {}
void CD_SetTrackPosition(int) {}
void CD_OpenDoor() {}
void CD_CloseDoor() {}
bool CD_Present() { return true; }
int CD_NumberOfTracks() { return 0; }
bool CD_Playing() { return false; }
bool CD_Paused() { return false; }
int CD_Track() { return 0; }
int CD_Length() { return 0; }
int CD_TrackLength(int) { return 0; }
int CD_Position() { return 0; }
int CD_TrackPosition() { return 0; }
