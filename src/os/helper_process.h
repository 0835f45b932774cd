#pragma once
// Helper programs (the message box, the file chooser, the URL opener): where they are looked up and how
// they are started. A helper is looked up only in PATH's absolute folders, so a program planted in the
// current folder is never run, and starts with none of the game's state beyond descriptors 0-2: every other
// descriptor closed, every signal at its default action and none blocked.
#include <sys/types.h>

#include <string>
#include <vector>

// PATH's absolute folders, in order, joined by ':' ("" when it has none or is unset).
std::string AbsolutePathFolders();

// The full path of a regular executable file named `name` in an absolute folder of PATH, or "".
std::string FindOnPath(const char* name);

// Starts `program` (a full path) with `args` (args[0] is the name it sees). Its standard output is `output`
// when that is 0 or more, else the game's. The child's process id, or -1 when it could not be started.
pid_t SpawnHelper(const std::string& program, const std::vector<std::string>& args, int output = -1);

// While it lives, PATH holds only its absolute folders, for code that runs helpers by name through PATH
// itself; the destructor puts it back. `Searchable()` is false when PATH was set but had no absolute folder:
// a lookup through it would search the current folder, so nothing should be run that way.
class AbsolutePathOnly {
 public:
  AbsolutePathOnly();
  ~AbsolutePathOnly();
  AbsolutePathOnly(const AbsolutePathOnly&) = delete;
  AbsolutePathOnly& operator=(const AbsolutePathOnly&) = delete;
  bool Searchable() const { return searchable_; }

 private:
  std::string saved_;
  bool changed_ = false;
  bool searchable_ = true;
};

// Opens /dev/null on whichever of descriptors 0-2 is closed, so that no file or pipe opened later takes the
// place of standard input, output or error. Called first thing at start-up.
void EnsureStandardDescriptors();
