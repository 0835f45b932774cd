#pragma once
// A subsystem's record: what one src/ folder hands the runner about itself. Each folder declares one record in
// its own folder (<folder>/<folder>_module.cpp); the runner lists them in one ordered table
// (runner/module_table.h) that start-up, shut-down, the chunk walk, the built-in registration, the resource
// lookups and the tests' shared reset walk. The record's types sit at the bottom floor so every folder can fill
// one without including anything above itself.
#include <cstdint>
#include <span>

// One family of built-in functions: the label start-up prints before it (null: registered right after the
// family before, with nothing printed) and the routine that adds its rows to the function table.
struct BuiltinFamily {
  char const* label;
  void (*registration)();
};

// One chunk of the data file the folder reads: its four-letter tag and its reader (the chunk's body, its size,
// the whole image). A reader that returns false fails the load.
using ChunkReader = bool (*)(uint8_t* body, int64_t size, uint8_t* image);
struct ChunkReaderRow {
  char tag[5];
  ChunkReader read;
};

// One kind of resource the folder keeps a table of. Every routine may be null where the kind has no such
// thing: `find` (a constant names it: the index of the resource of that name, or -1), `number` with `nameOf`
// (the object model's resource object names each index; `exists` null: nameOf answers null for an empty
// slot itself), `countLabel` with `liveCount` (a line of debug_event("ResourceCounts")).
struct ResourceKind {
  char const* name;
  int (*number)();
  int (*find)(char const* name);
  char const* (*nameOf)(int index);
  bool (*exists)(int index);
  char const* countLabel;
  int (*liveCount)();
  // The slot of the object model's resource object this kind fills (code/js_startup.h's order), -1: none,
  // kAppendedFamily: after the fixed ones.
  int family;
};
inline constexpr int kAppendedFamily = 1000;

struct ModuleRecord {
  char const* name;
  // Start-up set-up (before any data file is read), shut-down, and the way back to the state a fresh process
  // has (the tests' shared reset). Null: nothing to do.
  void (*init)();
  void (*reset)();
  void (*quit)();
  std::span<BuiltinFamily const> families;
  std::span<ChunkReaderRow const> readers;
  std::span<ResourceKind const> kinds;
};

// A chunk that no folder reads during the walk (read by the pre-scan, or carried by the file unused).
inline bool ReadNoChunk(uint8_t*, int64_t, uint8_t*) { return true; }
// A chunk reader from a loader that takes the image read-only.
template <bool (*Reader)(uint8_t const*, int64_t, uint8_t const*)>
bool ReadChunk(uint8_t* body, int64_t size, uint8_t* image) {
  return Reader(body, size, image);
}
// A chunk reader from a loader that patches the image in place.
template <bool (*Reader)(uint8_t const*, int64_t, uint8_t*)>
bool ReadChunkPatching(uint8_t* body, int64_t size, uint8_t* image) {
  return Reader(body, size, image);
}
