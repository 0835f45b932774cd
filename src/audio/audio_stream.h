#pragma once
// Streams: sounds that play an Ogg Vorbis file from the save area (preferred) or the bundle, made and
// destroyed by the script. A destroyed stream stops resolving at once; the Ogg manager's tick frees its
// record once no streaming channel uses it.

// The new stream's id (300000 + slot), or -1 when neither area has the file.
int Audio_CreateStream(const char* fileName);
// Stops the stream's voices and marks it destroyed: 1, or -1 for an id outside the stream range or a slot
// holding no stream.
int Audio_DestroyStream(int id);
