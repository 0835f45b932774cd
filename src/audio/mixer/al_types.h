#pragma once
// Scalar types and enum values of the mixer's AL-style interface. The values are the published 1.1 values
// and format extensions, so callers written against that interface work unchanged; the mixer adds three
// source parameters of its own (0xC000, 0xD000, 0xE000 used on sources).
#include <cstdint>

using ALboolean = char;
using ALchar = char;
using ALint = int32_t;
using ALuint = uint32_t;
using ALsizei = int32_t;
using ALenum = int32_t;
using ALfloat = float;
using ALdouble = double;
using ALvoid = void;
using ALCenum = int32_t;
using ALCint = int32_t;
using ALCboolean = char;
using ALCchar = char;

constexpr ALenum AL_NONE = 0;
constexpr ALenum AL_FALSE = 0;
constexpr ALenum AL_TRUE = 1;

// Errors.
constexpr ALenum AL_NO_ERROR = 0;
constexpr ALenum AL_INVALID_NAME = 0xA001;
constexpr ALenum AL_INVALID_ENUM = 0xA002;
constexpr ALenum AL_INVALID_VALUE = 0xA003;

// Source and listener parameters.
constexpr ALenum AL_SOURCE_RELATIVE = 0x202;
constexpr ALenum AL_CONE_INNER_ANGLE = 0x1001;
constexpr ALenum AL_CONE_OUTER_ANGLE = 0x1002;
constexpr ALenum AL_PITCH = 0x1003;
constexpr ALenum AL_POSITION = 0x1004;
constexpr ALenum AL_DIRECTION = 0x1005;
constexpr ALenum AL_VELOCITY = 0x1006;
constexpr ALenum AL_LOOPING = 0x1007;
constexpr ALenum AL_BUFFER = 0x1009;
constexpr ALenum AL_GAIN = 0x100A;
constexpr ALenum AL_MIN_GAIN = 0x100D;
constexpr ALenum AL_MAX_GAIN = 0x100E;
constexpr ALenum AL_ORIENTATION = 0x100F;
constexpr ALenum AL_SOURCE_STATE = 0x1010;
constexpr ALenum AL_BUFFERS_QUEUED = 0x1015;
constexpr ALenum AL_BUFFERS_PROCESSED = 0x1016;
constexpr ALenum AL_REFERENCE_DISTANCE = 0x1020;
constexpr ALenum AL_ROLLOFF_FACTOR = 0x1021;
constexpr ALenum AL_CONE_OUTER_GAIN = 0x1022;
constexpr ALenum AL_MAX_DISTANCE = 0x1023;
constexpr ALenum AL_SEC_OFFSET = 0x1024;
constexpr ALenum AL_SAMPLE_OFFSET = 0x1025;
constexpr ALenum AL_BYTE_OFFSET = 0x1026;
constexpr ALenum AL_SOURCE_TYPE = 0x1027;
constexpr ALenum AL_UNDETERMINED = 0x1030;

// Source states.
constexpr ALenum AL_INITIAL = 0x1011;
constexpr ALenum AL_PLAYING = 0x1012;
constexpr ALenum AL_PAUSED = 0x1013;
constexpr ALenum AL_STOPPED = 0x1014;

// Buffer queries.
constexpr ALenum AL_FREQUENCY = 0x2001;
constexpr ALenum AL_BITS = 0x2002;
constexpr ALenum AL_CHANNELS = 0x2003;
constexpr ALenum AL_SIZE = 0x2004;

// Sample formats.
constexpr ALenum AL_FORMAT_MONO8 = 0x1100;
constexpr ALenum AL_FORMAT_MONO16 = 0x1101;
constexpr ALenum AL_FORMAT_STEREO8 = 0x1102;
constexpr ALenum AL_FORMAT_STEREO16 = 0x1103;
constexpr ALenum AL_FORMAT_QUAD8 = 0x1204;
constexpr ALenum AL_FORMAT_QUAD16 = 0x1205;
constexpr ALenum AL_FORMAT_QUAD32 = 0x1206;
constexpr ALenum AL_FORMAT_51CHN8 = 0x120A;
constexpr ALenum AL_FORMAT_51CHN16 = 0x120B;
constexpr ALenum AL_FORMAT_51CHN32 = 0x120C;
constexpr ALenum AL_FORMAT_61CHN8 = 0x120D;
constexpr ALenum AL_FORMAT_61CHN16 = 0x120E;
constexpr ALenum AL_FORMAT_61CHN32 = 0x120F;
constexpr ALenum AL_FORMAT_71CHN8 = 0x1210;
constexpr ALenum AL_FORMAT_71CHN16 = 0x1211;
constexpr ALenum AL_FORMAT_71CHN32 = 0x1212;
constexpr ALenum AL_FORMAT_QUAD8_LOKI = 0x10004;
constexpr ALenum AL_FORMAT_QUAD16_LOKI = 0x10005;
constexpr ALenum AL_FORMAT_MONO_FLOAT32 = 0x10010;
constexpr ALenum AL_FORMAT_STEREO_FLOAT32 = 0x10011;
constexpr ALenum AL_FORMAT_MONO_DOUBLE_EXT = 0x10012;
constexpr ALenum AL_FORMAT_STEREO_DOUBLE_EXT = 0x10013;

// Doppler and distance. 0xC000 doubles as the source's own doppler factor and 0xD000 as the source's
// distance model.
constexpr ALenum AL_DOPPLER_FACTOR = 0xC000;
constexpr ALenum AL_DISTANCE_MODEL = 0xD000;
constexpr ALenum AL_INVERSE_DISTANCE = 0xD001;
constexpr ALenum AL_INVERSE_DISTANCE_CLAMPED = 0xD002;
constexpr ALenum AL_LINEAR_DISTANCE = 0xD003;
constexpr ALenum AL_LINEAR_DISTANCE_CLAMPED = 0xD004;
constexpr ALenum AL_EXPONENT_DISTANCE = 0xD005;
constexpr ALenum AL_EXPONENT_DISTANCE_CLAMPED = 0xD006;
// Source parameter: non-zero sends the final gain to every output slot, without panning or doppler shift.
constexpr ALenum AL_SOURCE_SPATIALISATION_BYPASS = 0xE000;

// Device queries.
constexpr ALCenum ALC_NO_ERROR = 0;
constexpr ALCenum ALC_FALSE = 0;
constexpr ALCenum ALC_TRUE = 1;
constexpr ALCenum ALC_DEVICE_SPECIFIER = 0x1005;
constexpr ALCenum ALC_CAPTURE_DEVICE_SPECIFIER = 0x310;
constexpr ALCenum ALC_CAPTURE_SAMPLES = 0x312;
