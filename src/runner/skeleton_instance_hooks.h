#pragma once
// Hands the skeleton instances the room speed, the data model, sprite speeds and the "other" events they
// raise (the skeleton floor reaches none of these itself).
void INITIALIZE_Skeleton_Instances();
