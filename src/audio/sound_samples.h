#pragma once
// The legacy sound system's sample table: one record per created sample, addressed by the sample id a legacy
// sound keeps. Play, stop, volume and query requests go to the sample's voice, or (by the sound's file name:
// ".mp3", ".mid", ".midi") to the music player. Ids are never reused while the table lives. Effect, panning,
// tempo and 3D requests keep nothing. Without audio nothing plays and queries answer false; samples are still
// added, without voices.
#include <cstdint>
#include <functional>

class CStream;
struct SoundVoice;

// Empties the table (its voices' mixer objects belong to the mixer context).
void SND_Clear();
// Takes a new record of `kind` (3 is stored as 1) without a voice; its id.
int SND_AddEmpty(int kind);
// A record for an AUDO entry (a u32 byte length, then a WAVE image): kinds 0 and 2 get a voice over it.
int SND_AddFromMemory(const uint8_t* image, int kind);
// A record with a voice over the stream's bytes, whatever the kind.
int SND_AddFromMemory(CStream* stream, int kind);
// Not supported here: -1.
int SND_AddFromFile(const char* name, int kind);
void SND_Delete(int id);
void SND_Play(const char* name, int id, bool loop);
void SND_Stop(const char* name, int id);
bool SND_IsPlaying(const char* name, int id);
void SND_StopAll();
void SND_Set_Volume(int id, double volume, int milliseconds);
void SND_Set_Global_Volume(float volume);
void SND_PlatformPause();
void SND_PlatformResume();
// Number of records taken.
int SND_Count();
// The voice of a record, or null.
SoundVoice* SND_Voice(int id);
// The stored kind of a record, or -1.
int SND_Kind(int id);
// Calls `fn` for every record's voice, in id order.
void SND_ForEachVoice(const std::function<void(SoundVoice*)>& fn);

// Requests that keep nothing on this platform.
void SND_Set_Search_Directory(const char* directory);
void SND_Set_Panning(int id, double pan);
void SND_Set_Global_Tempo(double tempo);
void SND_Set_Effect(int id, int effects);
void SND_Set_Effect_Chorus(int id, double wetdry, double depth, double feedback, double frequency, int wave,
                           double delay, int phase);
void SND_Set_Effect_Compressor(int id, double gain, double attack, double release, double threshold,
                               double ratio, double delay);
void SND_Set_Effect_Echo(int id, double wetdry, double feedback, double leftdelay, double rightdelay,
                         int pandelay);
void SND_Set_Effect_Flanger(int id, double wetdry, double depth, double feedback, double frequency, int wave,
                            double delay, int phase);
void SND_Set_Effect_Gargle(int id, int rate, int wave);
void SND_Set_Effect_Equalizer(int id, double center, double bandwidth, double gain);
void SND_Set_Effect_Reverb(int id, double gain, double mix, double time, double ratio);
void SND_3D_Set_Sound_Position(int id, double x, double y, double z);
void SND_3D_Set_Sound_Velocity(int id, double x, double y, double z);
void SND_3D_Set_Sound_Distance(int id, double mindist, double maxdist);
void SND_3D_Set_Sound_Cone(int id, double x, double y, double z, int anglein, int angleout, double voloutside);

// The music player: one mixer source playing a whole decoded file (a RIFF WAVE image, an Ogg Vorbis stream
// decoded with Tremor, or an MP3 stream decoded with libmpg123) found under the lower-cased name in the bundle's resources, else beside the
// game file. Other content logs "MP3 error - (null)" and plays nothing.
void Mac_InitAudio();
void Mac_PlayMP3(const char* name, bool loop);
void Mac_MP3_SetVolume(float volume);
void Mac_StopMP3();
void Mac_PauseMP3();
void Mac_ResumeMP3();
bool Mac_PlayingMP3();
// The player's mixer source and the buffer holding the decoded file (each 0 when none), and the path it was
// loaded from (empty when none).
unsigned Music_Source();
unsigned Music_Buffer();
const char* Music_LoadedPath();
// Empties the current music name.
void Music_ClearName();
// The current music name ("" when none).
const char* Music_CurrentName();
