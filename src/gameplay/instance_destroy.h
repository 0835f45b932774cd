#pragma once
// Destroying the instances a target denotes (self, other, all, an object with its descendants, or one
// instance id); instance_destroy and the layers (which destroy the instances of a removed layer) share it.
class CInstance;

// Every live target (neither marked for removal nor deactivated) is destroyed: with `performEvent` through
// Command_Destroy (Destroy, then Clean Up, once), without it only its Clean Up event runs; either way it is
// marked for removal and counted in CInstance::ms_markedCount. The destroy-performed flag guards a second
// time. The instances leave the room at the end of the step.
void DoInstanceDestroy(CInstance* self, CInstance* other, int target, bool performEvent);
