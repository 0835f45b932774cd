#include "scratch_area.h"

#include <filesystem>
#include <memory>

#include "support/file_areas.h"

namespace {

std::unique_ptr<FileAreas>& Areas() {
  static std::unique_ptr<FileAreas> areas;
  return areas;
}

}  // namespace

ScratchArea::ScratchArea() = default;

ScratchArea& ScratchArea::Fresh() {
  static ScratchArea area;
  if (!Areas()) {
    // The areas move the process directory to "/"; the fuzzer's corpus folders may be relative to it.
    const std::string directory = std::filesystem::current_path().string();
    Areas() = std::make_unique<FileAreas>();
    FileAreas::ChangeDirectory(directory);
  }
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Areas()->save(), error)) {
    // A file an input left without write permission on itself is still removed (the folder is ours).
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(entry.path(), error);
  }
  return area;
}

std::string ScratchArea::WriteSave(const std::string& name, const std::string& bytes) const {
  FileAreas::Write(Areas()->save() + name, bytes);
  return Areas()->save() + name;
}

std::string ScratchArea::WriteBundle(const std::string& name, const std::string& bytes) const {
  FileAreas::Write(Areas()->bundle() + name, bytes);
  return Areas()->bundle() + name;
}

const std::string& ScratchArea::save() const { return Areas()->save(); }
const std::string& ScratchArea::bundle() const { return Areas()->bundle(); }
