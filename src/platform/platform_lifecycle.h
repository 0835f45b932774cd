#pragma once
// Platform services: the routines start-up, the frame and shut-down call (set-up, registration, tear-down).
// The platform function layer's own routines come from its headers; the others are empty until their modules
// are built, so the orders of start-up and shut-down are fixed now.
#include "platform/metro_functions.h"
#include "platform/platform_functions.h"

void InitSteamFunctions();
void InitPushFunctions();
void Steam_Shutdown();
void INITIALIZE_PlatformSpecific();
void FINALIZE_PlatformSpecific();
// The step's asynchronous pass delivers these queues first: push notifications (none reach a desktop
// build) and queued native calls into scripts.
void Push_DispatchEvents();
void ProcessZSLCallbacks();
