#include "gfx/application_surface.h"

bool g_Application_Surface_Autodraw = true;
bool g_AppSurfaceEnabled = true;
int32_t g_OldApplicationWidth = 0;
int32_t g_OldApplicationHeight = 0;
