/*
 * Reads three chunks of the loaded data file (shader records, embedded images and texture groups),
 * checking each offset against the file image with FileImage before reading through it. The
 * embedded-image and texture-group readers build a whole new table and swap it into the globals
 * only on success, freeing the old one then. On a bad offset they free what they built and return
 * LoadError with that offset. Shader_Load instead empties the shader table first and adds each
 * shader as it is read, emptying the table again on failure. Names and resource lists keep
 * pointing into the image, so the image must outlive these tables. Texture groups start with page
 * indices, which TextureGroupInfo_RemapIndices turns into texture-table slots once the texture
 * table exists.
 */
#include "gfx/graphics_load.h"

#include <cstring>

#include "core/memory_manager.h"
#include "gfx/little_endian.h"
#include "gfx/shader.h"
#include "gfx/gl_info.h"
#include "resource/sprite_skeleton_textures.h"
#include "runner/load/game_data.h"
#include "runner/load/game_load.h"
#include "runner/load/load_error.h"

// Each pointer and its count are replaced together, on a successful load or on free.
EmbeddedImage* g_EmbeddedImages = nullptr;
int32_t g_NumEmbeddedImages = 0;
TextureGroupInfo* g_TextureGroupInfo = nullptr;
int32_t g_NumTextureGroupInfo = 0;

namespace {
// Every word in these chunks is a little-endian 32-bit value.
uint32_t Word(const uint8_t* at) { return GetLE32(at); }

// Bounds of the file image the chunk offsets point into.
struct FileImage {
  const uint8_t* base;
  int64_t length;
  // Comparing bytes with length - offset avoids the overflow that offset + bytes could cause. With
  // length 100 and offset 96, 4 bytes fit and 5 do not.
  bool Holds(int64_t offset, int64_t bytes) const {
    return offset >= 0 && bytes >= 0 && offset <= length && bytes <= length - offset;
  }
  // A name at `offset`: inside the file and ended inside it. Offset 0 is no name.
  bool Name(int64_t offset, const char** out) const {
    if (offset == 0) {
      *out = nullptr;
      return true;
    }
    // The terminating zero must come before the end of the file, so a name running off the end is
    // rejected.
    if (!Holds(offset, 1) || std::memchr(base + offset, 0, static_cast<size_t>(length - offset)) == nullptr)
      return false;
    *out = reinterpret_cast<const char*>(base + offset);
    return true;
  }
  // A list at `offset`: a count and that many words, all inside the file. Offset 0 is an empty list.
  bool List(int64_t offset, int32_t* count, const uint8_t** words) const {
    *count = 0;
    *words = nullptr;
    if (offset == 0) return true;
    if (!Holds(offset, 4)) return false;
    const uint32_t n = Word(base + offset);
    // The word count is checked in 64 bits, so n × 4 cannot wrap.
    if (n > INT32_MAX || !Holds(offset + 4, int64_t{n} * 4)) return false;
    *count = static_cast<int32_t>(n);
    *words = base + offset + 4;
    return true;
  }
};

// The bounds are the whole loaded file, g_nWADSize bytes from the image start.
FileImage ImageOf(const uint8_t* image) { return {image, g_nWADSize}; }

void FreeGroups() {
  for (int32_t i = 0; i < g_NumTextureGroupInfo; ++i) MemoryManager::Free(g_TextureGroupInfo[i].textures);
  MemoryManager::Free(g_TextureGroupInfo);
  g_TextureGroupInfo = nullptr;
  g_NumTextureGroupInfo = 0;
}
void FreeEmbeddedImages() {
  MemoryManager::Free(g_EmbeddedImages);
  g_EmbeddedImages = nullptr;
  g_NumEmbeddedImages = 0;
}

// One SHDR record at `record`: checks every offset it holds against the file and appends it to the table.
// False (nothing appended) when any of it lies outside the file.
bool ReadShaderRecord(const FileImage& file, int64_t record) {
  const uint8_t* image = file.base;
  // The fixed part is 44 bytes: a name word, the type word, eight source words and the attribute
  // count at byte 40.
  if (!file.Holds(record, 44)) return false;
  const uint8_t* r = image + record;
  const char* name = nullptr;
  if (!file.Name(Word(r), &name)) return false;
  // The top bit of the type word marks an extension after the attribute offsets. Only the low 31
  // bits are passed on as the type.
  const uint32_t typeWord = Word(r + 4);
  const char* sources[8] = {};
  for (int i = 0; i < 8; ++i)
    if (!file.Name(Word(r + 8 + 4 * i), &sources[i])) return false;
  const uint32_t attributeCount = Word(r + 40);
  // Capping the count at INT32_MAX / 4 keeps the later int32 cast in range.
  if (attributeCount > INT32_MAX / 4 || !file.Holds(record + 44, int64_t{attributeCount} * 4)) return false;
  const uint8_t* attributeOffsets = r + 44;
  for (uint32_t i = 0; i < attributeCount; ++i) {
    const char* attribute = nullptr;
    // Attributes need a real name, whereas a source may be offset 0, meaning none.
    if (!file.Name(Word(attributeOffsets + 4 * i), &attribute) || attribute == nullptr) return false;
  }
  const uint8_t* blobs[4] = {};
  int32_t blobSizes[4] = {};
  const uint8_t* extraBlobs[2] = {};
  if ((typeWord & 0x80000000u) != 0) {
    // The extension starts right after the attribute offsets. For example, 3 attributes put it at
    // record + 56.
    const int64_t extension = record + 44 + int64_t{attributeCount} * 4;
    if (!file.Holds(extension, 4)) return false;
    const int32_t version = static_cast<int32_t>(Word(image + extension));
    if (version > 0) {
      // Version 1 holds four 8-byte (offset, size) pairs, 32 bytes in all. Later versions add two
      // more pairs, whose offsets point to extra blobs that carry no checked size, so only one
      // byte of each is checked.
      if (!file.Holds(extension + 4, version == 1 ? 32 : 48)) return false;
      for (int b = 0; b < 4; ++b) {
        const int64_t at = Word(image + extension + 4 + 8 * b);
        const int64_t size = Word(image + extension + 8 + 8 * b);
        // Offset 0 is an absent blob, and its size is not checked.
        if (at != 0 && (size > INT32_MAX || !file.Holds(at, size))) return false;
        blobs[b] = at != 0 ? image + at : nullptr;
        blobSizes[b] = static_cast<int32_t>(size);
      }
      if (version != 1)
        for (int b = 0; b < 2; ++b) {
          const int64_t at = Word(image + extension + 36 + 8 * b);
          if (at != 0 && !file.Holds(at, 1)) return false;
          extraBlobs[b] = at != 0 ? image + at : nullptr;
        }
    }
  }
  Shader* shader = AddShader(name, static_cast<int32_t>(typeWord & 0x7FFFFFFFu), sources, blobs, blobSizes,
                             extraBlobs, static_cast<int32_t>(attributeCount), attributeOffsets, image);
  // Without a GL context yet the renderer compiles it when it opens.
  if (GL_HasCurrentContext()) Shader_Compile(shader);
  return true;
}
}  // namespace

bool Shader_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  const FileImage file = ImageOf(image);
  const int64_t at = body - image;
  Shader_Table_Free();
  if (size < 4) return LoadError("SHDR", at);
  const uint32_t count = Word(body);
  // Each record offset takes 4 bytes. A 12-byte body, for example, holds at most 2.
  if (int64_t{count} > (size - 4) / 4) return LoadError("SHDR", at);
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t record = Word(body + 4 + 4 * int64_t{i});
    // A zero offset still takes a slot, so later shaders keep their index positions.
    if (record == 0) {
      AddEmptyShaderSlot();
      continue;
    }
    if (!ReadShaderRecord(file, record)) {
      Shader_Table_Free();
      return LoadError("SHDR", record);
    }
  }
  return true;
}

int32_t TextureGroupInfo_ListEntry(const uint8_t* list, int32_t index) {
  return static_cast<int32_t>(Word(list + 4 * static_cast<int64_t>(index)));
}

bool EmbeddedImages_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  const FileImage file = ImageOf(image);
  const int64_t at = body - image;
  if (size < 8) return LoadError("EMBI", at);
  // Any version but 1 returns false without an error and keeps the current table.
  if (Word(body) != 1) return false;
  const uint32_t count = Word(body + 4);
  // Each entry is 8 bytes: a name offset, then an entry offset.
  if (int64_t{count} > (size - 8) / 8) return LoadError("EMBI", at + 4);
  auto* images = static_cast<EmbeddedImage*>(
      MemoryManager::Alloc(sizeof(EmbeddedImage) * (count > 0 ? count : 1), MX_TAG, true));
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t pair = 8 + 8 * int64_t{i};
    const int64_t entry = Word(body + pair + 4);
    if (!file.Name(Word(body + pair), &images[i].name) || (entry != 0 && !file.Holds(entry, 22)) ||
        (entry & 1) != 0) {
      MemoryManager::Free(images);
      return LoadError("EMBI", at + pair);
    }
    images[i].entry =
        entry == 0 ? nullptr : reinterpret_cast<QJTPageEntry*>(const_cast<uint8_t*>(image) + entry);
  }
  FreeEmbeddedImages();
  g_EmbeddedImages = images;
  g_NumEmbeddedImages = static_cast<int32_t>(count);
  return true;
}

EmbeddedImage* EmbeddedImage_Find(const char* name, bool substring) {
  if (name == nullptr) return nullptr;
  for (int32_t i = 0; i < g_NumEmbeddedImages; ++i) {
    const char* own = g_EmbeddedImages[i].name;
    if (own == nullptr) continue;
    if (substring ? std::strstr(own, name) != nullptr : std::strcmp(own, name) == 0)
      return &g_EmbeddedImages[i];
  }
  return nullptr;
}

bool TextureGroupInfo_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  const FileImage file = ImageOf(image);
  const int64_t at = body - image;
  if (size < 8) return LoadError("TGIN", at);
  // Versions 0 and 1 are read. Anything higher returns false and keeps the current groups.
  if (Word(body) > 1) return false;
  const uint32_t count = Word(body + 4);
  if (int64_t{count} > (size - 8) / 4) return LoadError("TGIN", at + 4);
  auto* groups = static_cast<TextureGroupInfo*>(
      MemoryManager::Alloc(sizeof(TextureGroupInfo) * (count > 0 ? count : 1), MX_TAG, true));
  // On failure, the texture arrays of all groups and the group array are freed before the error.
  auto fail = [&](int64_t offset) {
    for (uint32_t i = 0; i < count; ++i) MemoryManager::Free(groups[i].textures);
    MemoryManager::Free(groups);
    return LoadError("TGIN", offset);
  };
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t slot = at + 8 + 4 * int64_t{i};
    const int64_t record = Word(body + 8 + 4 * int64_t{i});
    // Unlike the shader table, a zero record offset is an error here. Each record is six words:
    // the name and five lists.
    if (record == 0 || !file.Holds(record, 24)) return fail(slot);
    TextureGroupInfo& g = groups[i];
    const uint8_t* r = image + record;
    const uint8_t* pages = nullptr;
    int32_t pageCount = 0;
    if (!file.Name(Word(r), &g.name) || !file.List(Word(r + 4), &pageCount, &pages) ||
        !file.List(Word(r + 8), &g.spriteCount, &g.sprites) ||
        !file.List(Word(r + 12), &g.skeletonSpriteCount, &g.skeletonSprites) ||
        !file.List(Word(r + 16), &g.fontCount, &g.fonts) ||
        !file.List(Word(r + 20), &g.tilesetCount, &g.tilesets))
      return fail(record);
    // The file's pages, then the atlas page textures of the group's skeleton sprites with data (read
    // with the sprites, before this chunk).
    int64_t total = pageCount;
    // The total is kept in 64 bits so that an overflow past INT32_MAX fails the load. For example,
    // 2 pages plus one skeleton sprite with 3 atlas pages gives 5, stored as [p0, p1, a0, a1, a2]
    // with filePageCount 2.
    for (int32_t k = 0; k < g.skeletonSpriteCount; ++k)
      total += Sprite_SkeletonAtlasTextureCount(TextureGroupInfo_ListEntry(g.skeletonSprites, k));
    if (total > INT32_MAX) return fail(record);
    g.textureCount = static_cast<int32_t>(total);
    g.filePageCount = pageCount;
    g.textures = static_cast<int32_t*>(
        MemoryManager::Alloc(sizeof(int32_t) * static_cast<size_t>(total > 0 ? total : 1), MX_TAG, true));
    for (int32_t p = 0; p < pageCount; ++p) g.textures[p] = TextureGroupInfo_ListEntry(pages, p);
    int32_t next = pageCount;
    for (int32_t k = 0; k < g.skeletonSpriteCount; ++k) {
      const int32_t sprite = TextureGroupInfo_ListEntry(g.skeletonSprites, k);
      const int32_t pagesOfSprite = Sprite_SkeletonAtlasTextureCount(sprite);
      for (int32_t n = 0; n < pagesOfSprite; ++n)
        g.textures[next++] = Sprite_SkeletonAtlasTextureID(sprite, n);
    }
  }
  FreeGroups();
  g_TextureGroupInfo = groups;
  g_NumTextureGroupInfo = static_cast<int32_t>(count);
  // The pages may have been read already.
  TextureGroupInfo_RemapIndices();
  return true;
}

void TextureGroupInfo_RemapIndices() {
  // Without the texture index table nothing is mapped, and the groups stay unmapped for a later
  // call.
  if (g_QJTextures == nullptr) return;
  for (int32_t i = 0; i < g_NumTextureGroupInfo; ++i) {
    TextureGroupInfo& g = g_TextureGroupInfo[i];
    // The flag stops a second pass from reading slots as page indices.
    if (g.remapped) continue;
    // Only the file's page positions: slots appended after them are slots already.
    for (int32_t p = 0; p < g.filePageCount; ++p)
      if (g.textures[p] >= 0 && g.textures[p] < g_NumQJTextures) g.textures[p] = g_QJTextures[g.textures[p]];
    g.remapped = true;
  }
}

TextureGroupInfo* TextureGroupInfo_Find(const char* name) {
  if (name == nullptr) return nullptr;
  for (int32_t i = 0; i < g_NumTextureGroupInfo; ++i)
    if (g_TextureGroupInfo[i].name != nullptr && std::strcmp(g_TextureGroupInfo[i].name, name) == 0)
      return &g_TextureGroupInfo[i];
  return nullptr;
}

// Every entry is searched, atlas slots included, and the first group holding the slot is returned.
TextureGroupInfo* TextureGroupInfo_FindTex(int slot) {
  for (int32_t i = 0; i < g_NumTextureGroupInfo; ++i)
    for (int32_t p = 0; p < g_TextureGroupInfo[i].textureCount; ++p)
      if (g_TextureGroupInfo[i].textures[p] == slot) return &g_TextureGroupInfo[i];
  return nullptr;
}

void GraphicsLoad_Free() {
  Shader_Table_Free();
  FreeGroups();
  FreeEmbeddedImages();
}
