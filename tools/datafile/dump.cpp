#include "datafile/dump.h"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/audio_load.h"
#include "code/code.h"
#include "code/error.h"
#include "code/function_table.h"
#include "core/code_variable.h"
#include "core/crc.h"
#include "core/memory_manager.h"
#include "core/timing.h"
#include "gameplay/path.h"
#include "gameplay/timeline.h"
#include "draw/draw_lifecycle.h"
#include "draw/window_settings.h"
#include "gfx/gfx_lifecycle.h"
#include "core/file_roots.h"
#include "resource/extension.h"
#include "platform/steam_lifecycle.h"
#include "resource/game_options.h"
#include "resource/language.h"
#include "resource/option_constants.h"
#include "resource/background.h"
#include "resource/sprite.h"
#include "room/room_table.h"
#include "runner/load/code_binding.h"
#include "runner/error/error_context.h"
#include "runner/event/event.h"
#include "runner/load/game_data.h"
#include "runner/load/game_file.h"
#include "runner/load/game_flags.h"
#include "runner/load/game_load.h"
#include "runner/load/header.h"
#include "runner/object/object_type.h"
#include "script/garbage_collector.h"

namespace datafile {

namespace {

void Line(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line(const char* name, const char* format, ...) {
  printf("  %s: ", name);
  va_list ap;
  va_start(ap, format);
  vprintf(format, ap);
  va_end(ap);
  printf("\n");
}

// A table chunk: u32 count first.
void CountOf(const ChunkInfo& chunk, const uint8_t* image) {
  Line("count", "%u", chunk.size >= 4 ? ImageRead<uint32_t>(image, chunk.body) : 0u);
}

void Header(const ChunkInfo& chunk, const uint8_t* image) {
  QJHeaderInfo h;
  if (!ParseHeader(image + chunk.body, chunk.size, &h, nullptr)) return;
  Line("version", "%d", h.version);
  Line("generation", "%d", g_fileVersion);
  if (h.hasWindow) {
    Line("width", "%u", h.width);
    Line("height", "%u", h.height);
    Line("flags", "0x%08X", h.flags);
  }
  Line("game id", "%u", h.gameId);
  if (h.hasSteamId) Line("steam id", "%u", h.steamId);
  if (h.hasPort) Line("port", "%u", h.port);
  if (h.hasMask) Line("mask", "0x%016llX", static_cast<unsigned long long>(h.mask));
  printf("  room order:");
  for (uint32_t i = 0; i < h.roomCount; ++i) printf(" %u", HeaderRoomIndex(image + chunk.body, h, i));
  printf("\n");
  if (h.hasSpeed) Line("game speed", "%g", static_cast<double>(h.speed));
}

void Textures(const ChunkInfo&, const uint8_t*) { Line("count", "%d", g_NumQJTextures); }

void Variables(const ChunkInfo&, const uint8_t*) {
  if (g_subFunctionsOption) {
    Line("globals", "%d", g_nGlobalVariables);
    Line("instances", "%d", g_nInstanceVariables);
    Line("locals", "%d", g_nLocalVariables);
  }
}

void Functions(const ChunkInfo& chunk, const uint8_t* image) {
  if (g_subFunctionsOption)
    CountOf(chunk, image);
  else
    Line("count", "%u", chunk.size / 12);
}

void ScriptList(const ChunkInfo& chunk, const uint8_t* image) { CountOf(chunk, image); }

// Per object as loaded: "  object <index>: <name> parent <index> events <type>:<number>=<code index> ...".
void Objects(const ChunkInfo& chunk, const uint8_t* image) {
  CountOf(chunk, image);
  for (auto* n = g_ObjectHash.First(); n != nullptr; n = g_ObjectHash.Next(n)) {
    CObjectTW* object = n->m_pObj;
    printf("  object %d: %s parent %d events", object->m_ID, Object_Name(object->m_ID), object->m_parent);
    CObjectEventMap& map = object->m_eventsMap;
    for (int i = 0; i < map.Size(); ++i) {
      if (!map.Used(i) || map.Elements()[i].v->m_OwnerObjectID != object->m_ID) continue;
      const CCode* code = map.Elements()[i].v->m_pCode;
      printf(" %d:%d=%d", EventKeyType(map.Elements()[i].k), EventKeyNumber(map.Elements()[i].k),
             code != nullptr ? code->m_index : -1);
    }
    printf("\n");
  }
}

// Per sprite as loaded: "  sprite <index>: <name> <width>x<height> kind <kind> frames <count> masks <count>"
// (empty slots are skipped).
void Sprites(const ChunkInfo& chunk, const uint8_t* image) {
  CountOf(chunk, image);
  for (int i = 0; i < Sprite_Number(); ++i) {
    const CSprite* s = Sprite_Data(i);
    if (s == nullptr) continue;
    printf("  sprite %d: %s %dx%d kind %d frames %d masks %d\n", i, Sprite_Name(i), s->m_width, s->m_height,
           s->m_type, s->m_numb, s->m_numDataMasks);
  }
}

// Per background as loaded: "  background <index>: <name> <width>x<height> tiles <count> of <w>x<h>"
// (empty slots are skipped).
void Backgrounds(const ChunkInfo& chunk, const uint8_t* image) {
  CountOf(chunk, image);
  for (int i = 0; i < Background_Number(); ++i) {
    const CBackground* b = Background_Data(i);
    if (b == nullptr) continue;
    printf("  background %d: %s %dx%d tiles %d of %dx%d\n", i, Background_Name(i), b->m_width, b->m_height,
           b->m_tileCount, b->m_tileWidth, b->m_tileHeight);
  }
}

// Per sound: "  sound <index>: <name> kind <kind> audio <audio index>" (absent entries are skipped).
void Sounds(const ChunkInfo& chunk, const uint8_t* image) {
  std::vector<SoundChunkEntry> entries;
  int64_t bad = 0;
  if (!Audio_ReadSoundChunk(image + chunk.body, chunk.size, image, g_nWADSize, &entries, &bad)) return;
  Line("count", "%zu", entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const SoundChunkEntry& e = entries[i];
    if (e.present)
      printf("  sound %zu: %s kind %d audio %d\n", i, e.name != nullptr ? e.name : "", e.kind, e.audioIndex);
  }
}

// Per audio entry: "  audio <index>: <data length>" (absent entries are skipped).
void Audio(const ChunkInfo& chunk, const uint8_t* image) {
  int64_t bad = 0;
  if (!Audio_CheckAudioChunk(image + chunk.body, chunk.size, image, g_nWADSize, &bad)) return;
  const uint32_t count = ImageRead<uint32_t>(image, chunk.body);
  Line("count", "%u", count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = ImageRead<uint32_t>(image, chunk.body + 4 + 4 * int64_t{i});
    if (offset != 0) printf("  audio %u: %u\n", i, ImageRead<uint32_t>(image, offset));
  }
}

// Per group: "  group <index>: <name>".
void AudioGroups(const ChunkInfo& chunk, const uint8_t* image) {
  std::vector<const char*> groupNames;
  int64_t bad = 0;
  if (!Audio_ReadGroupChunk(image + chunk.body, chunk.size, image, g_nWADSize, &groupNames, &bad)) return;
  Line("count", "%zu", groupNames.size());
  for (size_t i = 0; i < groupNames.size(); ++i) printf("  group %zu: %s\n", i, groupNames[i]);
}

const char* TextOrNone(const char* text) { return text != nullptr ? text : "(none)"; }

// Per path as loaded: "  path <index>: <name> kind <kind> closed <0|1> precision <p> points <count> length
// <length>" (empty slots are skipped; a path without a name prints "(none)").
void Paths(const ChunkInfo& chunk, const uint8_t* image) {
  CountOf(chunk, image);
  for (int i = 0; i < Path_Number(); ++i) {
    const CPath* p = Path_Data(i);
    if (p == nullptr) continue;
    printf("  path %d: %s kind %d closed %d precision %d points %d length %g\n", i, TextOrNone(p->m_pName),
           p->GetKind(), p->GetClosed() ? 1 : 0, p->GetPrecision(), p->GetCount(),
           static_cast<double>(p->GetPathLength()));
  }
}

// Per time line as loaded: "  timeline <index>: <name> moments <step>=<code index> ..." (-1 for a moment
// without code; empty slots are skipped).
void TimeLines(const ChunkInfo& chunk, const uint8_t* image) {
  CountOf(chunk, image);
  for (int i = 0; i < TimeLine_Number(); ++i) {
    const CTimeLine* line = TimeLine_Data(i);
    if (line == nullptr) continue;
    printf("  timeline %d: %s moments", i, TextOrNone(line->m_pName));
    for (int m = 0; m < line->GetCount(); ++m) {
      const CEvent* event = line->GetEvent(m).event;
      printf(" %d=%d", line->GetStep(m), event != nullptr && event->m_pCode != nullptr ? event->m_pCode->m_index : -1);
    }
    printf("\n");
  }
}

// The options as read: the layout, the option globals in groups, the special settings and the constants
// ("  constant <index>: <name> = <value>").
void Options(const ChunkInfo& chunk, const uint8_t* image) {
  const int32_t marker = ImageRead<int32_t>(image, chunk.body);
  if (marker >= 0) {
    Line("layout", "older");
  } else {
    const int32_t number = chunk.size >= 8 ? ImageRead<int32_t>(image, chunk.body + 4) : 0;
    if (number != 2) {
      Line("layout", "newer %d, not read", number);
      return;
    }
    Line("layout", "newer 2");
  }
  Line("new audio", "%d", g_UseNewAudio);
  Line("window",
       "full screen %d, interpolate %d, no border %d, show cursor %d, scale %d, sizeable %d, "
       "stay on top %d, colour 0x%06X",
       option_fullscreen, option_interpolate, option_noborder, option_showcursor, option_scale,
       option_sizeable, option_stayontop, GR_Window_Get_Color());
  Line("display",
       "change resolution %d, colour depth %d, resolution %d, frequency %d, vertex sync %d, "
       "priority %d",
       option_changeresolution, option_colordepth, option_resolution, option_frequency, option_sync_vertex,
       option_priority);
  Line("keys",
       "no buttons %d, screen %d, help %d, quit %d, save %d, screenshot %d, close on escape %d, "
       "freeze %d",
       option_nobuttons, option_screenkey, option_helpkey, option_quitkey, option_savekey,
       option_screenshotkey, option_closeesc, option_freeze);
  Line("loading", "show progress %d, image offset %lld, transparent %d, alpha %d, scale progress %d",
       option_showprogress, static_cast<long long>(option_WADloadimage - image), option_loadtransparent,
       option_loadalpha, option_scaleprogress);
  Line("errors", "write %d, abort %d, variable %d", option_writeerrors, option_aborterrors,
       option_variableerrors);
  Line("collision", "fast %d, compatibility %d, creation event order %d", option_use_fast_collision,
       option_fast_collision_compatibility, option_CreationEventOrder);
  Line("touch", "front %d, rear %d", option_use_front_touch, option_use_rear_touch);
  Line("sleep margin", "%d", g_SleepMargin);
  Line("draw colour", "0x%08X", g_InitialDrawColor);
  Line("game version", "%d.%d", g_GameVersionMajor, g_GameVersionMinor);
  Line("constants", "%d", option_const_numb);
  for (int32_t i = 0; i < option_const_numb; ++i)
    printf("  constant %d: %s = %s\n", i, TextOrNone(option_const_name[i]), TextOrNone(option_const_val[i]));
}

// The language table: counts, the active language, the string ids, then per language its name and region
// and its translations ("    <id> = <text>").
void Languages(const ChunkInfo&, const uint8_t*) {
  Line("languages", "%d", CLangMan::m_NumLanguages);
  Line("strings", "%d", CLangMan::m_NumStrings);
  Line("active", "%d", CLangMan::m_nActiveLanguage);
  for (int32_t i = 0; i < CLangMan::m_NumLanguages; ++i) {
    const CLangMan::Language& language = CLangMan::m_pLanguages[i];
    printf("  language %d: %s (%s)\n", i, TextOrNone(language.name), TextOrNone(language.region));
    for (int32_t s = 0; s < CLangMan::m_NumStrings; ++s)
      printf("    %s = %s\n", TextOrNone(CLangMan::m_StringIDs[s]), TextOrNone(language.strings[s]));
  }
}

// The extension packages as read: "  package <slot>: <name> folder <folder> includes <n>", then per include
// file "    file <file name> init <name> final <name>" and per function "      function <id>: <name> =
// <external name> args <count> result <1 text | 2 number>" (empty slots are skipped, missing texts print
// "(none)").
void Extensions(const ChunkInfo& chunk, const uint8_t* image) {
  CountOf(chunk, image);
  for (int32_t i = 0; i < Extension_Main_number; ++i) {
    const CExtensionPackage* package = g_pExtensionPackages[i];
    if (package == nullptr) continue;
    printf("  package %d: %s folder %s includes %d\n", i, TextOrNone(package->GetName()),
           TextOrNone(package->GetFolder()), package->GetIncludesCount());
    for (int f = 0; f < package->GetIncludesCount(); ++f) {
      const CExtensionFile* file = package->GetIncludes(f);
      printf("    file %s init %s final %s\n", TextOrNone(file->GetFileName()), TextOrNone(file->GetInit()),
             TextOrNone(file->GetFinal()));
      for (int n = 0; n < file->GetFunctionsCount(); ++n) {
        const CExtensionFunction* function = file->GetFunctions(n);
        printf("      function %d: %s = %s args %d result %d\n", function->GetId(), TextOrNone(function->GetName()),
               TextOrNone(function->GetExternalName()), function->GetArgCount(), function->GetReturnType());
      }
    }
  }
}

struct SummaryRow {
  char tag[5];
  void (*print)(const ChunkInfo& chunk, const uint8_t* image);
};

// The summary of each chunk kind; later readers add their rows.
constexpr SummaryRow kSummaries[] = {
    {"GEN8", Header}, {"GEN7", Header},    {"GENL", Header},     {"STRG", CountOf},
    {"TPAG", CountOf}, {"TXTR", Textures}, {"CODE", CountOf},    {"VARI", Variables},
    {"FUNC", Functions}, {"GLOB", ScriptList}, {"GMEN", ScriptList}, {"OBJT", Objects},
    {"SOND", Sounds},    {"AUDO", Audio},       {"AGRP", AudioGroups},
    {"OPTN", Options},   {"LANG", Languages},   {"SPRT", Sprites},
    {"PATH", Paths},     {"TMLN", TimeLines},   {"BGND", Backgrounds},
    {"EXTN", Extensions},
};

void Begin(const ChunkInfo& chunk) {
  printf("Process Chunk: %s   %d\n", chunk.name, static_cast<int>(chunk.size));
  fflush(stdout);
}

void End(const ChunkInfo& chunk, const uint8_t* image, bool) {
  if (chunk.size == 0) return;
  for (const SummaryRow& row : kSummaries)
    if (ChunkTag(row.tag) == chunk.tag) row.print(chunk, image);
  fflush(stdout);
}

constexpr ChunkWalkObserver kObserver{Begin, End};

// A fatal load error ends the process from inside the reader; the closing line is printed on the way out.
bool s_loading = false;
void FailedOnExit() {
  if (s_loading) printf("Failed to load the game\n");
  fflush(stdout);
}

// The file's bytes, read from exactly the path the dump was given: the runner's lookup of a named game goes
// through the bundle's lower-case names and the save area, where a name with capitals is not found. The
// runner takes them as a game file carried by the program.
uint8_t* s_image = nullptr;
int32_t s_imageLength = 0;

void InitDumpedGame(SLLVMVars* vars) {
  InitLLVM(vars);
  vars->pWAD = s_image;
  vars->nWADFileLength = s_imageLength;
}

// The whole file in a new memory-manager block (patched in place by the loader), or null.
uint8_t* ReadWholeFile(const char* path, int32_t* length) {
  FILE* file = fopen(path, "rb");
  if (file == nullptr) return nullptr;
  uint8_t* image = nullptr;
  long size = -1;
  if (fseek(file, 0, SEEK_END) == 0) size = ftell(file);
  if (size >= 0 && size < INT32_MAX && fseek(file, 0, SEEK_SET) == 0) {
    image = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<size_t>(size) + 1, MX_TAG, true));
    if (image != nullptr && fread(image, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
      MemoryManager::Free(image);
      image = nullptr;
    }
  }
  fclose(file);
  if (image != nullptr) *length = static_cast<int32_t>(size);
  return image;
}

}  // namespace

int DumpGameFile(const char* path) {
  Timing_Init();
  MemoryManager::Init();
  InitFastCRC();
  INITIALIZE_ErrorReport_Hooks();  // load errors are reported as the runner reports them
  g_fNoErrorWindow = true;
  s_image = ReadWholeFile(path, &s_imageLength);
  if (s_image == nullptr) {
    fprintf(stderr, "Unable to find game!!: %s\n", path);  // the runner's message for a missing game
    return 1;
  }
  Runner_SetCompiledGame(InitDumpedGame);
  Steam_KeepOff();  // the file is read, not run: its app id starts nothing
  RunnerLoadGame();
  if (g_pGameFileBuffer == nullptr) return 1;
  // The game's options file and debug-information file are the ones beside it, found as the runner finds
  // them for a named game.
  SetGameFileName(path);
  ForgetWorkingDirectory();
  SetWorkingDirectory();
  Runner_ReadOptionsFile(g_pGameName);
  Runner_ReadDebugFile(g_pGameName);
  printf("FORM %u\n", g_GameFileLength >= 8 ? ImageRead<uint32_t>(g_pGameFileBuffer, 4) : 0u);
  fflush(stdout);

  s_loading = true;
  atexit(FailedOnExit);
  g_pChunkWalkObserver = &kObserver;
  const bool ok = GetResolution(g_pGameFileBuffer, g_GameFileLength) && RunnerLoadWad();
  g_pChunkWalkObserver = nullptr;
  s_loading = false;
  if (!ok) printf("Failed to load the game\n");
  fflush(stdout);
  ResetGC();
  Runner_ResetLoad();
  FINALIZE_Code_Function();
  FINALIZE_Code_Variable();
  SetGameFileName(nullptr);
  MemoryManager::Free(s_image);
  s_image = nullptr;
  return ok ? 0 : 1;
}

}  // namespace datafile
