#include "gfx/gfx_lifecycle.h"

#include "draw/window_views.h"
#include "gfx/application_surface.h"
#include "gfx/surface_buffer_provider.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_format_functions.h"

// No window view is defined and the game draws through the application surface.
void INITIALIZE_Graphics_Window() {
  GR_Window_Views_Clear();
  g_bUsingAppSurface = true;
  g_AppSurfaceEnabled = true;
  InstallSurfaceBufferProvider();
}

void FINALIZE_VertexFormats() { FinalizeVertexFormatState(); }
void FINALIZE_Graphics_Texture() { GR_Texture_End(); }

uint32_t Draw_Color = 0xFF000000;
