/*
 * Produces lowercase hex MD5 or SHA-1 digests of text or of a file for the scripts. Each public
 * function fills one Digest and reads it once with Hex. DigestUtf8 hashes the string's bytes,
 * DigestUnicode hashes each character as two bytes, and DigestFile prefers the save-area copy of a
 * file over the bundle copy. Any failure to find, map or open a file answers an empty string.
 */
#include "platform/text_digest.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/md5.h"
#include "core/sha1.h"
#include "core/utf8.h"
#include "data/load_save.h"

namespace {
// Save-area files are read in blocks of this size; the mapped path is refused beyond it.
constexpr int kFileBlock = 2048;

// One running digest of either kind.
class Digest {
 public:
  explicit Digest(DigestKind kind) : kind_(kind) {
    if (kind_ == DigestKind::MD5)
      MD5Init(&md5_);
    else
      SHA1Reset(&sha1_);
  }

  void Update(unsigned char const* bytes, size_t length) {
    while (length > 0) {
      // Feeds at most 0x10000000 bytes per call, so each part fits the unsigned length that the
      // two digest functions take.
      unsigned const part = length > 0x10000000u ? 0x10000000u : static_cast<unsigned>(length);
      if (kind_ == DigestKind::MD5)
        MD5Update(&md5_, const_cast<unsigned char*>(bytes), part);
      else
        SHA1Input(&sha1_, bytes, part);
      bytes += part;
      length -= part;
    }
  }

  // Finishes the digest, so it is called once per Digest. MD5 gives 16 bytes as 32 hex characters
  // and SHA-1 gives five 32-bit words as 40, which with the terminator fill text's 41 chars.
  std::string Hex() {
    char text[41] = {};
    if (kind_ == DigestKind::MD5) {
      MD5Final(&md5_);
      for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", md5_.digest[i]);
    } else {
      SHA1Result(&sha1_);
      for (int i = 0; i < 5; ++i) std::snprintf(text + 8 * i, 9, "%08x", sha1_.Message_Digest[i]);
    }
    return text;
  }

 private:
  DigestKind kind_;
  MD5_CTX md5_{};
  SHA1Context sha1_{};
};

std::string SaveFileDigest(DigestKind kind, char const* name) {
  char path[kFileBlock];
  if (!LoadSave::_GetSaveFileName(path, sizeof(path), name)) return "";
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return "";
  Digest digest(kind);
  long length = 0;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  std::rewind(file);
  unsigned char block[kFileBlock];
  // Reads until the length measured at open is used up or a read returns nothing; an empty file
  // yields the digest of no bytes.
  while (length > 0) {
    size_t const wanted = length < kFileBlock ? static_cast<size_t>(length) : kFileBlock;
    size_t const got = std::fread(block, 1, wanted, file);
    if (got == 0) break;
    digest.Update(block, got);
    length -= static_cast<long>(got);
  }
  std::fclose(file);
  return digest.Hex();
}

std::string BundleFileDigest(DigestKind kind, char const* name) {
  QJFILE* file = LoadSave::fopen(name, "rb");
  if (file == nullptr) return "";
  LoadSave::fseek(file, 0, 2);
  int const length = LoadSave::ftell(file);
  LoadSave::fseek(file, 0, 0);
  // The whole file is read into memory at once; a length of 0 or less gives an empty vector and
  // the digest of no bytes.
  std::vector<unsigned char> bytes(length > 0 ? static_cast<size_t>(length) : 0);
  int const got = bytes.empty() ? 0 : LoadSave::fread(bytes.data(), 1, length, file);
  LoadSave::fclose(file);
  Digest digest(kind);
  digest.Update(bytes.data(), got > 0 ? static_cast<size_t>(got) : 0);
  return digest.Hex();
}
}  // namespace

std::string DigestUtf8(DigestKind kind, char const* text) {
  if (text == nullptr) text = "";  // an argument that was no string (its error already reported)
  Digest digest(kind);
  size_t length = 0;
  while (text[length] != '\0') ++length;
  digest.Update(reinterpret_cast<unsigned char const*>(text), length);
  return digest.Hex();
}

std::string DigestUnicode(DigestKind kind, char const* text) {
  if (text == nullptr) text = "";
  std::vector<unsigned char> units;
  for (char const* cursor = text; *cursor != '\0';) {
    uint16_t const code = utf8_extract_char(&cursor);
    // Low byte first: é (code 0xE9) adds E9, then 00.
    units.push_back(static_cast<unsigned char>(code & 0xFF));
    units.push_back(static_cast<unsigned char>(code >> 8));
  }
  Digest digest(kind);
  digest.Update(units.data(), units.size());
  return digest.Hex();
}

std::string DigestFile(DigestKind kind, char const* name) {
  if (name == nullptr) return "";
  bool const inBundle = LoadSave::BundleFileExists(name);
  bool const inSave = LoadSave::SaveFileExists(name);
  // A name present in both areas is hashed from the save area.
  if (inSave) return SaveFileDigest(kind, name);
  if (inBundle) return BundleFileDigest(kind, name);
  return "";
}
