#pragma once
// Spatial queries: which instances lie at a point, in a shape or in the way of an instance. Each has a scan
// path over instance lists and, for the rectangle, line, place and empty queries, a tree path over the
// collision tree in tree mode. The object argument: -3 every instance of the room, above 99999 one instance
// id, else an object type with its descendants. With a list, every hit is appended (as a pointer value) and
// the result is null; without, the first hit is the result. Without a current room every query gives its
// neutral result (null, not meeting, free, empty, 0).
class CDS_List;
class CInstance;
class CObjectTW;

// 2: scan; 1: tree (the instances the query needs are in the tree); -1: nothing to find. Stores the object
// type it looked up (null when missing).
int ShouldUseFastCollision(int obj, CObjectTW** type);

CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int obj, bool prec, bool notme, CDS_List* list);
CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int obj, bool prec,
                                      bool notme, CDS_List* list);
CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int obj, bool prec,
                                    bool notme, CDS_List* list);
CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int obj, bool prec,
                                 bool notme, CDS_List* list);
// Always precise, no not-me.
CInstance* Command_InstancePosition(float x, float y, int obj, CDS_List* list);
bool Command_ObjectAt(float x, float y, int obj);
// Instances of obj that the caller would meet at (x, y); the caller goes there and back.
CInstance* Command_InstancePlace(CInstance* self, float x, float y, int obj, CDS_List* list);
bool Command_IsMeeting(CInstance* self, int obj, float x, float y);
// No solid instance in the way of the caller at (x, y).
bool Command_IsFree(CInstance* self, float x, float y);
// No instance of obj in the way of the caller at (x, y).
bool Command_IsEmpty(CInstance* self, float x, float y, int obj);
// Live, active instances of obj, counting those changed into it or being activated in this step.
int Command_InstanceNumber(int obj);
// The instance at the smallest / largest squared distance from the point; equal distances keep the earlier
// one; an id argument gives null.
CInstance* Command_InstanceNearest(float x, float y, int obj);
CInstance* Command_InstanceFurthest(float x, float y, int obj);
