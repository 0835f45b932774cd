#pragma once
// A fresh directory under the system temporary folder, removed with its contents when the object dies.
#include <string>

class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Writes a file under the directory with these bytes.
  void WriteFile(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// The whole content of a file ("" when it cannot be read).
std::string ReadFileBytes(const std::string& path);
