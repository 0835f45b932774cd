#pragma once
// The start-up choices the command line sets (each switch's global; the owners of the modules they steer read
// them). ProcessCommandLine puts them back to these values before it parses.
#include <cstdint>
#include <string>

extern bool DebugMode;                 // "-debug"
extern int32_t g_DebugMode;            // SetDebugMode
extern bool ExtDisabled;               // "-ext"
extern bool g_IO_Record;               // "-record"
extern bool g_IO_Playback;             // "-playback"
extern std::string g_pIO_RecordFileName;
extern bool g_fVMUse;                  // the interpreter's newer executor; "-oldexec" clears it
extern bool g_fVMTrace;                // "-trace"
extern bool g_fNoAudio;                // "-noaudio"
extern bool g_fInAWindow;              // "-inawindow"
extern bool g_fHeadless;               // "-headless", with the three below
extern bool g_fExitAfterFirstRoomCreationCode;
extern bool g_fDisableWindow;
extern std::string g_pExitGame_CMD;    // "-exit"
extern std::string g_pExitDir_CMD;     // "-dir"
extern std::string g_pQJDebugPath;     // "-qjdebugpath"
extern std::string g_pPlayerLaunchArg; // "twplayer:..."
extern std::string g_ProfileDumpFileName;  // "-profiledump"
extern int32_t g_ProfileDumpInterval;
extern bool g_SoftwareVertexProcessing;    // "-software"
extern bool g_bManualClear;                // "-intel"
extern bool g_IntelHWMode;
extern bool g_DebugNetworkOutput;          // "-networkdebug"
extern bool g_bVanillaGFX;                 // "-vanillaGFX"
extern bool g_OverrideVBmethod;            // "-multivb", "-novb"
extern bool g_UseSingleDynamicVB;
extern bool g_UseDrawPrimitiveUP;
extern bool g_CompressTextures;            // "-compresstextures"
extern bool g_ManualVSync;                 // "-manualvsync"
extern bool g_NoDirectInput;               // "-nodirectinput"

// The flags ProcessCommandLine resets, at those values.
void StartupFlags_Reset();
