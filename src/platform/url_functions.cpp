#include "platform/url_functions.h"

#include <strings.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "data/load_save.h"
#include "platform/open_url.h"
#include "platform/registration.h"

namespace {
// A text without a scheme: no ":" at all, or its first ":" after a drive letter.
bool NamesGameFile(char const* text) {
  char const* colon = std::strchr(text, ':');
  return colon == nullptr || colon - text == 1;
}

// The absolute path of an existing file (the path itself when it cannot be resolved).
std::string Absolute(std::string const& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}
}  // namespace

std::string FileURL(char const* path) {
  static char const kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char const* p = reinterpret_cast<unsigned char const*>(path); *p != 0; ++p) {
    unsigned char const c = *p;
    bool const plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::strchr("/-._~", c) != nullptr;
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

MX_BUILTIN(F_Wexo_OpenURL) {
  Result_SetReal(result, 0.0);
  if (argc != 1) {
    Error_Show_Action("Illegal argument count", false);
    return;
  }
  if (KindOf(&args[0]) != VALUE_STRING) {
    Error_Show_Action("Illegal argument type", false);
    return;
  }
  char const* text = QJGetString(args, 0);
  if (NamesGameFile(text)) {
    std::string path;
    if (LoadSave::SaveFileExists(text)) {
      path = LoadSave::_GetSaveFileName(text);
    } else if (LoadSave::BundleFileExists(text)) {
      path = LoadSave::_GetBundleFileName(text);
    } else {
      Error_Show_Action(
          "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or "
          "included "
          "file.",
          false);
      return;
    }
    if (!path.empty()) {
      Result_SetReal(result, g_pOpenURL(FileURL(Absolute(path).c_str()).c_str()));
      return;
    }
  }
  if (strncasecmp(text, "file:/", 6) == 0) {
    Error_Show_Action("file URI protocol not support.", false);
    return;
  }
  Result_SetReal(result, g_pOpenURL(text));
}

MX_BUILTIN(F_Wexo_OpenURL_ext) { F_Wexo_OpenURL(result, self, other, argc > 1 ? 1 : argc, args); }
MX_BUILTIN(F_Wexo_OpenURL_full) { F_Wexo_OpenURL(result, self, other, argc > 1 ? 1 : argc, args); }

MX_BUILTIN(F_Wexo_GetDomain) { QJCreateString(&result, "localhost"); }

namespace {
BuiltinRegistration const kURLFunctions[] = {
    {"Wexo_OpenURL", F_Wexo_OpenURL, 1, false},           {"url_open", F_Wexo_OpenURL, 1, false},
    {"Wexo_OpenURL_ext", F_Wexo_OpenURL_ext, 2, false},   {"url_open_ext", F_Wexo_OpenURL_ext, 2, false},
    {"Wexo_OpenURL_full", F_Wexo_OpenURL_full, 3, false}, {"url_open_full", F_Wexo_OpenURL_full, 3, false},
    {"url_get_domain", F_Wexo_GetDomain, 1, false},
};
}  // namespace

void Wexo_RegisterURLFunctions() { Wexo_AddRows(kURLFunctions); }
