#pragma once
// The Ogg streaming manager as the voices see it: streamed and compressed sounds are played through it.
// Until Ogg decoding is built it serves the source pool's shape and plays nothing.
#include <vector>

class cAudio_Sound;
class CNoise;

// The streaming channel that feeds one mixer source: what the playing position of an Ogg voice is counted
// from.
struct COggChannel {
  int buffersRecycled = 0;     // stream buffers already played and refilled
  float startPosition = 0.0f;  // seconds into the sound where the channel started
};

class COggAudio {
 public:
  // `threads` streaming threads (started on first use) serve `sources` mixer sources.
  void Init(int threads, int sources) {
    m_threads = threads;
    m_sources = sources;
  }
  // Starts an Ogg sound on a source: the channel, or -1 when it cannot play.
  int Play_Sound(int, cAudio_Sound*, bool, float, unsigned, int) { return -1; }
  void Stop_Sound(int) {}
  void Pause_Sound(int) {}
  void Resume_Sound(int) {}
  // Moves the stream of a source to a position in seconds.
  void Seek_Sound(int, float) {}
  // Reads the stream information (length, rate, channels, frames) of an Ogg sound into its record.
  void CalcSoundInfo(cAudio_Sound*) {}
  // The channel streaming into a source (within a sync group, or -1), or null.
  COggChannel* GetOggChannel(int, int) { return nullptr; }
  // The system's sound output is interrupted and comes back.
  void Suspend() {}
  void Unsuspend() {}
  // Decodes a whole Ogg sound into a new mixer buffer: its id, or 0.
  int DecompressOgg(cAudio_Sound*) { return 0; }
  // Refills streams and reports finished Ogg voices.
  void Tick(std::vector<CNoise*>&) {}
  void Quit() { m_sources = 0; }

  int Threads() const { return m_threads; }
  int Sources() const { return m_sources; }

 private:
  int m_threads = 0;
  int m_sources = 0;
};

extern COggAudio g_OggAudio;
