/*
 * Performs an event on each active instance of the current room, stopping as soon as New_Room
 * leaves -1.
 */
#include "room/room.h"
#include "runner/event_perform.h"
#include "runner/instance.h"
#include "runner/run_state.h"

void Perform_Event_All(int type, int number) {
  if (New_Room != -1 || Run_Room == nullptr) return;
  for (CInstance* inst = Run_Room->m_Active.m_pFirst; inst != nullptr;) {
    CInstance* next = inst->m_pNext;
    if (inst->IsActive()) Perform_Event(inst, inst, type, number);
    // A handler that sets New_Room ends the walk, so the instances after it do not get the event.
    if (New_Room != -1) return;
    inst = next;
  }
}
