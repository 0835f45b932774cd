#pragma once
// The debugger's tag list: texts the game hands to the remote debugger ({type, text}), kept until the
// debugger collects them.
#include <cstdint>

// Most tags held; further tags are dropped (and a one-time warning flag set).
constexpr int DEBUG_TAG_LIMIT = 4096;
// Longest tag text, in bytes, before its terminator.
constexpr int DEBUG_TAG_TEXT_MAX = 511;

struct DebugTag {
  int32_t type;
  char* text;  // memory-manager copy
};

// Formats the text (cut to 511 characters) and appends {type, text}; dropped silently when the list is full.
void Debug_AddTag(int type, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The tags held, oldest first.
int Debug_GetTagCount();
const DebugTag* Debug_GetTag(int index);
// Set once a tag was dropped because the list was full.
extern bool g_bDebugTagsOverflowWarned;
// Frees every tag and the list.
void Debug_ClearTags();
