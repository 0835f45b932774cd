/*
 * Both start-up hooks have empty bodies, so calling them has no effect.
 */
#include "script/js_runtime.h"

void INITIALIZE_JavaScript() {}
void JS_ResourceSetup() {}
