#pragma once
// What the current OpenGL context is: its strings, its version numbers and its extensions. Every query needs
// a current context (main thread); GL_HasCurrentContext tells whether there is one.

// Whether the host has made its context current (it sets this when it opens and closes its window or its
// headless context).
bool GL_HasCurrentContext();
void GL_SetContextCurrent(bool current);

// GL_VERSION, GL_RENDERER, GL_VENDOR and GL_SHADING_LANGUAGE_VERSION of the current context; "" when the
// context does not answer.
const char* GL_VersionString();
const char* GL_RendererString();
const char* GL_VendorString();
const char* GL_GLSLVersionString();

// The context's version as 10 x major + minor (21 for 2.1, 45 for 4.5) and its GLSL version as
// 100 x major + minor (120 for 1.20, 450 for 4.50).
int GL_Version();
int GL_GLSLVersion();

// True when the context offers the extension with exactly this name.
bool GL_HasExtension(const char* name);
