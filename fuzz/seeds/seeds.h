/*
 * Declares the sink that turns each seed, given as bytes or as text and optionally led by a
 * control byte, into a file of one folder, and one generator function per fuzz target that writes
 * its seeds through that sink. The text overloads copy each char as one byte and forward to the
 * byte overloads, so every seed passes through the two vector forms of Add.
 */
#pragma once
// Seed corpora: each generator writes the seeds of one fuzz target through a SeedSink, which names the files
// after their content so that running the generator again gives the same files.
#include <cstdint>
#include <string>
#include <vector>

class SeedSink {
 public:
  // The folder is taken by value and moved in, so passing a temporary costs no extra copy.
  explicit SeedSink(std::string folder) : folder_(std::move(folder)) {}
  void Add(const std::vector<uint8_t>& bytes);
  // Chars become bytes one for one, embedded NULs included: a three-char text gives a three-byte
  // seed.
  void Add(const std::string& text) { Add(std::vector<uint8_t>(text.begin(), text.end())); }
  // A seed of a control byte then the bytes.
  void Add(uint8_t control, const std::vector<uint8_t>& bytes);
  // Same conversion as above, then handed to the control overload, so a control byte with a
  // two-char text gives a three-byte seed.
  void Add(uint8_t control, const std::string& text) {
    Add(control, std::vector<uint8_t>(text.begin(), text.end()));
  }
  // Starts at 0; none of the inline members change it.
  int count() const { return count_; }

 private:
  std::string folder_;
  int count_ = 0;
};

// Each generator takes the sink by reference and adds its seeds to it, e.g. AchievementCacheSeeds
// adds three.
void DataFileSeeds(SeedSink& out);
void DebugPacketSeeds(SeedSink& out);
void VertexBufferSeeds(SeedSink& out);
void ModelTextSeeds(SeedSink& out);
void StreamSeeds(SeedSink& out);
void RValueSeeds(SeedSink& out);
void DsTextSeeds(SeedSink& out);
void JsonSeeds(SeedSink& out);
void IniSeeds(SeedSink& out);
void CsvSeeds(SeedSink& out);
void Base64Seeds(SeedSink& out);
void BufferLoadSeeds(SeedSink& out);
void WavSeeds(SeedSink& out);
void SkeletonAtlasSeeds(SeedSink& out);
void SkeletonJsonSeeds(SeedSink& out);
void SkeletonGeometrySeeds(SeedSink& out);
void SkeletonPayloadSeeds(SeedSink& out);
void PngSeeds(SeedSink& out);
void JpegSeeds(SeedSink& out);
void GifSeeds(SeedSink& out);
void VmDecodeSeeds(SeedSink& out);
void SavedStateSeeds(SeedSink& out);
void InputRecordSeeds(SeedSink& out);
void GamepadMappingSeeds(SeedSink& out);
void PlistSeeds(SeedSink& out);
void HiscoreSeeds(SeedSink& out);
void ScriptDateSeeds(SeedSink& out);
void ScriptRegExpSeeds(SeedSink& out);
void OggSeeds(SeedSink& out);
void NetStreamSeeds(SeedSink& out);
void RelyDatagramSeeds(SeedSink& out);
void FontStreamSeeds(SeedSink& out);
void ExtensionStreamSeeds(SeedSink& out);
void FontFileSeeds(SeedSink& out);
void AudioGroupSeeds(SeedSink& out);
void SoundStreamSeeds(SeedSink& out);
void ServerPacketSeeds(SeedSink& out);
void ClientHandshakeSeeds(SeedSink& out);
void HttpResponseSeeds(SeedSink& out);
void OggStreamSeeds(SeedSink& out);
void MusicFileSeeds(SeedSink& out);
void ScriptNumberSeeds(SeedSink& out);
void Utf8Seeds(SeedSink& out);
void DebugInfoSeeds(SeedSink& out);
void BytecodeSeeds(SeedSink& out);
void OptionsFileSeeds(SeedSink& out);
void CommandLineSeeds(SeedSink& out);
void TexturePayloadSeeds(SeedSink& out);
void TextFileSeeds(SeedSink& out);
void LegacyFileSeeds(SeedSink& out);
void HttpResultSeeds(SeedSink& out);
void ZipSeeds(SeedSink& out);
void ZipExpandSeeds(SeedSink& out);
void HttpDownloadSeeds(SeedSink& out);
void AchievementCacheSeeds(SeedSink& out);
void LeaderboardEntriesSeeds(SeedSink& out);
void VectorBlockSeeds(SeedSink& out);
