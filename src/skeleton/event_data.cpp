/*
 * Creates and disposes event setup data and single event occurrences. Disposing an occurrence
 * frees only its own string value and itself, never the data it points to.
 */
#include "skeleton/event_data.h"

#include "skeleton/extension.h"

spEventData* spEventData_create(const char* name) {
  spEventData* self = SP_NEW(spEventData);
  self->name = _spStrDup(name);
  return self;
}

void spEventData_dispose(spEventData* self) {
  SP_FREE(self->name);
  SP_FREE(self->stringValue);
  SP_FREE(self->audioPath);
  SP_FREE(self);
}

spEvent* spEvent_create(spEventData* data, float time) {
  spEvent* self = SP_NEW(spEvent);
  self->data = data;
  self->time = time;
  return self;
}

void spEvent_dispose(spEvent* self) {
  SP_FREE(self->stringValue);
  SP_FREE(self);
}
