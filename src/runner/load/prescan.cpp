// The pre-scan: what start-up needs before the window exists (header, code, strings, variables), then every
// built-in family is registered.
#include "core/context_stack.h"
#include "code/function_table.h"
#include "core/code_variable.h"
#include "core/console.h"
#include "gfx/graphics_state.h"
#include "runner/load/code_binding.h"
#include "runner/load/game_data.h"
#include "runner/load/game_file.h"
#include "runner/load/game_flags.h"
#include "runner/load/game_load.h"
#include "runner/load/header.h"
#include "runner/run/startup_flags.h"
#include "runner/load/header_text.h"
#include "runner/load/load_error.h"
#include "runner/load/reference_chain.h"
#include "runner/run/run_state.h"
#include "runner/zsl_functions.h"


namespace {

// Parses the header chunk with ParseHeader and copies its fields into the run's globals. Pointers
// such as g_pHeader point into the loaded image rather than at a copy. The function ends by
// registering the built-in families, once g_isVorn and the other header values are in place.
bool PrescanHeader(const ChunkInfo& chunk) {
  init_csol->Output("Get Header Information\n");
  const uint8_t* body = g_pWADBaseAddress + chunk.body;
  QJHeaderInfo h;
  int64_t failedAt = 0;
  // failedAt is an offset inside the body, so adding chunk.body reports the error at its position
  // from the image's start.
  if (!ParseHeader(body, chunk.size, &h, &failedAt)) return LoadError(chunk.name, chunk.body + failedAt);
  g_pHeader = body;
  g_HeaderSize = chunk.size;
  g_HeaderFlags = h.firstWord;
  g_DebugWad = g_DebugBuild = h.debug;
  g_wadVersion = h.version;
  // Either copy failing stops the load. The last argument gives the field's position in the image.
  if (!Header_CopyText(&g_pGameConfigName, h.configNameOffset, chunk.name, chunk.body + HEADER_CONFIG_NAME) ||
      !Header_CopyText(&g_pGameProjectName, h.projectNameOffset, chunk.name, chunk.body + HEADER_PROJECT_NAME))
    return false;
  Game_Id = static_cast<int32_t>(h.gameId);
  // Below version 8 there is no flags word: the editor kind stays as it is and no workshop mode comes from it.
  if (h.hasWindow) g_IDE_Version = HeaderEditorKind(h.flags);
  // Workshop mode is only ever switched on here, never off. It comes from the header flag when
  // there is a flags word, or from g_bLaunchedFromPlayer.
  if ((h.hasWindow && (h.flags & HEADER_FLAG_WORKSHOP) != 0) || g_bLaunchedFromPlayer) g_SteamWorkshop = true;
  g_FunctionClassifications = h.mask;
  // The && chain short-circuits. Before HEADER_V_DISPLAY_NAME, for other editor kinds (just set
  // above), or with a zero offset, g_pGameDisplayName is left untouched and the load goes on. A
  // failing copy still fails the load.
  if (h.version >= HEADER_V_DISPLAY_NAME && (g_IDE_Version == 2 || g_IDE_Version == 3) &&
      h.displayNameOffset != 0 &&
      !Header_CopyText(&g_pGameDisplayName, h.displayNameOffset, chunk.name, chunk.body + HEADER_DISPLAY_NAME))
    return false;
  // A negative g_SteamAppId already in place is kept; the header's id replaces only a non-negative
  // one.
  if (h.hasSteamId && g_SteamAppId >= 0) g_SteamAppId = static_cast<int32_t>(h.steamId);
  if (h.hasPort) g_DebuggerPort = h.port;
  if (h.hasWindow) {
    g_InitialWidth = static_cast<int32_t>(h.width);
    g_InitialHeight = static_cast<int32_t>(h.height);
    g_InitialFlags = h.flags;
    g_ApplicationWidth = g_InitialWidth;
    g_ApplicationHeight = g_InitialHeight;
    g_fJSGarbageCollection = (h.flags & HEADER_FLAG_COLLECTOR) != 0;
    // Only g_InitialFlags loses the fullscreen bit; h.flags and the collector setting above stay
    // as read.
    if (g_fInAWindow) g_InitialFlags &= ~HEADER_FLAG_FULLSCREEN;
  }
  // PrescanVariables picks its loader from this, so it applies to a VARI chunk met after the
  // header in the walk.
  g_subFunctionsOption = h.version >= HEADER_V_SUB_FUNCTIONS;
  g_fileVersion = 800;
  init_csol->Output("InitZSLFunctions\n");
  // The layer model changes what some families register, so it is known first.
  g_isVorn = h.vorn;
  InitZSLFunctions();
  return true;
}

bool PrescanCode(const ChunkInfo& chunk) {
  init_csol->Output("Code_Load()\n");
  g_fCompiledToVM = true;
  // With g_fQJC set the code table is not read, but the run is still marked as compiled to the VM.
  if (g_fQJC) return true;
  uint32_t count = 0;
  if (!ReadTableCount(chunk.name, g_pWADBaseAddress + chunk.body, chunk.size, chunk.body, 4, &count)) return false;
  // The table is used in place: the offset words start right after the 4-byte count.
  g_ppQJCode = reinterpret_cast<uint32_t*>(g_pWADBaseAddress + chunk.body + 4);
  g_nQJCode = static_cast<int32_t>(count);
  return true;
}

// Each entry is a 4-byte image offset. Zero is allowed and left unchecked; any other value must
// resolve through ImageTextAt, or the error names the bad slot. For example, i = 2 reports at
// chunk.body + 12.
bool PrescanStrings(const ChunkInfo& chunk) {
  init_csol->Output("ID_STRG\n");
  const uint8_t* body = g_pWADBaseAddress + chunk.body;
  uint32_t count = 0;
  if (!ReadTableCount(chunk.name, body, chunk.size, chunk.body, 4, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = ImageRead<uint32_t>(body, 4 + 4 * int64_t{i});
    if (at != 0 && ImageTextAt(g_pWADBaseAddress, g_nWADSize, at) == nullptr)
      return LoadError(chunk.name, chunk.body + 4 + 4 * int64_t{i});
  }
  g_ppQJString = reinterpret_cast<uint32_t*>(g_pWADBaseAddress + chunk.body + 4);
  g_nQJString = static_cast<int32_t>(count);
  // String offsets count from the image's start, so strings are resolved against the whole image,
  // not the chunk.
  g_pQJStringImage = g_pWADBaseAddress;
  g_nQJStringImageSize = g_nWADSize;
  return true;
}

bool PrescanVariables(const ChunkInfo& chunk) {
  init_csol->Output("VARI_Load()\n");
  const uint8_t* body = g_pWADBaseAddress + chunk.body;
  g_pVariChunk = body;
  // Whole words only: a 10-byte chunk gives 2 words.
  g_nVariWords = static_cast<int32_t>(chunk.size / 4);
  return g_subFunctionsOption ? VARI_Load(body, chunk.size, g_pWADBaseAddress)
                              : OLD_VARI_Load(body, chunk.size, g_pWADBaseAddress);
}

}  // namespace

// Walks the image's chunks in file order and pre-scans the header, code, string and variable
// chunks. Other tags are ignored. The first failure stops the walk.
bool GetResolution(uint8_t* image, int64_t length) {
  g_bVariablesStarted = false;
  // Resets the count of patched places, so each load gets its own bound.
  ReferenceChain_BeginLoad();
  g_pWADBaseAddress = image;
  // The image globals are set before the null check, so a null image leaves size 0 and a null end
  // pointer.
  g_nWADSize = image != nullptr ? length : 0;
  g_pWADEndAddress = image != nullptr ? image + length : nullptr;
  if (image == nullptr) return false;
  if (!ContainerIsWhole(image, length)) return LoadError("FORM", 4);
  ChunkIterator walk(image, length);
  ChunkInfo chunk;
  bool headerSeen = false;
  while (walk.Next(&chunk)) {
    // An empty chunk is skipped whatever its tag, so an empty header does not count as seen.
    if (chunk.size == 0) continue;
    bool ok = true;
    if (chunk.tag == ChunkTag("GEN7") || chunk.tag == ChunkTag("GEN8") || chunk.tag == ChunkTag("GENL")) {
      // A file has one header: each would set the game up again (the script object model among it).
      if (headerSeen) return LoadError(chunk.name, chunk.body);
      headerSeen = true;
      ok = PrescanHeader(chunk);
    } else if (chunk.tag == ChunkTag("CODE")) {
      ok = PrescanCode(chunk);
    } else if (chunk.tag == ChunkTag("STRG")) {
      ok = PrescanStrings(chunk);
    } else if (chunk.tag == ChunkTag("VARI")) {
      ok = PrescanVariables(chunk);
    }
    if (!ok) return false;
  }
  // Next returning false does not by itself mean the end was reached cleanly; Broken tells a
  // malformed chunk apart.
  if (walk.Broken()) return LoadError("chunk", walk.BrokenAt());
  return true;
}
