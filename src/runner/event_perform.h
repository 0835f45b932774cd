#pragma once
// Performing events on instances.
class CInstance;

// Runs event (type, number) of self's object for self and other.
void Perform_Event(CInstance* self, CInstance* other, int type, int number);
// Performs the event for every active instance of the current room in list order (each instance's next
// link is read before its event runs); nothing while a room change is pending or without a room.
void Perform_Event_All(int type, int number);
