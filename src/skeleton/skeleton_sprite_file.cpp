// Skeleton sprites read from a file pair: the skeleton's JSON text and its atlas text side by side.
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/memory_manager.h"
#include "data/load_save.h"
#include "skeleton/atlas.h"
#include "skeleton/skeleton_data.h"
#include "skeleton/skeleton_json.h"
#include "skeleton/skeleton_sprite.h"
#include "skeleton/skin.h"

namespace {

const char* OrNone(const char* text) { return text != nullptr ? text : "(none)"; }

// The whole file from the save area when it is there, else from the bundle; null when neither has it.
char* ReadEitherArea(const std::string& path, int* length) {
  return LoadSave::SaveFileExists(path.c_str()) ? LoadSave::ReadSaveFile(path.c_str(), length)
                                                : LoadSave::ReadBundleFile(path.c_str(), length);
}

}  // namespace

CSkeletonSprite::CSkeletonSprite(const char* jsonPath) {
  if (jsonPath == nullptr) return;
  // The name runs from after the last separator to the last dot after it; the directory keeps the separator.
  const size_t length = std::strlen(jsonPath);
  size_t separator = std::string::npos, dot = std::string::npos;
  for (size_t i = length; i-- > 1;) {
    const char c = jsonPath[i];
    if (c == '/' || c == '\\') {
      separator = i;
      break;
    }
    if (c == '.' && dot == std::string::npos) dot = i;
  }
  const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const size_t nameEnd = dot == std::string::npos ? length : dot;
  const std::string directory(jsonPath, nameStart);
  const std::string name(jsonPath + nameStart, nameEnd - nameStart);
  // The pages read their images from files.
  g_NumSpineTextures = 0;
  g_CurrSpineTexture = 0;
  LoadFromFile(name.c_str(), directory.c_str());
}

bool CSkeletonSprite::LoadFromFile(const char* name, const char* directory) {
  const std::string base = std::string(directory) + name;
  int atlasLength = 0, jsonLength = 0;
  char* atlasText = ReadEitherArea(base + ".atlas", &atlasLength);
  char* jsonText = ReadEitherArea(base + ".json", &jsonLength);
  bool read = false;
  if (atlasText != nullptr && jsonText != nullptr) {
    m_pAtlas = spAtlas_create(atlasText, atlasLength, directory, nullptr);
    // A missing atlas, region, page or default skin prints "(none)" in its place.
    const spAtlasRegion* region = m_pAtlas != nullptr ? m_pAtlas->regions : nullptr;
    const spAtlasPage* page = m_pAtlas != nullptr ? m_pAtlas->pages : nullptr;
    dbg_csol->Output("First region name: %s, x: %d, y: %d\n", OrNone(region ? region->name : nullptr),
                     region ? region->x : 0, region ? region->y : 0);
    dbg_csol->Output("First page name: %s, size: %d, %d\n", OrNone(page ? page->name : nullptr),
                     page ? page->width : 0, page ? page->height : 0);
    m_pSkeletonJson = spSkeletonJson_create(m_pAtlas);
    // Attachments are looked up in the atlas: without one there is nothing to read them against. The file
    // block ends in a 0 byte, so the text is terminated.
    if (m_pAtlas != nullptr) m_pSkeletonData = spSkeletonJson_readSkeletonData(m_pSkeletonJson, jsonText);
    if (m_pSkeletonData != nullptr) {
      const spSkin* skin = m_pSkeletonData->defaultSkin;
      dbg_csol->Output("Default skin name: %s\n", OrNone(skin != nullptr ? skin->name : nullptr));
      read = true;
    } else {
      dbg_csol->Output("Error: %s\n", OrNone(m_pSkeletonJson->error));
    }
  }
  MemoryManager::Free(atlasText);
  MemoryManager::Free(jsonText);
  return read;
}
