#pragma once
// Opening web addresses and game files in the desktop's browser or viewer, and the page's domain.
#include <string>

#include "code/function_table.h"

MX_BUILTIN(F_Wexo_OpenURL);       // (url) -> 0
MX_BUILTIN(F_Wexo_OpenURL_ext);   // (url, target) -> 0; the target is ignored
MX_BUILTIN(F_Wexo_OpenURL_full);  // (url, target, options) -> 0; the others are ignored
MX_BUILTIN(F_Wexo_GetDomain);     // -> "localhost"

// The file URL of an absolute path: "file://" followed by the path with every byte other than letters,
// digits and "/-._~" written as %XX.
std::string FileURL(char const* path);

// URLs: Wexo_OpenURL ... url_get_domain.
void Wexo_RegisterURLFunctions();
