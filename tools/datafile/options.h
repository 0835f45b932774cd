#pragma once
// Writers of the game options chunk "OPTN" (the older 36-int layout and the newer flag-word layout) and of
// the languages chunk "LANG". Texts go into the chunk itself after its fields.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafile/writer.h"

namespace datafile {

// An option constant: name and value texts; an absent text gives offset 0.
struct OptionConstantDesc {
  std::optional<std::string> name;
  std::optional<std::string> value;
};

// Every field of both layouts, with the runner's defaults. The touch flags and the two fast-collision flags
// exist only in the newer layout.
struct OptionsDesc {
  bool newer = true;
  int32_t layoutNumber = 2;  // newer layout: the runner reads only layout 2
  bool fullScreen = false, interpolate = false, newAudio = false, noBorder = false, showCursor = true;
  bool sizeable = false, stayOnTop = false, changeResolution = false, noButtons = false;
  bool screenKey = true, helpKey = true, quitKey = true, saveKey = true, screenshotKey = true;
  bool closeEscape = true, freeze = false, showProgress = true, loadTransparent = false, scaleProgress = true;
  bool writeErrors = false, abortErrors = false, variableErrors = false, creationEventOrder = false;
  bool frontTouch = false, rearTouch = false, fastCollision = false, fastCollisionCompatibility = false;
  int32_t scale = 100;
  uint32_t windowColour = 0xFFFFFF;
  int32_t colourDepth = 0, resolution = 0, frequency = 0, vertexSync = 0, priority = 0;
  uint32_t loadingImageOffset = 0;
  int32_t loadAlpha = 1;  // any non-zero value is read as 1
  std::vector<OptionConstantDesc> constants = {};
};
Handle WriteOptions(Writer& w, const OptionsDesc& options);

struct LanguageDesc {
  std::string name;
  std::string region;
  std::vector<std::string> texts;  // one per string id
};
// "LANG": the string ids and the languages (each language must have one text per id).
Handle WriteLanguages(Writer& w, const std::vector<std::string>& ids,
                      const std::vector<LanguageDesc>& languages);

}  // namespace datafile
