#pragma once
// Platform services: the routines start-up, the frame and shut-down call (set-up, registration, tear-down).
// The platform function layer's own routines come from its headers; the others are empty until their modules
// are built, so the orders of start-up and shut-down are fixed now.
// InitPushFunctions (platform/push_notifications.cpp): "InitPushFunctions..." on the start-up console, then
// the six push built-ins; registered right before the platform layer's own.
#include "platform/metro_functions.h"
#include "platform/platform_functions.h"

// The store layer (platform/steam_lifecycle.h, platform/steam_functions.h): start-up with the registration of
// its built-ins, its callbacks once per step (the library's RunCallbacks), and shutdown.
void InitSteamFunctions();
void InitPushFunctions();
void Steam_Shutdown();
void Steam_Process();
void INITIALIZE_PlatformSpecific();
void FINALIZE_PlatformSpecific();
// The step's asynchronous pass delivers these queues first: push notifications (none reach a desktop
// build, so queued events stay queued) and queued native calls into scripts (platform/script_callbacks.h:
// every queued call runs, with the callback lock held, until the queue is empty; a failing script's error is
// shown and the calls after it still run).
void Push_DispatchEvents();
void ProcessZSLCallbacks();
