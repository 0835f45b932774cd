#pragma once
// The compact-disc audio interface of older platforms. There is no disc drive here: the commands do nothing,
// a drive reports itself present, and every query answers 0.
void CD_Init();
void CD_Play(int first, int last);
void CD_Stop();
void CD_Pause();
void CD_Resume();
void CD_SetPosition(int position);
void CD_SetTrackPosition(int position);
void CD_OpenDoor();
void CD_CloseDoor();
bool CD_Present();
int CD_NumberOfTracks();
bool CD_Playing();
bool CD_Paused();
int CD_Track();
int CD_Length();
int CD_TrackLength(int track);
int CD_Position();
int CD_TrackPosition();
