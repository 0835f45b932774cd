#include "platform/url_functions.h"

#include <strings.h>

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

// The only addresses handed to the desktop's opener: web pages and mail. Anything else (a file, another
// scheme that may start a program, a text the opener would read as an option) stays unopened.
bool IsOpenableAddress(char const* text) {
  return strncasecmp(text, "http://", 7) == 0 || strncasecmp(text, "https://", 8) == 0 ||
         strncasecmp(text, "mailto:", 7) == 0;
}

constexpr char const* kOnlyWebAddresses = "url_open only opens http, https and mailto addresses.";
}  // namespace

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
    // A saved or included file is found as before, but not handed to the opener: what the save area holds
    // may have been put there by anyone, and the opener may run it.
    bool const found = LoadSave::SaveFileExists(text) || LoadSave::BundleFileExists(text);
    Error_Show_Action(found ? kOnlyWebAddresses
                            : "Protocol missing from URL. Should start with http, https, mailto etc or reference a "
                              "saved or included file.",
                      false);
    return;
  }
  if (strncasecmp(text, "file:/", 6) == 0) {
    Error_Show_Action("file URI protocol not support.", false);
    return;
  }
  if (!IsOpenableAddress(text)) {
    Error_Show_Action(kOnlyWebAddresses, false);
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
