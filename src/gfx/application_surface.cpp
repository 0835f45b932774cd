/*
 * Defines the application-surface switches with their starting values: autodraw, enabled and in
 * use on, and no pending size.
 */
#include "gfx/application_surface.h"

bool g_Application_Surface_Autodraw = true;
bool g_AppSurfaceEnabled = true;
int32_t g_OldApplicationWidth = 0;
int32_t g_OldApplicationHeight = 0;
bool g_bUsingAppSurface = true;
bool g_creatingApplicationSurface = false;
bool g_NewApplicationSize = false;
int32_t g_NewApplicationWidth = -1;
int32_t g_NewApplicationHeight = -1;
bool g_KeepAspectRatio = false;
