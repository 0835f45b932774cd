#pragma once
// The file areas of the targets that read files: one bundle and one save area in a temporary folder for the
// whole process (removed at its end). Each input starts from an empty save area holding only what the target
// writes into it.
#include <string>

// The process's file areas, made on first use; the save area is emptied.
class ScratchArea {
 public:
  static ScratchArea& Fresh();
  // Writes the bytes as a file of the save area (folders made); its full path.
  std::string WriteSave(const std::string& name, const std::string& bytes) const;
  // The same below the bundle folder (kept between inputs; write over it).
  std::string WriteBundle(const std::string& name, const std::string& bytes) const;
  const std::string& save() const;
  const std::string& bundle() const;

 private:
  ScratchArea();
};
