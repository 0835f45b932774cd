#pragma once
// Opening web and mail addresses in the desktop's browser or mailer, and the page's domain. Only http, https
// and mailto addresses reach the opener; a saved or included file name and any other scheme are reported
// ("url_open only opens http, https and mailto addresses.") and open nothing.
#include "code/function_table.h"

MX_BUILTIN(F_Wexo_OpenURL);       // (url) -> 0
MX_BUILTIN(F_Wexo_OpenURL_ext);   // (url, target) -> 0; the target is ignored
MX_BUILTIN(F_Wexo_OpenURL_full);  // (url, target, options) -> 0; the others are ignored
MX_BUILTIN(F_Wexo_GetDomain);     // -> "localhost"

// URLs: Wexo_OpenURL ... url_get_domain.
void Wexo_RegisterURLFunctions();
