#include "resource/option_load.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/audio_load.h"
#include "code/error.h"
#include "core/error_report.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "core/timing.h"
#include "draw/draw_lifecycle.h"
#include "draw/window_settings.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/shape_draw.h"
#include "resource/game_options.h"
#include "resource/option_constants.h"
#include "runner/load/game_data.h"
#include "runner/load/game_flags.h"
#include "runner/load/load_error.h"
#include "runner/run/startup_flags.h"

namespace {

constexpr char kChunk[] = "OPTN";
constexpr char kSleepMargin[] = "@@SleepMargin";
constexpr char kDrawColour[] = "@@DrawColour";

// The older layout: 36 ints, the constant count in the last; the newer: layout number 2 in int 1, 16 ints,
// the constant count in the last.
constexpr int64_t kOlderInts = 36;
constexpr int64_t kNewerLayout = 2;
constexpr int64_t kNewerInts = 16;

// The fields of either layout, read and checked before any option changes.
struct OptionFields {
  bool fullScreen, interpolate, newAudio, noBorder, showCursor, sizeable, stayOnTop, changeResolution;
  bool noButtons, screenKey, helpKey, quitKey, saveKey, screenshotKey, closeEscape, freeze, showProgress;
  bool loadTransparent, scaleProgress, writeErrors, abortErrors, variableErrors, creationOrder;
  bool frontTouch, rearTouch, fastCollision, fastCompatibility;
  bool setsCollision;  // the older layout leaves the two fast-collision flags alone
  int32_t scale, colourDepth, resolution, frequency, vertexSync, priority;
  uint32_t windowColour, loadingImage;
  bool loadAlpha;
  struct Pair {
    const char* name;
    const char* value;
  };
  std::vector<Pair> constants;
};

bool Named(const char* name, const char* wanted) { return name != nullptr && std::strcmp(name, wanted) == 0; }

// The value read as a decimal integer: leading digits after blanks and a sign, 0 when there are none (or no
// text); clamped to the 32-bit range.
int32_t DecimalValue(const char* text) {
  if (text == nullptr) return 0;
  const long long v = std::strtoll(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The value read as an unsigned integer whose base follows its prefix (0x hexadecimal, a leading 0 octal,
// else decimal), cut to 32 bits.
uint32_t PrefixedValue(const char* text) {
  if (text == nullptr) return 0;
  return static_cast<uint32_t>(std::strtoull(text, nullptr, 0));
}

int32_t IntAt(const uint8_t* body, int64_t index) { return ImageRead<int32_t>(body, 4 * index); }
bool FlagAt(const uint8_t* body, int64_t index) { return IntAt(body, index) != 0; }

void ReadOlder(const uint8_t* body, OptionFields* f) {
  f->fullScreen = FlagAt(body, 0);
  f->interpolate = FlagAt(body, 1);
  f->newAudio = FlagAt(body, 2);
  f->noBorder = FlagAt(body, 3);
  f->showCursor = FlagAt(body, 4);
  f->scale = IntAt(body, 5);
  f->sizeable = FlagAt(body, 6);
  f->stayOnTop = FlagAt(body, 7);
  f->windowColour = static_cast<uint32_t>(IntAt(body, 8));
  f->changeResolution = FlagAt(body, 9);
  f->colourDepth = IntAt(body, 10);
  f->resolution = IntAt(body, 11);
  f->frequency = IntAt(body, 12);
  f->noButtons = FlagAt(body, 13);
  f->vertexSync = IntAt(body, 14);
  f->screenKey = FlagAt(body, 15);
  f->helpKey = FlagAt(body, 16);
  f->quitKey = FlagAt(body, 17);
  f->saveKey = FlagAt(body, 18);
  f->screenshotKey = FlagAt(body, 19);
  f->closeEscape = FlagAt(body, 20);
  f->priority = IntAt(body, 21);
  f->freeze = FlagAt(body, 22);
  f->showProgress = FlagAt(body, 23);
  f->loadingImage = static_cast<uint32_t>(IntAt(body, 26));
  f->loadTransparent = FlagAt(body, 27);
  f->loadAlpha = FlagAt(body, 28);
  f->scaleProgress = FlagAt(body, 29);
  f->writeErrors = FlagAt(body, 31);
  f->abortErrors = FlagAt(body, 32);
  f->variableErrors = FlagAt(body, 33);
  f->creationOrder = FlagAt(body, 34);
  f->frontTouch = f->rearTouch = false;
  f->setsCollision = false;
}

void ReadNewer(const uint8_t* body, OptionFields* f) {
  const uint64_t bits = ImageRead<uint64_t>(body, 8);
  auto bit = [bits](int n) { return ((bits >> n) & 1) != 0; };
  f->fullScreen = bit(0);
  f->interpolate = bit(1);
  f->newAudio = bit(2);
  f->noBorder = bit(3);
  f->showCursor = bit(4);
  f->sizeable = bit(5);
  f->stayOnTop = bit(6);
  f->changeResolution = bit(7);
  f->noButtons = bit(8);
  f->screenKey = bit(9);
  f->helpKey = bit(10);
  f->quitKey = bit(11);
  f->saveKey = bit(12);
  f->screenshotKey = bit(13);
  f->closeEscape = bit(14);
  f->freeze = bit(15);
  f->showProgress = bit(16);
  f->loadTransparent = bit(17);
  f->scaleProgress = bit(18);
  f->writeErrors = bit(20);
  f->abortErrors = bit(21);
  f->variableErrors = bit(22);
  f->creationOrder = bit(23);
  f->frontTouch = bit(24);
  f->rearTouch = bit(25);
  // Files of the newer generation always collide through the tree.
  f->fastCollision = bit(26) || g_isVorn;
  f->fastCompatibility = bit(27) || g_isVorn;
  f->setsCollision = true;
  f->scale = IntAt(body, 4);
  f->windowColour = static_cast<uint32_t>(IntAt(body, 5));
  f->colourDepth = IntAt(body, 6);
  f->resolution = IntAt(body, 7);
  f->frequency = IntAt(body, 8);
  f->vertexSync = IntAt(body, 9);
  f->priority = IntAt(body, 10);
  f->loadingImage = static_cast<uint32_t>(IntAt(body, 13));
  f->loadAlpha = FlagAt(body, 14);
}

// The constant pairs that follow the layout's `ints` ints (the count in the last): all inside the chunk, each
// text 0 or inside the image.
bool ReadConstants(const uint8_t* body, int64_t size, const uint8_t* image, int64_t ints, OptionFields* f) {
  const int64_t at = body - image;
  const int64_t countIndex = ints - 1;
  const int32_t count = IntAt(body, countIndex);
  const int64_t start = 4 * ints;
  if (count < 0 || count > (size - start) / 8) return LoadError(kChunk, at + 4 * countIndex);
  f->constants.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const char** texts[2] = {&f->constants[i].name, &f->constants[i].value};
    for (int k = 0; k < 2; ++k) {
      const int64_t word = start + 8 * int64_t{i} + 4 * k;
      const uint32_t offset = ImageRead<uint32_t>(body, word);
      *texts[k] = offset == 0 ? nullptr : ImageTextAt(image, g_nWADSize, offset);
      if (offset != 0 && *texts[k] == nullptr) return LoadError(kChunk, at + word);
    }
  }
  return true;
}

void FreeConstants() {
  for (int32_t i = 0; i < option_const_numb; ++i) {
    if (option_const_name != nullptr) QJStrFree(option_const_name[i]);
    if (option_const_val != nullptr) QJStrFree(option_const_val[i]);
  }
  MemoryManager::Free(option_const_name);
  MemoryManager::Free(option_const_val);
  option_const_name = nullptr;
  option_const_val = nullptr;
  option_const_numb = 0;
}

char* CopyOf(const char* text) { return text != nullptr ? QJStrDup(text) : nullptr; }

void Apply(const OptionFields& f, const uint8_t* image) {
  option_fullscreen = f.fullScreen && !g_fInAWindow;
  option_interpolate = f.interpolate;
  g_UseNewAudio = f.newAudio;
  option_noborder = f.noBorder;
  option_showcursor = f.showCursor;
  option_scale = f.scale;
  option_sizeable = f.sizeable;
  option_stayontop = f.stayOnTop;
  option_windowcolor = f.windowColour;
  GR_Window_Set_Color(option_windowcolor);
  option_changeresolution = f.changeResolution;
  option_colordepth = f.colourDepth;
  option_resolution = f.resolution;
  option_frequency = f.frequency;
  option_nobuttons = f.noButtons;
  option_sync_vertex = f.vertexSync;
  option_screenkey = f.screenKey;
  option_helpkey = f.helpKey;
  option_quitkey = f.quitKey;
  option_savekey = f.saveKey;
  option_screenshotkey = f.screenshotKey;
  option_closeesc = f.closeEscape;
  option_priority = f.priority;
  option_freeze = f.freeze;
  option_showprogress = f.showProgress;
  // Stored only: the pointer is never read through, so an offset outside the image does no harm.
  option_WADloadimage = image + f.loadingImage;
  option_loadtransparent = f.loadTransparent;
  option_loadalpha = f.loadAlpha ? 1 : 0;
  option_scaleprogress = f.scaleProgress;
  option_writeerrors = f.writeErrors;
  option_aborterrors = f.abortErrors;
  option_variableerrors = f.variableErrors;
  if (g_wadVersion >= 5) option_CreationEventOrder = f.creationOrder;
  option_use_front_touch = f.frontTouch;
  option_use_rear_touch = f.rearTouch;
  if (f.setsCollision) {
    option_use_fast_collision = f.fastCollision;
    option_fast_collision_compatibility = f.fastCompatibility;
  }

  // The special pairs are settings, not constants: they are read first and left out of the list. The chunk
  // is read after the command line, so its sleep margin wins over "-sleepmargin".
  int32_t kept = static_cast<int32_t>(f.constants.size());
  for (const OptionFields::Pair& pair : f.constants) {
    if (Named(pair.name, kSleepMargin)) {
      g_SleepMargin = DecimalValue(pair.value);
      --kept;
    } else if (Named(pair.name, kDrawColour)) {
      Draw_Color = g_InitialDrawColor = PrefixedValue(pair.value);
      Draw_Alpha = static_cast<int32_t>(Draw_Color >> 24);
      --kept;
    }
  }
  FreeConstants();
  if (kept > 0) {
    const size_t bytes = sizeof(char*) * static_cast<size_t>(kept);
    option_const_name = static_cast<char**>(MemoryManager::Alloc(bytes, MX_TAG, true));
    option_const_val = static_cast<char**>(MemoryManager::Alloc(bytes, MX_TAG, true));
  }
  for (const OptionFields::Pair& pair : f.constants) {
    if (Named(pair.name, kSleepMargin) || Named(pair.name, kDrawColour)) continue;
    if (Named(pair.name, "VersionMajor")) g_GameVersionMajor = DecimalValue(pair.value);
    if (Named(pair.name, "VersionMinor")) g_GameVersionMinor = DecimalValue(pair.value);
    option_const_name[option_const_numb] = CopyOf(pair.name);
    option_const_val[option_const_numb] = CopyOf(pair.value);
    ++option_const_numb;
  }
}

}  // namespace

void Option_Init() {
  option_fullscreen = false;
  option_interpolate = false;
  option_noborder = false;
  option_showcursor = true;
  option_scale = 100;
  option_sizeable = false;
  option_stayontop = false;
  option_windowcolor = 0xFFFFFF;
  option_changeresolution = false;
  option_colordepth = option_resolution = option_frequency = 0;
  option_nobuttons = false;
  option_freeze = false;
  option_sync_vertex = 0;
  option_screenkey = option_helpkey = option_quitkey = option_savekey = option_screenshotkey = true;
  option_closeesc = true;
  option_priority = 0;
  option_showprogress = true;
  option_loadtransparent = false;
  option_loadalpha = 255;
  option_scaleprogress = true;
  // option_displayerrors keeps its value: it starts at 1 with the error module, and only "-noerrors", read
  // before any load, clears it.
  option_writeerrors = false;
  option_aborterrors = false;
  option_variableerrors = false;
  FreeConstants();
}

bool Option_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  const int64_t at = body - image;
  if (size < 4) return LoadError(kChunk, at);
  OptionFields fields{};
  if (IntAt(body, 0) >= 0) {
    if (size < 4 * kOlderInts) return LoadError(kChunk, at);
    ReadOlder(body, &fields);
    if (!ReadConstants(body, size, image, kOlderInts, &fields)) return false;
  } else {
    if (size < 8) return LoadError(kChunk, at);
    // Another layout number: nothing of the chunk is read and the defaults stay.
    if (IntAt(body, 1) != kNewerLayout) return true;
    if (size < 4 * kNewerInts) return LoadError(kChunk, at);
    ReadNewer(body, &fields);
    if (!ReadConstants(body, size, image, kNewerInts, &fields)) return false;
  }
  Apply(fields, image);
  return true;
}

void Option_Quit() { FreeConstants(); }
