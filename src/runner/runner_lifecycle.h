#pragma once
// The runner's module set-up and tear-down routines whose modules (the game step, object lists and classes,
// event actions) come with later work; empty until then, so the orders of start-up and shut-down are fixed.
void INITIALIZE_Main();
void FINALIZE_Run_Main();
void FINALIZE_Object_Lists();
void FINALIZE_Object_Class();
void FINALIZE_Event_Action();
void FINALIZE_All();
