// The audio_* built-ins: each converts its arguments in order (a wrong kind stops the call before the audio
// system runs), calls one operation and stores its answer. Arguments are read through the absent-safe
// readers, so a row never reads past what the call passed.
#include "audio/audio_functions.h"

#include <iterator>

#include "audio/audio_buffer_sound.h"
#include "audio/audio_control.h"
#include "audio/audio_emitter.h"
#include "audio/audio_group.h"
#include "audio/audio_lifecycle.h"
#include "audio/audio_play_queue.h"
#include "audio/audio_recording.h"
#include "audio/audio_stream.h"
#include "audio/audio_sync_group.h"
#include "audio/audio_voice.h"
#include "audio/sound_functions.h"
#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "core/cd_audio.h"
#include "core/console.h"

// The gate every audio row passes first. With g_fNoAudio set it returns false and writes nothing,
// so the row stops with result as it arrived. Otherwise a numeric row gets real 0 stored before
// its operation runs, and a row that then stores nothing still answers 0. kNoResult rows are left
// for their operation, or for nothing, to fill.
bool AudioBuiltin_Begin(RValue& result, bool numericResult) {
  // This is tested before any argument is converted, so with audio off no argument of the row is
  // read at all.
  if (g_fNoAudio) return false;
  // Rows that later assign result.val directly rely on this call having already made result a
  // real; only the number is replaced afterwards.
  if (numericResult) Result_SetReal(result, 0.0);
  return true;
}

namespace {

// Named values for the second parameter of AudioBuiltin_Begin. kNumeric rows answer a real,
// defaulting to 0; kNoResult rows leave result to their operation.
constexpr bool kNumeric = true;
constexpr bool kNoResult = false;

// Thin wrappers that keep each row short; all go through the absent-safe readers the file relies
// on.
int Int(int argc, RValue* args, int i) { return ArgInt32(argc, args, i); }
double Real(int argc, RValue* args, int i) { return ArgReal(argc, args, i); }
// The script value arrives as a double and is narrowed to float here. For example, 0.1 becomes the
// nearest float, and values beyond float range do not survive.
float RealAsFloat(int argc, RValue* args, int i) { return static_cast<float>(ArgReal(argc, args, i)); }
// Three reals from argument `first` on.
AudioVector Vector(int argc, RValue* args, int first) {
  // x and y are declared in order and a braced list evaluates left to right, so arguments are read
  // first, first+1, first+2. That keeps the first wrong-kind argument the one that stops the call.
  const float x = RealAsFloat(argc, args, first), y = RealAsFloat(argc, args, first + 1);
  return {x, y, RealAsFloat(argc, args, first + 2)};
}

// Listener.
MX_BUILTIN(F_AudioSetListenerPosition) {
  // The un-numbered listener rows always address listener 0; the N variants below take the
  // listener index from argument 0 and shift the vector by one.
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  const AudioVector v = Vector(argc, args, 0);
  Audio_SetListenerPosition(0, v.x, v.y, v.z);
}

MX_BUILTIN(F_AudioSetListenerVelocity) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  const AudioVector v = Vector(argc, args, 0);
  Audio_SetListenerVelocity(0, v.x, v.y, v.z);
}

// Six orientation values from argument `first` on, then the call.
void SetListenerOrientation(int listener, int argc, RValue* args, int first) {
  float v[6];
  // Indices first..first+5 are at, then up, in the same order Audio_SetListenerOrientation takes
  // them.
  for (int i = 0; i < 6; ++i) v[i] = RealAsFloat(argc, args, first + i);
  Audio_SetListenerOrientation(listener, v[0], v[1], v[2], v[3], v[4], v[5]);
}

MX_BUILTIN(F_AudioSetListenerOrientation) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  SetListenerOrientation(0, argc, args, 0);
}

MX_BUILTIN(F_AudioSetListenerPositionN) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  // The listener index is read before the vector, so conversion follows argument order. An index
  // other than 0 reaches the operation, which ignores it.
  const int listener = Int(argc, args, 0);
  const AudioVector v = Vector(argc, args, 1);
  Audio_SetListenerPosition(listener, v.x, v.y, v.z);
}

MX_BUILTIN(F_AudioSetListenerVelocityN) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  const int listener = Int(argc, args, 0);
  const AudioVector v = Vector(argc, args, 1);
  Audio_SetListenerVelocity(listener, v.x, v.y, v.z);
}

MX_BUILTIN(F_AudioSetListenerOrientationN) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  const int listener = Int(argc, args, 0);
  // The orientation starts at argument 1 here because argument 0 is the listener index; seven
  // arguments in all.
  SetListenerOrientation(listener, argc, args, 1);
}

MX_BUILTIN(F_AudioGetListenerData) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // The operation answers a new ds_map id, or -1 for a listener other than 0, and that number
  // becomes the real result.
  result.val = Audio_GetListenerData(Int(argc, args, 0));
}

MX_BUILTIN(F_AudioGetListenerInfo) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  result.val = Audio_GetListenerInfo(Int(argc, args, 0));
}

MX_BUILTIN(F_AudioGetListenerCount) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // The count is stored as a real over the 0 Begin already placed.
  result.val = Audio_GetListenerCount();
}

MX_BUILTIN(F_AudioGetListenerMask) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // The uint32_t mask widens to double exactly, so every bit of a 32-bit mask survives in the
  // result.
  result.val = Audio_GetListenerMask();
}

MX_BUILTIN(F_AudioSetListenerMask) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  // The script value is read as a signed 32-bit integer and reinterpreted as unsigned. For
  // example, -1 becomes 0xFFFFFFFF, setting all 32 bits.
  Audio_SetListenerMask(static_cast<uint32_t>(Int(argc, args, 0)));
}

MX_BUILTIN(F_Audio_SetFalloff) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  // The model number is passed on unchecked; range handling is left to Audio_FalloffSet.
  Audio_FalloffSet(Int(argc, args, 0));
}

// Emitters.
MX_BUILTIN(F_AudioCreateEmitter) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // The new emitter's handle, an index into the emitter table, is answered as a real.
  result.val = Audio_CreateEmitter();
}

MX_BUILTIN(F_AudioReleaseEmitter) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  // The handle goes straight to the release, which does nothing for a handle that is not a valid
  // active emitter.
  Audio_ReleaseEmitter(Int(argc, args, 0));
}

MX_BUILTIN(F_AudioEmitterExists) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // The bool becomes real 1 or 0.
  result.val = Audio_EmitterExists(Int(argc, args, 0)) ? 1.0 : 0.0;
}

MX_BUILTIN(F_AudioSetEmitterPosition) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  const int emitter = Int(argc, args, 0);
  // The emitter handle is argument 0 and the position is arguments 1 to 3, read in that order.
  const AudioVector v = Vector(argc, args, 1);
  Audio_SetEmitterPosition(emitter, v.x, v.y, v.z);
}

MX_BUILTIN(F_AudioSetEmitterVelocity) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  const int emitter = Int(argc, args, 0);
  // Same layout as the position row: handle, then the three velocity components.
  const AudioVector v = Vector(argc, args, 1);
  Audio_SetEmitterVelocity(emitter, v.x, v.y, v.z);
}

MX_BUILTIN(F_AudioSetEmitterGain) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  const int emitter = Int(argc, args, 0);
  // The gain is read after the handle and narrowed to float. A negative value still reaches the
  // operation, which is where it is ignored.
  Audio_SetEmitterGain(emitter, RealAsFloat(argc, args, 1));
}

MX_BUILTIN(F_AudioSetEmitterPitch) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  const int emitter = Int(argc, args, 0);
  // The pitch follows the same path as the gain: handle, then a float narrowed from the script's
  // real.
  Audio_SetEmitterPitch(emitter, RealAsFloat(argc, args, 1));
}

MX_BUILTIN(F_AudioSetEmitterFalloff) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  const int emitter = Int(argc, args, 0);
  const AudioVector falloff = Vector(argc, args, 1);  // reference distance, maximum distance, factor
  // The three falloff values are unpacked from the vector's x, y and z in the order the operation
  // takes them.
  Audio_SetEmitterFalloff(emitter, falloff.x, falloff.y, falloff.z);
}

MX_BUILTIN(F_AudioGetEmitterGain) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // An invalid handle reaches the getter, whose answer for that case becomes the result.
  result.val = Audio_GetEmitterGain(Int(argc, args, 0));
}

MX_BUILTIN(F_AudioGetEmitterPitch) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // A float pitch widens to double without loss.
  result.val = Audio_GetEmitterPitch(Int(argc, args, 0));
}

// One component of an emitter's position or velocity.
template <AudioVector (*Get)(int), float AudioVector::*Component>
MX_BUILTIN(F_AudioGetEmitterComponent) {
  // Get is called once, and Component then picks one float field from the returned vector. For
  // example, the PositionY instance answers Audio_GetEmitterPosition(handle).y, and 0 for an
  // invalid handle.
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  result.val = Get(Int(argc, args, 0)).*Component;
}

// Each constant names one template instance, so six distinct routines share a single body; the
// registration table refers to these names.
const BuiltinRoutine F_AudioGetEmitterPositionX = F_AudioGetEmitterComponent<Audio_GetEmitterPosition, &AudioVector::x>;
const BuiltinRoutine F_AudioGetEmitterPositionY = F_AudioGetEmitterComponent<Audio_GetEmitterPosition, &AudioVector::y>;
const BuiltinRoutine F_AudioGetEmitterPositionZ = F_AudioGetEmitterComponent<Audio_GetEmitterPosition, &AudioVector::z>;
const BuiltinRoutine F_AudioGetEmitterVelocityX = F_AudioGetEmitterComponent<Audio_GetEmitterVelocity, &AudioVector::x>;
const BuiltinRoutine F_AudioGetEmitterVelocityY = F_AudioGetEmitterComponent<Audio_GetEmitterVelocity, &AudioVector::y>;
const BuiltinRoutine F_AudioGetEmitterVelocityZ = F_AudioGetEmitterComponent<Audio_GetEmitterVelocity, &AudioVector::z>;

MX_BUILTIN(F_AudioEmitterGetListenerMask) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // The emitter's mask is answered as a real, exact for all 32 bits.
  result.val = Audio_EmitterGetListenerMask(Int(argc, args, 0));
}

MX_BUILTIN(F_AudioEmitterSetListenerMask) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  const int emitter = Int(argc, args, 0);
  // As with the global mask, the signed script integer is reinterpreted as unsigned, so -1 sets
  // every bit.
  Audio_EmitterSetListenerMask(emitter, static_cast<uint32_t>(Int(argc, args, 1)));
}

// Playing and stopping.
MX_BUILTIN(F_AudioPlaySound) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  const int sound = Int(argc, args, 0);
  const double priority = Real(argc, args, 1);
  // Script order here is sound, priority, loop, while Audio_PlaySound takes (sound, priority,
  // loop). Arguments are read in script order and then passed in the operation's order.
  const int loop = Int(argc, args, 2);
  result.val = Audio_PlaySound(sound, priority, loop);
}

MX_BUILTIN(F_AudioPlaySoundOn) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  const int emitter = Int(argc, args, 0);
  const int sound = Int(argc, args, 1);
  const int loop = Int(argc, args, 2);
  // For play_sound_on the script gives loop before priority, unlike play_sound, and
  // Audio_PlaySoundOn takes them that way. The voice handle, -1 or 0 is answered as a real.
  const double priority = Real(argc, args, 3);
  result.val = Audio_PlaySoundOn(emitter, sound, loop, priority);
}

MX_BUILTIN(F_AudioPlaySoundAt) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  const int sound = Int(argc, args, 0);
  float v[6];
  // Arguments 1 to 6 are the position x, y, z, then the reference distance, maximum distance and
  // factor. Loop at 7 and priority at 8 make the nine arguments the registration declares.
  for (int i = 0; i < 6; ++i) v[i] = RealAsFloat(argc, args, 1 + i);
  const int loop = Int(argc, args, 7);
  const double priority = Real(argc, args, 8);
  result.val = Audio_PlaySoundAt(sound, v[0], v[1], v[2], v[3], v[4], v[5], loop, priority);
}

// A row that hands its one integer argument to an operation and leaves the result.
template <void (*Operation)(int)>
MX_BUILTIN(F_AudioWithInt) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  // The operation's effect is the row's only work. Because the row is kNoResult, Begin never
  // stored a 0 into result.
  Operation(Int(argc, args, 0));
}

// A row without arguments that calls an operation and leaves the result.
template <void (*Operation)()>
MX_BUILTIN(F_AudioNoArguments) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  // Used for operations that take nothing and answer nothing, such as pause-all and the
  // StopAllSoft adapter.
  Operation();
}

// A row that answers a truth value about its one integer argument as real 1 or 0.
template <bool (*Query)(int)>
MX_BUILTIN(F_AudioTruth) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // The query runs with the integer converted from argument 0, and its bool is mapped to real 1 or
  // 0.
  result.val = Query(Int(argc, args, 0)) ? 1.0 : 0.0;
}

// A row that answers a number about its one integer argument as a real.
template <typename T, T (*Query)(int)>
MX_BUILTIN(F_AudioNumber) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // T lets one template serve int, float and uint32_t queries. Each widens to double exactly, so
  // no answer loses precision.
  result.val = static_cast<double>(Query(Int(argc, args, 0)));
}

// A row that sets a gain over a time: id int, gain float, milliseconds int; leaves the result.
template <void (*Operation)(int, float, int)>
MX_BUILTIN(F_AudioGainOverTime) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  const int id = Int(argc, args, 0);
  // Gain is read with ArgFloat here, not through RealAsFloat, and is read between the id and the
  // duration so argument order is kept.
  const float gain = ArgFloat(argc, args, 1);
  const int milliseconds = Int(argc, args, 2);
  Operation(id, gain, milliseconds);
}

// An adapter that gives Audio_StopAll the void() signature F_AudioNoArguments requires, always
// passing false.
void StopAllSoft() { Audio_StopAll(false); }

// Each alias fixes an operation into one of the templates above. Changing an operation's signature
// breaks the instance at compile time rather than at call time.
const BuiltinRoutine F_AudioStopSound = F_AudioWithInt<Audio_StopSound>;
const BuiltinRoutine F_AudioPauseSound = F_AudioWithInt<Audio_PauseSound>;
const BuiltinRoutine F_AudioResumeSound = F_AudioWithInt<Audio_ResumeSound>;
const BuiltinRoutine F_AudioPauseAll = F_AudioNoArguments<Audio_PauseAll>;
const BuiltinRoutine F_AudioResumeAll = F_AudioNoArguments<Audio_ResumeAll>;
const BuiltinRoutine F_AudioStopAll = F_AudioNoArguments<StopAllSoft>;
const BuiltinRoutine F_AudioIsPlaying = F_AudioTruth<Audio_SoundIsPlaying>;
const BuiltinRoutine F_AudioIsPaused = F_AudioTruth<Audio_SoundIsPaused>;
const BuiltinRoutine F_AudioExists = F_AudioTruth<Audio_Exists>;
const BuiltinRoutine F_AudioGetType = F_AudioNumber<int, Audio_GetSoundType>;
const BuiltinRoutine F_AudioSoundGain = F_AudioGainOverTime<Audio_SoundGain>;
const BuiltinRoutine F_AudioGetSoundGain = F_AudioNumber<float, Audio_GetSoundGain>;
const BuiltinRoutine F_AudioGetSoundPitch = F_AudioNumber<float, Audio_GetSoundPitch>;
const BuiltinRoutine F_AudioSoundLength = F_AudioNumber<float, Audio_SoundLength>;
const BuiltinRoutine F_AudioGetTrackPos = F_AudioNumber<float, Audio_GetTrackPos>;
const BuiltinRoutine F_AudioSoundGetListenerMask = F_AudioNumber<uint32_t, Audio_SoundGetListenerMask>;
const BuiltinRoutine F_AudioGetMasterGainN = F_AudioNumber<float, Audio_GetMasterGain>;
const BuiltinRoutine F_AudioSetNumChannels = F_AudioWithInt<Audio_SetNumChannels>;

// Audio groups: the group manager's operations.
bool LoadGroup(int group) { return g_AudioGroups.LoadGroup(group); }
// A template argument must be a plain function, not a member call on g_AudioGroups, so each group
// operation gets this free-function adapter.
bool UnloadGroup(int group) { return g_AudioGroups.UnloadGroup(group); }
bool GroupIsLoaded(int group) { return g_AudioGroups.IsGroupLoaded(group); }
int GroupLoadProgress(int group) { return g_AudioGroups.GetLoadProgress(group); }

const BuiltinRoutine F_Audio_LoadGroup = F_AudioTruth<LoadGroup>;
const BuiltinRoutine F_Audio_UnloadGroup = F_AudioTruth<UnloadGroup>;
const BuiltinRoutine F_Audio_GroupIsLoaded = F_AudioTruth<GroupIsLoaded>;
// Load progress is an int query, answered through F_AudioNumber as a real.
const BuiltinRoutine F_Audio_GroupLoadProgress = F_AudioNumber<int, GroupLoadProgress>;
const BuiltinRoutine F_Audio_GroupStopAll = F_AudioWithInt<Audio_StopAllGroup>;
// Group gain uses the same id, gain, milliseconds layout as a single sound's gain.
const BuiltinRoutine F_Audio_GroupSetGain = F_AudioGainOverTime<Audio_SetGainGroup>;

MX_BUILTIN(F_Audio_GroupName) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  // The row is kNoResult, so result is not made real first. QJCreateString turns it into a string
  // holding the group's name.
  QJCreateString(&result, g_AudioGroups.GetGroupName(Int(argc, args, 0)));
}


// Answers from the sound table also when audio is off.
MX_BUILTIN(F_AudioSoundIsPlayable) {
  // Begin is bypassed, so the row sets the real itself before storing 1 or 0.
  Result_SetReal(result, 0.0);
  result.val = Audio_SoundIsPlayable(Int(argc, args, 0)) ? 1.0 : 0.0;
}

MX_BUILTIN(F_AudioGetName) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  const int id = Int(argc, args, 0);
  // The id is converted before the name lookup, and the answer becomes a string result.
  QJCreateString(&result, Audio_GetName(id));
}

MX_BUILTIN(F_AudioSoundPitch) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  const int id = Int(argc, args, 0);
  // The pitch is read with ArgFloat, matching the gain-over-time rows rather than the emitter
  // setters.
  Audio_SoundPitch(id, ArgFloat(argc, args, 1));
}

MX_BUILTIN(F_AudioSetTrackPos) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  const int id = Int(argc, args, 0);
  // The track position is also read with ArgFloat, after the sound id.
  Audio_SetTrackPos(id, ArgFloat(argc, args, 1));
}

MX_BUILTIN(F_AudioSoundSetListenerMask) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  const int id = Int(argc, args, 0);
  // The id comes first, then the mask reinterpreted as unsigned like every other mask setter here.
  Audio_SoundSetListenerMask(id, static_cast<uint32_t>(Int(argc, args, 1)));
}

MX_BUILTIN(F_AudioSetMasterGain) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  // The one-argument master gain row always targets listener 0. Values below 0 are clamped by the
  // operation.
  Audio_SetMasterGain(0, RealAsFloat(argc, args, 0));
}

MX_BUILTIN(F_AudioSetMasterGainN) {
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  const int listener = Int(argc, args, 0);
  // The listener index precedes the gain; an index other than 0 is ignored downstream.
  Audio_SetMasterGain(listener, RealAsFloat(argc, args, 1));
}

MX_BUILTIN(F_AudioSystem) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // The truth of Audio_Model() is answered as 1 or 0.
  result.val = Audio_Model() ? 1.0 : 0.0;
}

// The audio system is always reported available.
MX_BUILTIN(F_AudioSystemStatus) { Result_SetReal(result, 1.0); }

MX_BUILTIN(F_AudioDebug) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // Only a positive argument enables debugging. For example, 2 gives true, while 0 or -1 gives
  // false; the result stays at Begin's 0.
  Audio_Debug(Int(argc, args, 0) > 0);
}

// The music functions of older versions: each only reports that it is deprecated.
template <const char* Line>
MX_BUILTIN(F_AudioDeprecatedMusic) {
  // Deprecated rows still honour the audio switch: with audio off nothing is printed.
  if (!AudioBuiltin_Begin(result, kNoResult)) return;
  // The line is passed as an argument to "%s" so its text is never read as a format string.
  dbg_csol->Output("%s", Line);
}

// A string literal cannot be a template argument, but a namespace-scope constexpr array with
// static storage can, so each message gets a named array.
constexpr char kPlayMusic[] = "audio_play_music :: deprecated function\n";
constexpr char kStopMusic[] = "audio_stop_music :: deprecated function\n";
constexpr char kPauseMusic[] = "audio_pause_music :: deprecated function\n";
constexpr char kResumeMusic[] = "audio_resume_music :: deprecated function\n";
constexpr char kMusicGain[] = "audio_music_gain :: deprecated function\n";

// Five deprecated rows share one body and differ only in the message array bound in.
const BuiltinRoutine F_AudioPlayMusic = F_AudioDeprecatedMusic<kPlayMusic>;
const BuiltinRoutine F_AudioStopMusic = F_AudioDeprecatedMusic<kStopMusic>;
const BuiltinRoutine F_AudioPauseMusic = F_AudioDeprecatedMusic<kPauseMusic>;
const BuiltinRoutine F_AudioResumeMusic = F_AudioDeprecatedMusic<kResumeMusic>;
const BuiltinRoutine F_AudioMusicGain = F_AudioDeprecatedMusic<kMusicGain>;

MX_BUILTIN(F_AudioMusicIsPlaying) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // Unlike the other deprecated rows this one is numeric, so after the message it answers Begin's
  // 0.
  dbg_csol->Output("audio_music_is_playing :: deprecated function\n");
}

// The compact-disc and MCI built-ins run whatever the audio switches say.
MX_BUILTIN(F_CDInit) { CD_Init(); }
// These rows set the real themselves because they never call Begin; CD answers are mapped to 1 or
// 0 or stored as numbers.
MX_BUILTIN(F_CDPresent) { Result_SetReal(result, CD_Present() ? 1.0 : 0.0); }
MX_BUILTIN(F_CDNumber) { Result_SetReal(result, CD_NumberOfTracks()); }
MX_BUILTIN(F_CDPlaying) { Result_SetReal(result, CD_Playing() ? 1.0 : 0.0); }
MX_BUILTIN(F_CDPaused) { Result_SetReal(result, CD_Paused() ? 1.0 : 0.0); }
MX_BUILTIN(F_CDTrack) { Result_SetReal(result, CD_Track()); }
MX_BUILTIN(F_CDLength) { Result_SetReal(result, CD_Length()); }
// The track number is argument 0; the row answers its length as a real.
MX_BUILTIN(F_CDTrackLength) { Result_SetReal(result, CD_TrackLength(Int(argc, args, 0))); }
MX_BUILTIN(F_CDPosition) { Result_SetReal(result, CD_Position()); }
MX_BUILTIN(F_CDTrackPosition) { Result_SetReal(result, CD_TrackPosition()); }
MX_BUILTIN(F_CDPlay) {
  const int first = Int(argc, args, 0);
  // The first track is read before the second argument, so conversion follows argument order.
  CD_Play(first, Int(argc, args, 1));
}
MX_BUILTIN(F_CDStop) { CD_Stop(); }
MX_BUILTIN(F_CDPause) { CD_Pause(); }
MX_BUILTIN(F_CDResume) { CD_Resume(); }
MX_BUILTIN(F_CDSetPosition) { CD_SetPosition(Int(argc, args, 0)); }
MX_BUILTIN(F_CDSetTrackPosition) { CD_SetTrackPosition(Int(argc, args, 0)); }
MX_BUILTIN(F_CDOpenDoor) { CD_OpenDoor(); }
MX_BUILTIN(F_CDCloseDoor) { CD_CloseDoor(); }
// The MCI row ignores its declared argument and always answers an empty string.
MX_BUILTIN(F_MCICommand) { QJCreateString(&result, ""); }

// Buffer sounds.
MX_BUILTIN(F_Audio_CreateBufferSound) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  const int buffer = Int(argc, args, 0), format = Int(argc, args, 1), rate = Int(argc, args, 2);
  const int offset = Int(argc, args, 3), length = Int(argc, args, 4);
  // Arguments are buffer, format, rate, offset and length, with the sixth converted inline as the
  // last parameter; all six are read in order.
  result.val = Audio_CreateBufferSound(buffer, format, rate, offset, length, Int(argc, args, 5));
}

MX_BUILTIN(F_Audio_FreeBufferSound) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // The free operation's numeric answer is stored as the real result.
  result.val = Audio_FreeBufferSound(Int(argc, args, 0));
}

// Play queues.
MX_BUILTIN(F_Audio_CreatePlayQueue) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  const int format = Int(argc, args, 0), rate = Int(argc, args, 1);
  // Format, rate and a third integer are read in order and passed straight through.
  result.val = Audio_CreatePlayQueue(format, rate, Int(argc, args, 2));
}

MX_BUILTIN(F_Audio_FreePlayQueue) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  result.val = Audio_FreePlayQueue(Int(argc, args, 0));
}

MX_BUILTIN(F_Audio_QueueSound) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  const int queue = Int(argc, args, 0), buffer = Int(argc, args, 1), offset = Int(argc, args, 2);
  // Queue, buffer and offset come first, then the fourth argument inline, matching the four the
  // row registers.
  result.val = Audio_QueueBufferSound(queue, buffer, offset, Int(argc, args, 3));
}

// Recording.
MX_BUILTIN(F_Audio_StartRecording) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // The recording operation's answer for the given integer argument becomes the real result.
  result.val = Audio_StartRecording(Int(argc, args, 0));
}

// Stopping runs also when audio is off, so a recorder is always released.
MX_BUILTIN(F_Audio_StopRecording) {
  // Begin is skipped here, so the row makes result a real 0 itself before storing the stop's
  // answer.
  Result_SetReal(result, 0.0);
  result.val = Audio_StopRecording(Int(argc, args, 0));
}

MX_BUILTIN(F_Audio_GetRecorderCount) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  result.val = Audio_GetRecorderCount();
}

MX_BUILTIN(F_Audio_GetRecorderInfo) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  result.val = Audio_GetRecorderInfo(Int(argc, args, 0));
}

// Sync groups: forwarded to the streaming manager.
MX_BUILTIN(F_AudioCreateSyncGroup) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // Any positive argument becomes true for the new group; 0 or negative becomes false.
  result.val = Audio_CreateSyncGroup(Int(argc, args, 0) > 0);
}

MX_BUILTIN(F_AudioDestroySyncGroup) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // Nothing is stored after the destroy, so the row answers Begin's 0.
  Audio_DestroySyncGroup(Int(argc, args, 0));
}

MX_BUILTIN(F_AudioPlayInSyncGroup) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  const int group = Int(argc, args, 0);
  // The group id is read before the second argument; the operation receives only these two,
  // although the row registers four arguments.
  result.val = Audio_PlayInSyncGroup(group, Int(argc, args, 1));
}

MX_BUILTIN(F_AudioStartSyncGroup) {
  // The positive form of the gate: the operation runs only when Begin passes, and the result is
  // Begin's 0 either way.
  if (AudioBuiltin_Begin(result, kNumeric)) Audio_StartSyncGroup(Int(argc, args, 0));
}
MX_BUILTIN(F_AudioPauseSyncGroup) {
  if (AudioBuiltin_Begin(result, kNumeric)) Audio_PauseSyncGroup(Int(argc, args, 0));
}
MX_BUILTIN(F_AudioResumeSyncGroup) {
  if (AudioBuiltin_Begin(result, kNumeric)) Audio_ResumeSyncGroup(Int(argc, args, 0));
}
MX_BUILTIN(F_AudioStopSyncGroup) {
  if (AudioBuiltin_Begin(result, kNumeric)) Audio_StopSyncGroup(Int(argc, args, 0));
}

MX_BUILTIN(F_AudioSyncGroupGetTrackPos) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // The group's track position is stored as the real result.
  result.val = Audio_SyncGroupGetTrackPos(Int(argc, args, 0));
}

MX_BUILTIN(F_AudioSyncGroupDebug) {
  // The debug call runs only when audio is on, and its result remains 0.
  if (AudioBuiltin_Begin(result, kNumeric)) Audio_SyncGroupDebug(Int(argc, args, 0));
}

MX_BUILTIN(F_AudioSyncGroupIsPlaying) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // Whether the group is playing becomes real 1 or 0.
  result.val = Audio_SyncGroupIsPlaying(Int(argc, args, 0)) ? 1.0 : 0.0;
}

// Streams.
MX_BUILTIN(F_AudioCreateStream) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // The stream is created from a string argument read through ArgString; its answer becomes the
  // real result.
  result.val = Audio_CreateStream(ArgString(argc, args, 0));
}

MX_BUILTIN(F_AudioDestroyStream) {
  if (!AudioBuiltin_Begin(result, kNumeric)) return;
  // The destroy's numeric answer is passed back as a real.
  result.val = Audio_DestroyStream(Int(argc, args, 0));
}

}  // namespace

// Flags: 0 for the first eleven legacy rows, the audio play_music row and the group, buffer-sound, play-queue,
// recording, sync-group, stream and debug rows; 1 for every other row.
const BuiltinRegistration g_SoundFunctionRegistrations[] = {
    {"sound_play", F_SoundPlay, 1, false},
    {"sound_loop", F_SoundLoop, 1, false},
    {"sound_stop", F_SoundStop, 1, false},
    {"sound_stop_all", F_SoundStopAll, 0, false},
    {"sound_isplaying", F_SoundIsPlaying, 1, false},
    {"sound_volume", F_SoundVolume, 2, false},
    {"sound_fade", F_SoundFade, 3, false},
    {"sound_pan", F_SoundPan, 2, false},
    {"sound_background_tempo", F_SoundBackgroundTempo, 1, false},
    {"sound_global_volume", F_SoundGlobalVolume, 1, false},
    {"sound_set_search_directory", F_SoundSetSearchDirectory, 1, false},
    {"sound_effect_set", F_SoundEffectSet, 2, true},
    {"sound_effect_chorus", F_SoundEffectChorus, 8, true},
    {"sound_effect_compressor", F_SoundEffectCompressor, 7, true},
    {"sound_effect_echo", F_SoundEffectEcho, 6, true},
    {"sound_effect_flanger", F_SoundEffectFlanger, 8, true},
    {"sound_effect_gargle", F_SoundEffectGargle, 3, true},
    {"sound_effect_equalizer", F_SoundEffectEqualizer, 4, true},
    {"sound_effect_reverb", F_SoundEffectReverb, 5, true},
    {"sound_3d_set_sound_position", F_Sound3DSetSoundPosition, 4, true},
    {"sound_3d_set_sound_velocity", F_Sound3DSetSoundVelocity, 4, true},
    {"sound_3d_set_sound_distance", F_Sound3DSetSoundDistance, 3, true},
    {"sound_3d_set_sound_cone", F_Sound3DSetSoundCone, 7, true},
    {"cd_init", F_CDInit, 0, true},
    {"cd_present", F_CDPresent, 0, true},
    {"cd_number", F_CDNumber, 0, true},
    {"cd_playing", F_CDPlaying, 0, true},
    {"cd_paused", F_CDPaused, 0, true},
    {"cd_track", F_CDTrack, 0, true},
    {"cd_length", F_CDLength, 0, true},
    {"cd_track_length", F_CDTrackLength, 1, true},
    {"cd_position", F_CDPosition, 0, true},
    {"cd_track_position", F_CDTrackPosition, 0, true},
    {"cd_play", F_CDPlay, 2, true},
    {"cd_stop", F_CDStop, 0, true},
    {"cd_pause", F_CDPause, 0, true},
    {"cd_resume", F_CDResume, 0, true},
    {"cd_set_position", F_CDSetPosition, 1, true},
    {"cd_set_track_position", F_CDSetTrackPosition, 1, true},
    {"cd_open_door", F_CDOpenDoor, 0, true},
    {"cd_close_door", F_CDCloseDoor, 0, true},
    {"MCI_command", F_MCICommand, 1, true},
    {"audio_listener_position", F_AudioSetListenerPosition, 3, true},
    {"audio_listener_velocity", F_AudioSetListenerVelocity, 3, true},
    {"audio_listener_orientation", F_AudioSetListenerOrientation, 6, true},
    {"audio_emitter_position", F_AudioSetEmitterPosition, 4, true},
    {"audio_emitter_velocity", F_AudioSetEmitterVelocity, 4, true},
    {"audio_system", F_AudioSystem, 0, true},
    {"audio_emitter_create", F_AudioCreateEmitter, 0, true},
    {"audio_emitter_free", F_AudioReleaseEmitter, 1, true},
    {"audio_play_sound", F_AudioPlaySound, 3, true},
    {"audio_play_sound_on", F_AudioPlaySoundOn, 4, true},
    {"audio_play_sound_at", F_AudioPlaySoundAt, 9, true},
    {"audio_falloff_set_model", F_Audio_SetFalloff, 1, true},
    {"audio_stop_sound", F_AudioStopSound, 1, true},
    {"audio_pause_sound", F_AudioPauseSound, 1, true},
    {"audio_resume_sound", F_AudioResumeSound, 1, true},
    {"audio_pause_all", F_AudioPauseAll, 0, true},
    {"audio_resume_all", F_AudioResumeAll, 0, true},
    {"audio_is_playing", F_AudioIsPlaying, 1, true},
    {"audio_is_paused", F_AudioIsPaused, 1, true},
    {"audio_exists", F_AudioExists, 1, true},
    {"audio_system_is_available", F_AudioSystemStatus, 0, true},
    {"audio_sound_is_playable", F_AudioSoundIsPlayable, 1, true},
    {"audio_master_gain", F_AudioSetMasterGain, 1, true},
    {"audio_emitter_exists", F_AudioEmitterExists, 1, true},
    {"audio_get_type", F_AudioGetType, 1, true},
    {"audio_emitter_gain", F_AudioSetEmitterGain, 2, true},
    {"audio_emitter_pitch", F_AudioSetEmitterPitch, 2, true},
    {"audio_emitter_falloff", F_AudioSetEmitterFalloff, 4, true},
    {"audio_channel_num", F_AudioSetNumChannels, 1, true},
    {"audio_play_music", F_AudioPlayMusic, 2, false},
    {"audio_stop_music", F_AudioStopMusic, 0, true},
    {"audio_pause_music", F_AudioPauseMusic, 0, true},
    {"audio_resume_music", F_AudioResumeMusic, 0, true},
    {"audio_music_is_playing", F_AudioMusicIsPlaying, 0, true},
    {"audio_music_gain", F_AudioMusicGain, 2, true},
    {"audio_sound_gain", F_AudioSoundGain, 3, true},
    {"audio_sound_pitch", F_AudioSoundPitch, 2, true},
    {"audio_stop_all", F_AudioStopAll, 0, true},
    {"audio_sound_length", F_AudioSoundLength, 1, true},
    {"audio_emitter_get_gain", F_AudioGetEmitterGain, 1, true},
    {"audio_emitter_get_pitch", F_AudioGetEmitterPitch, 1, true},
    {"audio_emitter_get_x", F_AudioGetEmitterPositionX, 1, true},
    {"audio_emitter_get_y", F_AudioGetEmitterPositionY, 1, true},
    {"audio_emitter_get_z", F_AudioGetEmitterPositionZ, 1, true},
    {"audio_emitter_get_vx", F_AudioGetEmitterVelocityX, 1, true},
    {"audio_emitter_get_vy", F_AudioGetEmitterVelocityY, 1, true},
    {"audio_emitter_get_vz", F_AudioGetEmitterVelocityZ, 1, true},
    {"audio_listener_set_position", F_AudioSetListenerPositionN, 4, true},
    {"audio_listener_set_velocity", F_AudioSetListenerVelocityN, 4, true},
    {"audio_listener_set_orientation", F_AudioSetListenerOrientationN, 7, true},
    {"audio_listener_get_data", F_AudioGetListenerData, 1, true},
    {"audio_set_master_gain", F_AudioSetMasterGainN, 2, true},
    {"audio_get_master_gain", F_AudioGetMasterGainN, 1, true},
    {"audio_sound_get_gain", F_AudioGetSoundGain, 1, true},
    {"audio_sound_get_pitch", F_AudioGetSoundPitch, 1, true},
    {"audio_get_name", F_AudioGetName, 1, true},
    {"audio_sound_set_track_position", F_AudioSetTrackPos, 2, true},
    {"audio_sound_get_track_position", F_AudioGetTrackPos, 1, true},
    {"audio_group_load", F_Audio_LoadGroup, 1, false},
    {"audio_group_unload", F_Audio_UnloadGroup, 1, false},
    {"audio_group_is_loaded", F_Audio_GroupIsLoaded, 1, false},
    {"audio_group_load_progress", F_Audio_GroupLoadProgress, 1, false},
    {"audio_group_name", F_Audio_GroupName, 1, false},
    {"audio_group_stop_all", F_Audio_GroupStopAll, 1, false},
    {"audio_group_set_gain", F_Audio_GroupSetGain, 3, false},
    {"audio_create_buffer_sound", F_Audio_CreateBufferSound, 6, false},
    {"audio_free_buffer_sound", F_Audio_FreeBufferSound, 1, false},
    {"audio_create_play_queue", F_Audio_CreatePlayQueue, 3, false},
    {"audio_free_play_queue", F_Audio_FreePlayQueue, 0, false},
    {"audio_queue_sound", F_Audio_QueueSound, 4, false},
    {"audio_start_recording", F_Audio_StartRecording, 1, false},
    {"audio_stop_recording", F_Audio_StopRecording, 1, false},
    {"audio_get_recorder_count", F_Audio_GetRecorderCount, 0, false},
    {"audio_get_recorder_info", F_Audio_GetRecorderInfo, 1, false},
    {"audio_sound_get_listener_mask", F_AudioSoundGetListenerMask, 1, true},
    {"audio_sound_set_listener_mask", F_AudioSoundSetListenerMask, 2, true},
    {"audio_emitter_get_listener_mask", F_AudioEmitterGetListenerMask, 1, true},
    {"audio_emitter_set_listener_mask", F_AudioEmitterSetListenerMask, 2, true},
    {"audio_get_listener_mask", F_AudioGetListenerMask, 0, true},
    {"audio_set_listener_mask", F_AudioSetListenerMask, 1, true},
    {"audio_get_listener_info", F_AudioGetListenerInfo, 0, true},
    {"audio_get_listener_count", F_AudioGetListenerCount, 0, true},
    {"audio_create_sync_group", F_AudioCreateSyncGroup, 1, false},
    {"audio_destroy_sync_group", F_AudioDestroySyncGroup, 1, false},
    {"audio_play_in_sync_group", F_AudioPlayInSyncGroup, 4, false},
    {"audio_start_sync_group", F_AudioStartSyncGroup, 1, false},
    {"audio_pause_sync_group", F_AudioPauseSyncGroup, 1, false},
    {"audio_resume_sync_group", F_AudioResumeSyncGroup, 1, false},
    {"audio_stop_sync_group", F_AudioStopSyncGroup, 1, false},
    {"audio_sync_group_get_track_pos", F_AudioSyncGroupGetTrackPos, 1, false},
    {"audio_sync_group_debug", F_AudioSyncGroupDebug, 1, false},
    {"audio_sync_group_is_playing", F_AudioSyncGroupIsPlaying, 1, false},
    {"audio_create_stream", F_AudioCreateStream, 1, false},
    {"audio_destroy_stream", F_AudioDestroyStream, 1, false},
    {"audio_debug", F_AudioDebug, 1, false},
};
// The count is derived from the array, so it always matches the rows actually listed.
const int g_SoundFunctionRegistrationCount = static_cast<int>(std::size(g_SoundFunctionRegistrations));
// This pins the table at 137 rows, so adding or removing a row stops compilation until the number
// is updated.
static_assert(std::size(g_SoundFunctionRegistrations) == 137);

// Hands every row to Function_Add in table order, passing its name, routine, declared argument
// count and flag unchanged.
void InitSoundFunctions() {
  for (const BuiltinRegistration& row : g_SoundFunctionRegistrations)
    Function_Add(row.name, row.routine, row.argc, row.flag);
}
