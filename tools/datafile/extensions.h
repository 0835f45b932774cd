#pragma once
// Writer of the extensions chunk "EXTN": a table of packages (absent ones give offset 0), each with its
// include files (absent: offset 0), each with its functions (absent: offset 0). An empty text is written as
// offset 0 (no text).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafile/writer.h"

namespace datafile {

struct ExtensionFunctionDesc {
  std::string name;
  int32_t id = 0;
  int32_t kind = 0;        // 12: dll_cdecl, else dll_stdcall
  int32_t resultKind = 2;  // 1 text, else number
  std::string externalName;
  std::vector<int32_t> argKinds;  // the argument count is their number; 1 text, else number
};

struct ExtensionFileDesc {
  std::string fileName;
  std::string finalFunction;
  std::string initFunction;
  int32_t kind = 0;
  std::vector<std::optional<ExtensionFunctionDesc>> functions;
};

struct ExtensionPackageDesc {
  std::string folder;
  std::string name{};
  std::string className{};
  std::vector<std::optional<ExtensionFileDesc>> includes{};
};

Handle WriteExtensions(Writer& w, const std::vector<std::optional<ExtensionPackageDesc>>& packages);

}  // namespace datafile
