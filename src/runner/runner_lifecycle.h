#pragma once
// The runner's module set-up and tear-down routines whose modules (the game step and the final tear-down)
// come with later work; empty until then, so the orders of start-up and shut-down are fixed.
void INITIALIZE_Main();
void FINALIZE_Run_Main();
void FINALIZE_All();
