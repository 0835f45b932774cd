/*
 * Wraps glGetString and epoxy queries about the current GL context, and keeps the flag the host
 * sets for whether a context is current.
 */
#include "gfx/gl_info.h"

#include "gfx/gl.h"

namespace {
bool s_contextCurrent = false;

const char* String(GLenum name) {
  const GLubyte* text = glGetString(name);
  // glGetString answers null on error, such as when no context is current, so null becomes an
  // empty string.
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}
}  // namespace

bool GL_HasCurrentContext() { return s_contextCurrent; }
void GL_SetContextCurrent(bool current) { s_contextCurrent = current; }

const char* GL_VersionString() { return String(GL_VERSION); }
const char* GL_RendererString() { return String(GL_RENDERER); }
const char* GL_VendorString() { return String(GL_VENDOR); }
const char* GL_GLSLVersionString() { return String(GL_SHADING_LANGUAGE_VERSION); }

int GL_Version() { return epoxy_gl_version(); }
int GL_GLSLVersion() { return epoxy_glsl_version(); }

bool GL_HasExtension(const char* name) { return name != nullptr && epoxy_has_gl_extension(name); }
