#pragma once
// Play queues: buffer after buffer of raw samples played on one voice. Each queued buffer becomes a buffer
// sound; once the voice has played it, the sound is freed and the game hears of it through asynchronous
// event 74 {"queue_id", "buffer_id", "queue_shutdown"}. Main thread only.

class CNoise;

// A new queue (id 200000 + slot) of element type 1 (buffer_u8) or 4 (buffer_s16), mono (0, 2) or stereo (1),
// the rate clamped to 1,000 to 48,000 Hz: its id, or -1.
int Audio_CreatePlayQueue(int format, int rate, int channels);
// Queues `length` bytes from `offset` (0: the rest) of the script buffer on the queue's voice, taking a voice
// when the queue has none (or lost it to another sound): the voice's handle, or -1 (the buffer sound made
// for it is freed again when no voice can be had).
int Audio_QueueBufferSound(int queue, int buffer, int offset, int length);
// Stops the queue's voice, reporting every buffer still queued with "queue_shutdown" 1, and frees the
// queue: 1, or 0 when there is none.
int Audio_FreePlayQueue(int id);
// Gives back every buffer the voice's source has finished: the buffer sound playing it is freed and, when
// the voice plays a queue, event 74 reports it. Nothing for a null voice.
void Audio_Unqueue_Processed_Buffers(CNoise* voice, int queueId, bool shutdown);
// The first voice without a stop countdown whose sound id is this id, or null.
CNoise* Audio_GetNoiseFromQueuedSoundID(int id);
// The tick's step: each queue's voice gives back what it has finished ("queue_shutdown" 0).
void Audio_TickPlayQueues();
