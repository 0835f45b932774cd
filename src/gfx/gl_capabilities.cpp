/*
 * Holds the renderer's capability flags with their start values, and fills the depth and stencil
 * flags from the current context's version and extensions.
 */
#include "gfx/gl_capabilities.h"

#include "core/console.h"
#include "gfx/gl_info.h"

int32_t g_UsingGL2 = 1;
bool g_SupportVBOs = true;
int32_t MAX_TEXTURE_SIZE = 2048;
bool g_SupportNPOT = true;
bool g_Support24bitDepth = false;
bool g_SupportPackedDepthStencil = false;
bool g_SupportDepthStencilAttachment = false;
bool g_SupportSeparate8bitStencil = false;
bool g_SupportMinMaxLOD = false;
bool g_SupportLODBias = false;
bool g_SupportAniso = false;
int32_t g_MaxAniso = 1;

void ProbeDepthStencilSupport() {
  // GL_Version scales versions as 10 x major + minor, so 30 means 3.0. Each call overwrites all
  // four flags, so probing another context replaces the earlier results.
  const bool desktopCore = GL_Version() >= 30;
  const bool arbFbo = GL_HasExtension("GL_ARB_framebuffer_object");
  const bool packedDesktop = desktopCore || arbFbo || GL_HasExtension("GL_EXT_packed_depth_stencil");
  g_Support24bitDepth = GL_HasExtension("GL_OES_depth24") || packedDesktop;
  g_SupportPackedDepthStencil = GL_HasExtension("GL_OES_packed_depth_stencil") || packedDesktop;
  g_SupportDepthStencilAttachment = desktopCore || arbFbo;
  g_SupportSeparate8bitStencil = GL_HasExtension("GL_OES_stencil8");
  // Only found capabilities print a line; the combined attachment point never prints.
  if (g_Support24bitDepth) dbg_csol->Output("OpenGL: 24bit depth supported\n");
  if (g_SupportPackedDepthStencil) dbg_csol->Output("OpenGL: packed 24bit depth/8bit stencil supported\n");
  if (g_SupportSeparate8bitStencil) dbg_csol->Output("OpenGL: seperate 8bit stencil supported\n");
}
