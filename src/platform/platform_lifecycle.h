#pragma once
// Platform services: the routines start-up, the frame and shut-down call (set-up, registration, tear-down).
// Empty until the module is built, so the orders of start-up and shut-down are fixed now.

void InitSteamFunctions();
void InitPushFunctions();
void Steam_Shutdown();
void INITIALIZE_PlatformSpecific();
void FINALIZE_PlatformSpecific();
