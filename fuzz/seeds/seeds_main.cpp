// Writes the seed corpus of every fuzz target: fuzz_seeds <corpus folder> fills <folder>/<target>/.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz_builtins.h"
#include "seeds.h"

namespace fs = std::filesystem;

// Writes one seed into folder_, creating the folder on every call. Because the file is named by a
// hash of its content, equal seeds land on the same file, and rerunning the generator gives the
// same names.
void SeedSink::Add(const std::vector<uint8_t>& bytes) {
  fs::create_directories(folder_);
  // FNV-1a of the content names the file.
  uint64_t hash = 1469598103934665603ull;
  // Each byte is XORed in and then multiplied by the prime, with the product wrapping modulo 2^64.
  for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  char name[32];
  // The name is "seed-" plus 16 hex digits, which is 21 characters plus the terminator, so it fits
  // in 32.
  std::snprintf(name, sizeof name, "seed-%016llx", static_cast<unsigned long long>(hash));
  // The stream is a temporary, so the file is closed at the end of this statement, before the
  // count goes up.
  std::ofstream(fs::path(folder_) / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // This counts calls, not files, so two identical seeds count twice even though they share one
  // file.
  ++count_;
}

// Puts the control byte first and then the payload. For example, control 6 with bytes 'H','T'
// gives the seed 6,'H','T'. The result goes through the hashing overload.
void SeedSink::Add(uint8_t control, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> seed{control};
  seed.insert(seed.end(), bytes.begin(), bytes.end());
  Add(seed);
}

namespace {

// Ties a target's folder name to the function that fills it.
struct Generator {
  const char* target;
  void (*make)(SeedSink&);
};

// The order here sets the order in which the generators run and in which their counts are printed.
const Generator kGenerators[] = {
    {"datafile", DataFileSeeds},
    {"debug_packet", DebugPacketSeeds},
    {"stream", StreamSeeds},
    {"rvalue_deserialise", RValueSeeds},
    {"ds_text", DsTextSeeds},
    {"json", JsonSeeds},
    {"ini", IniSeeds},
    {"csv", CsvSeeds},
    {"base64", Base64Seeds},
    {"buffer_load", BufferLoadSeeds},
    {"wav", WavSeeds},
    {"skeleton_atlas", SkeletonAtlasSeeds},
    {"skeleton_json", SkeletonJsonSeeds},
    {"skeleton_geometry", SkeletonGeometrySeeds},
    {"skeleton_payload", SkeletonPayloadSeeds},
    {"image_png", PngSeeds},
    {"image_jpeg", JpegSeeds},
    {"image_gif", GifSeeds},
    {"saved_state", SavedStateSeeds},
    {"input_record", InputRecordSeeds},
    {"gamepad_mapping", GamepadMappingSeeds},
    {"plist", PlistSeeds},
    {"hiscore", HiscoreSeeds},
    {"vm_decode", VmDecodeSeeds},
    {"script_date", ScriptDateSeeds},
    {"script_regexp", ScriptRegExpSeeds},
    {"ogg", OggSeeds},
    {"net_stream", NetStreamSeeds},
    {"rely_datagram", RelyDatagramSeeds},
    {"audio_group", AudioGroupSeeds},
    {"sound_stream", SoundStreamSeeds},
    {"font_stream", FontStreamSeeds},
    {"extension_stream", ExtensionStreamSeeds},
    {"font_file", FontFileSeeds},
    {"debug_info", DebugInfoSeeds},
    {"bytecode", BytecodeSeeds},
    {"options_file", OptionsFileSeeds},
    {"command_line", CommandLineSeeds},
    {"texture_payload", TexturePayloadSeeds},
    {"text_file", TextFileSeeds},
    {"legacy_file", LegacyFileSeeds},
    {"zip", ZipSeeds},
    {"zip_expand", ZipExpandSeeds},
    {"http_result", HttpResultSeeds},
    {"vertex_buffer", VertexBufferSeeds},
    {"model_text", ModelTextSeeds},
    {"achievement_cache", AchievementCacheSeeds},
    {"leaderboard_entries", LeaderboardEntriesSeeds},
    {"vector_block", VectorBlockSeeds},
    {"server_packet", ServerPacketSeeds},
    {"client_handshake", ClientHandshakeSeeds},
    {"http_response", HttpResponseSeeds},
    {"http_download", HttpDownloadSeeds},
    {"ogg_stream", OggStreamSeeds},
    {"music_file", MusicFileSeeds},
    {"script_number", ScriptNumberSeeds},
    {"utf8", Utf8Seeds},
};

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the corpus folder, is accepted; anything else prints the usage and exits
  // with status 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  // Runs once, before any generator.
  FuzzStartBuiltins();
  for (const Generator& g : kGenerators) {
    // Each target gets its own sink at <folder>/<target>. Since the folder is only created by Add,
    // a generator that adds nothing leaves no folder behind.
    SeedSink sink((fs::path(argv[1]) / g.target).string());
    g.make(sink);
    // Prints the target name left-aligned in 20 columns, followed by its seed count.
    std::printf("%-20s %d seeds\n", g.target, sink.count());
  }
  return 0;
}
