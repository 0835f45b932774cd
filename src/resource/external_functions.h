#pragma once
// The external_* built-ins that bind and call functions of native libraries (registered by the
// miscellaneous family outside the Steam-workshop mode). Until native extensions are loaded a call binds
// nothing and leaves the result undefined.
#include "code/function_table.h"

MX_BUILTIN(F_ExternalDefine);
MX_BUILTIN(F_ExternalCall);
MX_BUILTIN(F_ExternalFree);
MX_BUILTIN(F_ExternalDefine0);
MX_BUILTIN(F_ExternalDefine1);
MX_BUILTIN(F_ExternalDefine2);
MX_BUILTIN(F_ExternalDefine3);
MX_BUILTIN(F_ExternalDefine4);
MX_BUILTIN(F_ExternalDefine5);
MX_BUILTIN(F_ExternalDefine6);
MX_BUILTIN(F_ExternalDefine7);
MX_BUILTIN(F_ExternalDefine8);
MX_BUILTIN(F_ExternalCall0);
MX_BUILTIN(F_ExternalCall1);
MX_BUILTIN(F_ExternalCall2);
MX_BUILTIN(F_ExternalCall3);
MX_BUILTIN(F_ExternalCall4);
MX_BUILTIN(F_ExternalCall5);
MX_BUILTIN(F_ExternalCall6);
MX_BUILTIN(F_ExternalCall7);
MX_BUILTIN(F_ExternalCall8);
