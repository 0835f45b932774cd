#pragma once
// What the renderer knows about the OpenGL context it draws with.
#include <cstdint>

// 1 when the programmable (shader) pipeline is in use: always on this back end, whose only path it is.
extern int32_t g_UsingGL2;

// GL buffer objects for vertex buffers (only embedded-GL version strings could change this).
extern bool g_SupportVBOs;
// Largest texture side (2048 until the device reports its own).
extern int32_t MAX_TEXTURE_SIZE;
// Textures whose sides are not powers of two.
extern bool g_SupportNPOT;
// Depth and stencil storage of render targets: 24-bit depth, packed 24-bit depth with 8-bit stencil, the
// combined depth-stencil attachment point, and a separate 8-bit stencil buffer.
extern bool g_Support24bitDepth;
extern bool g_SupportPackedDepthStencil;
extern bool g_SupportDepthStencilAttachment;
extern bool g_SupportSeparate8bitStencil;
// Mip LOD range and bias parameters (never sent on this back end).
extern bool g_SupportMinMaxLOD;
extern bool g_SupportLODBias;
// Anisotropic filtering and its device maximum (1 until probed).
extern bool g_SupportAniso;
extern int32_t g_MaxAniso;

// Reads (from GetOpenGLInfo) the current context's depth and stencil capabilities into the flags above,
// printing a line on the debug console for each one found. Recognises the embedded-GL extension names and
// desktop GL: version 3.0 or later, GL_ARB_framebuffer_object or GL_EXT_packed_depth_stencil give packed
// depth-stencil (the combined attachment point with 3.0 or the ARB extension).
void ProbeDepthStencilSupport();
