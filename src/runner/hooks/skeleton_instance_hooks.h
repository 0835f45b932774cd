#pragma once
// Hands the skeleton instances the room speed, the data model, sprite speeds and the "other" events they
// raise (the skeleton floor reaches none of these itself).
// Also registers the renderer operations of skeleton drawing and starts the drawing state (y down).
void INITIALIZE_Skeleton_Instances();
// The renderer operations alone (skeleton/skeleton_draw.h); tests with a renderer call it.
void SkeletonDraw_RegisterRenderer();
