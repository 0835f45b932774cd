#pragma once
// The per-step event passes of the game step: alarms, the begin, normal and end step, time lines, and the
// other events that depend on where an instance lies (outside the room, on its boundary, outside or on the
// boundary of a visible view). The alarm, step and other passes visit only the objects listed for their
// event; every pass passes over instances created during it, marked for removal or deactivated.

// Counts every alarm down by one for the instances whose object has that alarm's event and raises the
// alarm event where it reaches 0 (an alarm at 0 becomes -1 without firing).
void HandleAlarm();
// Step event `number` (0 step, 1 begin step, 2 end step) for the instances whose object has it.
void HandleStep(int number);
// Outside-room (fires once per exit), boundary, outside-view and boundary-view events (every step the
// condition holds).
void HandleOther();
// Advances every running time line of the room's active instances and runs the moments it passes.
void HandleTimeLine();
