#pragma once
// Destroying instances by id for the runner's own callers (the layers destroy the instances of a removed
// layer this way).
class CInstance;

// The instance with id `id`, unless it is marked for removal or deactivated, is destroyed: with
// `performEvent` its Destroy event and then its Clean Up event run, without it only Clean Up; either way it
// is marked for removal once (the destroy-performed flag guards a second time). Nothing for an unknown id.
void DoInstanceDestroy(CInstance* self, CInstance* other, int id, bool performEvent);
