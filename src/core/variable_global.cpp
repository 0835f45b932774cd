#include "core/variable_global.h"

QJObjectBase* g_pGlobal = nullptr;
QJObjectBase* g_pScopeHead = nullptr;
