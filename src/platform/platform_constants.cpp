#include "platform/platform_constants.h"

void InitWexoFunctionConstants() {}
