#pragma once
// Movement commands of instances: snapping to a grid, wrapping around the room, heading for a point, moving
// to contact or out of contact, and bouncing. "all" tests against every instance, otherwise against solid
// instances only.
class CInstance;

void Command_Snap(CInstance* self, float hsnap, float vsnap);
void Command_Wrap(CInstance* self, bool horizontal, bool vertical);
void Command_MoveTowards(CInstance* self, float x, float y, float speed);
void Command_MoveContact(CInstance* self, float direction, float maxDistance, bool all);
void Command_MoveOutside(CInstance* self, float direction, float maxDistance, bool all);
void Command_Bounce(CInstance* self, bool advanced, bool all);
// Whether the caller would be free at (x, y): Command_IsEmpty(self, x, y, -3) with all, else Command_IsFree.
bool Contact_TestFree(CInstance* self, float x, float y, bool all);
bool Bounce_Test(CInstance* self, float x, float y, bool all);
