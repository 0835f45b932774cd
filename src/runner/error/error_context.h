#pragma once
// What an error report names and does, handed to the error reporting of core (core/error_report.h): the
// running event and object, time line, room creation code or shader; the script position and call chain;
// leaving full screen, the error window, forgetting the held input, stopping the game and ending a game
// launched by another game.

// Fills g_ErrorReportHooks. Start-up runs it before anything can report an error.
void INITIALIZE_ErrorReport_Hooks();
