/*
 * Makes a unique directory with mkdtemp, writes files into it as raw bytes, and removes the whole
 * tree when the object dies.
 */
#include "support/temp_directory.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

TempDirectory::TempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mx_test_XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so it needs a writable, NUL-terminated copy of the
  // pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

TempDirectory::~TempDirectory() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDirectory::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(*this / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
