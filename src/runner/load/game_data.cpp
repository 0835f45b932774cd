/*
 * Holds the globals describing the loaded game image, its code records, sub-functions, global
 * scripts and debug tables, and tests whether a pointer falls inside the image.
 */
#include "runner/load/game_data.h"

uint8_t* g_pWADBaseAddress = nullptr;
int64_t g_nWADSize = 0;
bool g_fCompiledToVM = false;
uint32_t* g_ppQJCode = nullptr;
int32_t g_nQJCode = 0;
SSubFunction* g_pSubFunctions = nullptr;
int32_t g_numSubFunctions = 0;
int32_t* g_pGlobalScripts = nullptr;
int32_t g_numGlobalScripts = 0;
uint32_t* g_ppDebugScript = nullptr;
uint32_t* g_ppDebugInfo = nullptr;
int32_t g_nDebugScript = 0;
int32_t g_nDebugInfo = 0;
uint8_t* g_pDEBUGBaseAddress = nullptr;
int64_t g_nDEBUGSize = 0;
bool g_bDebugChecked = false;

bool MemoryInWad(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  // The range is half-open: the address just past the image counts as outside.
  return g_pWADBaseAddress != nullptr && b >= g_pWADBaseAddress && b < g_pWADBaseAddress + g_nWADSize;
}
