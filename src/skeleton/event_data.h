#pragma once
// Events: the setup data of a named event and one keyed occurrence with its own copies of the values.

struct spEventData {
  char* name;
  int intValue;
  float floatValue;
  char* stringValue;
  char* audioPath;
  float volume;
  float balance;
};

struct spEvent {
  spEventData* data;
  float time;
  int intValue;
  float floatValue;
  char* stringValue;
  float volume;
  float balance;
};

spEventData* spEventData_create(const char* name);
void spEventData_dispose(spEventData* self);
spEvent* spEvent_create(spEventData* data, float time);
void spEvent_dispose(spEvent* self);
