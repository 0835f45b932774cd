/*
 * Defines the command-line start-up globals with their defaults. StartupFlags_Reset puts back only
 * DebugMode, ExtDisabled, the two record and playback flags, g_fVMUse, g_fNoAudio and
 * g_fInAWindow; the other globals keep whatever was last set.
 */
#include "runner/run/startup_flags.h"

bool DebugMode = false;
int32_t g_DebugMode = 0;
bool ExtDisabled = false;
bool g_IO_Record = false;
bool g_IO_Playback = false;
std::string g_pIO_RecordFileName;
bool g_fVMUse = true;
bool g_fNoAudio = false;
bool g_fInAWindow = false;
bool g_fHeadless = false;
bool g_fExitAfterFirstRoomCreationCode = false;
bool g_fDisableWindow = false;
std::string g_pExitGame_CMD;
std::string g_pExitDir_CMD;
std::string g_pQJDebugPath;
std::string g_pPlayerLaunchArg;
std::string g_ProfileDumpFileName;
int32_t g_ProfileDumpInterval = 0;
bool g_SoftwareVertexProcessing = false;
bool g_bManualClear = false;
bool g_IntelHWMode = false;
bool g_DebugNetworkOutput = false;
bool g_bVanillaGFX = false;
bool g_OverrideVBmethod = false;
bool g_UseSingleDynamicVB = true;
bool g_UseDrawPrimitiveUP = false;
bool g_CompressTextures = false;
bool g_ManualVSync = false;
bool g_NoDirectInput = false;

void StartupFlags_Reset() {
  DebugMode = false;
  ExtDisabled = false;
  g_IO_Record = false;
  g_IO_Playback = false;
  g_fVMUse = true;
  g_fNoAudio = false;
  g_fInAWindow = false;
}
