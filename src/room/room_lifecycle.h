#pragma once
// Rooms and layers: the routines start-up, the frame and shut-down call (set-up, registration, tear-down).
// Empty until the module is built, so the orders of start-up and shut-down are fixed now.

void FINALIZE_Room_Main();
