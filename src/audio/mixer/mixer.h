#pragma once
// The mixing algorithm: one block at a time, on the thread that drives the output device. aluMixData mixes
// every audible source of the current context into the device's format; aluAdvanceSource then moves every
// playing source past the block. Both hold the context mutex "ALC" for their whole run (two separate lock
// periods). The mixer's buffers grow to the largest block and never shrink, so a steady stream of blocks
// allocates nothing.
#include <atomic>

#include "audio/mixer/al_objects.h"

// The time (Timing_Time, microseconds) at which the previous block finished; 0 until the first block or
// until the audio tick sets it.
extern std::atomic<int64_t> g_mixerTimestamp;

void aluMixData(ALCdevice_struct* device, void* out, int frames);
void aluAdvanceSource(ALCdevice_struct* device, int frames);

// Resampling step of a source in 1/16384 frames per output frame, from the buffer and device rates, the
// pitch and the stored doppler pitch factor (single precision, truncated; held inside 0..INT32_MAX).
int32_t SourceStep(const ALsource* source, const ALbuffer* buffer, const ALCdevice_struct* device);

// Resamplers: write `frames` frames of the source's current buffer (interleaved by source channel) from a
// local copy of its play position; return the frames produced (fewer when the data runs out).
using ResampleFunction = int (*)(float* out, int frames, const ALbuffer* buffer, const ALsource* source,
                                 const ALCdevice_struct* device);
int ResampleMono8BitToFloat(float*, int, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int ResampleMono16BitToFloat(float*, int, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int ResampleMonoFloatToFloat(float*, int, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int ResampleStereo8BitToFloat(float*, int, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int ResampleStereo16BitToFloat(float*, int, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int ResampleStereoFloatToFloat(float*, int, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
// By source channels (0-2) and bytes per sample (0-4); null where no resampler exists.
extern const ResampleFunction g_convertResampleFunct[3][5];

// Routing factor from source channel `channel` into output slot `slot`: mono feeds every slot with 1; a
// stereo source follows get_stereo_mix_gain; other channel counts give 0.
float get_mix_gain(int sourceChannels, int channel, int outputChannels, int slot, const Channel* speakerMap);
// Stereo routing by output channel count (1, 2, 4, 6, 8 by slot; 7 by the slot's speaker: left to FL and
// SL, right to FR and SR, both to FC and LFE at 0.5, nothing to BC).
float get_stereo_mix_gain(int channel, int outputChannels, int slot, const Channel* speakerMap);

// Adds one source's resampled frames into the accumulation buffer from frame firstFrame on, gliding each
// output slot's gain from current to target over rampFrames frames; current is updated in place.
void Mix(int sourceChannels, const float* input, int outputChannels, float* output, float* current,
         const float* target, int rampFrames, int firstFrame, int frames, const Channel* speakerMap);
