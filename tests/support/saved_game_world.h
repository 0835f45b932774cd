#pragma once
// A small fixed game for the saved-game tests and the saved-state fuzz target: two object types, a running
// room and a persistent room held in the room list, instances with and without path records and with
// instance variables, one global, the default camera and the virtual-key table. Everything it makes (and
// whatever a load put in its place) is freed when it dies.
#include <cstdint>
#include <string>

class CInstance;
class CObjectTW;
class CRoom;
class IBuffer;

class SavedGameWorld {
 public:
  // The fixed game; with a seed, its values are drawn from a generator seeded with it instead.
  SavedGameWorld();
  explicit SavedGameWorld(uint32_t seed);
  ~SavedGameWorld();
  SavedGameWorld(const SavedGameWorld&) = delete;
  SavedGameWorld& operator=(const SavedGameWorld&) = delete;

  // The state written through a grow buffer of alignment 1 (as the file variant writes it).
  static std::string Save();
  // A buffer handle holding the bytes, position 0 (freed with FreeIBuffer or by a load).
  static int BufferOf(const std::string& bytes);
  // Queues the bytes in a buffer of the game's and carries the load out at once: the load's result.
  static bool Load(const std::string& bytes);

  CObjectTW* ship = nullptr;
  CObjectTW* rock = nullptr;  // persistent
  CRoom* running = nullptr;   // room 0, the current room
  CRoom* kept = nullptr;      // room 1, persistent and alive

 private:
  void Build(uint32_t seed, bool random);
};
