// Writes the Ogg Vorbis fixtures into the folder given as the only argument. Each stream is a fixed
// function of its frame index encoded with a fixed serial number, so every run writes the same bytes.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

using Signal = double (*)(long frame, int channel, long frames);

// Channel 0 is 440 Hz and channel 1 is 550 Hz; the phase always uses 44100 frames a second,
// whatever the fixture's rate.
double Sine(long f, int c, long) { return 0.3 * std::sin(2 * kPi * (440.0 + 110.0 * c) * f / 44100.0); }
// Rises linearly from -0.5 at frame 0 to just below 0.5 at frame n - 1.
double Ramp(long f, int, long n) { return -0.5 + static_cast<double>(f) / static_cast<double>(n); }
double Short(long f, int c, long) { return 0.3 * std::sin(2 * kPi * (330.0 + 50.0 * c) * f / 44100.0); }
double Long(long f, int c, long) { return 0.25 * std::sin(2 * kPi * (220.0 + 20.0 * c) * f / 44100.0); }
// An amplitude of 0.97 keeps the signal close to full scale.
double Loud(long f, int c, long) { return 0.97 * std::sin(2 * kPi * (100.0 + 10.0 * c) * f / 44100.0); }

// Frames count per channel; the name becomes the file name, with ".ogg" added.
struct Fixture {
  const char* name;
  int channels;
  long rate;
  long frames;
  Signal signal;
};

const Fixture kFixtures[] = {
    {"sine_stereo", 2, 44100, 44100, Sine},  {"ramp_mono", 1, 22050, 22050, Ramp},
    {"loop_short", 1, 44100, 3000, Short},   {"short_stereo", 2, 44100, 6000, Short},
    {"long_stereo", 2, 44100, 20000, Long},  {"loud_stereo", 2, 44100, 20000, Loud},
    {"ten_seconds", 2, 44100, 441000, Sine},
};

// With flush, every pending packet is forced into pages, even a partly filled one; without it,
// only complete pages come out. False on any short write.
bool WritePages(ogg_stream_state* os, FILE* out, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(os, &page) : ogg_stream_pageout(os, &page)) {
    if (std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out) !=
            static_cast<size_t>(page.header_len) ||
        std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out) !=
            static_cast<size_t>(page.body_len))
      return false;
  }
  return true;
}

bool Encode(const Fixture& fx, const std::string& path) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, fx.channels, fx.rate, 0.5f) != 0) {
    std::fclose(out);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The serial depends only on the channel count, so two fixtures with the same count share one
  // serial, each in its own file.
  ogg_stream_init(&os, 0x4D58 + fx.channels);
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Flushing here puts the three header packets on their own pages, so audio starts on a fresh
  // page.
  bool ok = WritePages(&os, out, true);
  long frame = 0;
  bool done = false;
  while (ok && !done) {
    // Frames go in chunks of at most 1024: loop_short's 3000 become 1024, 1024 and 952, then 0.
    const long n = fx.frames - frame < 1024 ? fx.frames - frame : 1024;
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long i = 0; i < n; ++i)
        for (int c = 0; c < fx.channels; ++c)
          buffer[c][i] = static_cast<float>(fx.signal(frame + i, c, fx.frames));
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      frame += n;
    } else {
      // Writing 0 frames tells the encoder the input has ended, so a later packet carries e_o_s
      // and ends the loop.
      vorbis_analysis_wrote(&vd, 0);
    }
    // Every block and packet ready after each submission is drained before more input goes in.
    while (ok && vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (ok && vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        ok = WritePages(&os, out, false);
        if (packet.e_o_s) done = true;
      }
    }
  }
  // Writes whatever packets are left in a final, possibly partial page.
  ok = ok && WritePages(&os, out, true);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // The result of fclose counts, so a failed final write still reports failure.
  return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ogg_fixture_gen <folder>\n");
    return 2;
  }
  // Stops at the first fixture that fails, leaving the ones before it on disk.
  for (const Fixture& fx : kFixtures) {
    const std::string path = std::string(argv[1]) + "/" + fx.name + ".ogg";
    if (!Encode(fx, path)) {
      std::fprintf(stderr, "ogg_fixture_gen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
