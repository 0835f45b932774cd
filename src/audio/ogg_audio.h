#pragma once
// The Ogg streaming manager as the voices see it: streamed and compressed sounds are played through it.
// Until Ogg decoding is built it serves the source pool's shape and plays nothing.
#include <vector>

class cAudio_Sound;
class CNoise;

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
