/*
 * Loads pictures into GL textures and draws a texture across the whole view, either stretched or
 * letterboxed. Encoded bytes are told apart by their leading signature, decoded by the matching
 * reader into 4-byte pixels and uploaded through the pixel overload of loadTextureData;
 * loadTextureFile falls back to the bundle's resources folder by file name. The letterboxed draw
 * takes the shader path, through a splash program built on first use, when g_UsingGL2 is 1, and
 * the fixed-function quad when it is 0. forgetPrograms clears the cached program so the next draw
 * builds it again. GLUploadPVRTTexture decompresses a PVR payload into whatever texture is bound
 * at the time of the call.
 */
#include "host/gl_utility.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "core/memory_manager.h"
#include "gfx/gl.h"
#include "gfx/gl_capabilities.h"
#include "gfx/image_gif.h"
#include "gfx/image_jpeg.h"
#include "gfx/image_png_read.h"
#include "gfx/image_pvrtc.h"
#include "gfx/shader_program.h"
#include "gfx/texture_binding.h"
#include "gfx/texture_payload.h"
#include "host/bundle.h"

namespace {

constexpr const char* kSplashVertexShader =
    "#version 120\n"
    "attribute vec2 i_vPosition;\n"
    "attribute vec2 i_vTexcoord;\n"
    "varying vec2 v_vTexcoord;\n"
    "void main() {\n"
    "  gl_Position = vec4(i_vPosition, 0.0, 1.0);\n"
    "  v_vTexcoord = i_vTexcoord;\n"
    "}\n";
constexpr const char* kSplashFragmentShader =
    "#version 120\n"
    "uniform sampler2D s_TexSampler;\n"
    "varying vec2 v_vTexcoord;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D(s_TexSampler, v_vTexcoord);\n"
    "}\n";

// The cached splash program. tried stops a failed build from being attempted on every draw; a
// location stays -1 when the linker reports that attribute or uniform as inactive.
struct SplashProgram {
  bool tried = false;
  GLuint program = 0;
  GLint position = -1, texcoord = -1, sampler = -1;
};
SplashProgram s_splash;

// Returns the shader name from LoadShader, or 0 on failure; any compile log is freed unread.
GLuint Compile(GLenum kind, const char* source) {
  char* log = nullptr;
  const GLuint shader = LoadShader(kind, source, &log);
  if (log != nullptr) MemoryManager::Free(log);
  return shader;
}

// Builds the program on first use; false when it cannot be built (nothing is drawn then).
bool EnsureSplashProgram() {
  // tried is set before building, so a program that fails to link is not attempted again until
  // forgetPrograms.
  if (s_splash.tried) return s_splash.program != 0;
  s_splash.tried = true;
  const GLuint vertex = Compile(GL_VERTEX_SHADER, kSplashVertexShader);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kSplashFragmentShader);
  GLuint program = glCreateProgram();
  // A shader that failed to compile is left out, and the link status decides whether the program
  // is usable.
  if (vertex != 0) glAttachShader(program, vertex);
  if (fragment != 0) glAttachShader(program, fragment);
  glLinkProgram(program);
  // The shaders can be flagged for deletion right after linking; the linked program keeps what it
  // needs.
  if (vertex != 0) glDeleteShader(vertex);
  if (fragment != 0) glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    // The log is read and dropped: the splash is decoration, its absence is not an error to report.
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(length > 0 ? static_cast<size_t>(length) : 1);
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    glDeleteProgram(program);
    return false;
  }
  s_splash.program = program;
  s_splash.position = glGetAttribLocation(program, "i_vPosition");
  s_splash.texcoord = glGetAttribLocation(program, "i_vTexcoord");
  s_splash.sampler = glGetUniformLocation(program, "s_TexSampler");
  return true;
}

void BindForDrawing(const _tTexture& tex) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex.tid);
  SetLastTextureDirty(0);
}

// Requires a texture name, a non-zero texture size (the aspect ratio divides by its height) and a
// non-empty view (the view ratio divides by height).
bool Drawable(const _tTexture& tex, int width, int height) {
  return tex.tid != 0 && tex.width > 0 && tex.height > 0 && width > 0 && height > 0;
}

// A quad in view pixels under an orthographic projection with the origin at the top left, texture rows from
// the top; the fixed-function state it changes is put back.
void DrawFixedQuad(const _tTexture& tex, int viewWidth, int viewHeight, float x0, float y0, float x1,
                   float y1) {
  // Unbinds any shader so the fixed-function state below takes effect; glPushAttrib covers the
  // enable flags, current colour and texture state that change here.
  BindShader(0);
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  BindForDrawing(tex);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glColor4f(1, 1, 1, 1);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // The bottom edge is viewHeight and the top is 0, so y grows downward and texture coordinate
  // (0,0), the first uploaded row, lands at the top-left corner.
  glOrtho(0, viewWidth, viewHeight, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(x0, y0);
  glTexCoord2f(1, 0);
  glVertex2f(x1, y0);
  glTexCoord2f(1, 1);
  glVertex2f(x1, y1);
  glTexCoord2f(0, 1);
  glVertex2f(x0, y1);
  glEnd();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
}

void DrawProgrammable(const _tTexture& tex, float a, float t) {
  if (!EnsureSplashProgram()) return;
  // a is the view's width/height and t is the texture's; the quad keeps t by shrinking one axis in
  // clip space. A 1600 x 900 view (a about 1.78) with a 4:3 texture (t about 1.33) gives x = 0.75,
  // leaving a band of one eighth of the width on each side.
  float x = 1, y = 1;
  if (t > a) y = a / t;  // bands above and below
  if (t < a) x = t / a;  // bands left and right
  // The strip order is top-left, top-right, bottom-left, bottom-right; texture row 0 sits at the
  // top, as in the fixed path.
  const float positions[8] = {-x, y, x, y, -x, -y, x, -y};
  const float texcoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};

  BindShader(s_splash.program);
  BindForDrawing(tex);
  glUniform1i(s_splash.sampler, 0);
  // Client-side arrays: the vertex buffer the renderer may have bound is put back afterwards.
  GLint arrayBuffer = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  const GLint attributes[2] = {s_splash.position, s_splash.texcoord};
  const float* data[2] = {positions, texcoords};
  for (int i = 0; i < 2; ++i) {
    // A location of -1 means the linker dropped that attribute; it is skipped here and again when
    // disabling.
    if (attributes[i] < 0) continue;
    glEnableVertexAttribArray(static_cast<GLuint>(attributes[i]));
    glVertexAttribPointer(static_cast<GLuint>(attributes[i]), 2, GL_FLOAT, GL_FALSE, 0, data[i]);
  }
  // Depth test and culling are switched off for the quad and turned back on only if they were on
  // before.
  GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  if (depthTest) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  for (GLint attribute : attributes)
    if (attribute >= 0) glDisableVertexAttribArray(static_cast<GLuint>(attribute));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
}

// Only a regular file counts; a directory at the path takes the resource fallback.
bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

namespace QJOpenGLUtility {

bool loadTextureData(const void* pixels, int width, int height, int bpp, _tTexture* tex) {
  if (tex == nullptr) return false;
  // bpp picks the source layout: 1 is luminance, 2 is luminance-alpha, 4 is RGBA and any other
  // value is RGB. The texture is stored as RGBA whatever the source.
  GLenum format = GL_RGB;
  switch (bpp) {
    case 1:
      format = GL_LUMINANCE;
      break;
    case 2:
      format = GL_LUMINANCE_ALPHA;
      break;
    case 4:
      format = GL_RGBA;
      break;
    default:
      break;
  }
  tex->width = width;
  tex->height = height;
  glGenTextures(1, &tex->tid);
  glBindTexture(GL_TEXTURE_2D, tex->tid);
  // Alignment 1 reads rows as exactly width * bpp bytes (a 5-pixel RGB row is 15 bytes, not padded
  // to 16); the caller's alignment is restored afterwards.
  GLint unpack = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The new texture stays bound on the active unit, and the renderer is told that its last binding
  // changed.
  SetLastTextureDirty();
  return true;
}

bool loadTextureData(const void* data, size_t length, _tTexture* tex) {
  if (tex == nullptr) return false;
  *tex = _tTexture{};
  // tex is already cleared, so every false return leaves an empty texture; the cap keeps the
  // length within an int.
  if (data == nullptr || length == 0 || length > 0x7FFFFFFF) return false;
  const int size = static_cast<int>(length);
  using Reader = unsigned char* (*)(const void*, int, int*, int*, bool);
  // Adapts ReadPNGFile to the shared reader signature, always passing false as its last argument.
  auto png = [](const void* d, int n, int* w, int* h, bool) { return ReadPNGFile(d, n, w, h, false); };
  const Reader readers[] = {png, ReadJPEGFile, ReadGIFFile};
  // The kind is told by the signature, so only a damaged picture reaches its reader's error report.
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  // The three first-byte tests exclude one another, so at most one reader runs; a reader that
  // returns null ends the call with false.
  const bool isPng = size >= 8 && bytes[0] == 0x89 && bytes[1] == 'P';
  const bool isJpeg = size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
  const bool isGif = size >= 3 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F';
  const bool kinds[] = {isPng, isJpeg, isGif};
  for (int i = 0; i < 3; ++i) {
    if (!kinds[i]) continue;
    int w = 0, h = 0;
    unsigned char* pixels = readers[i](data, size, &w, &h, false);
    if (pixels == nullptr) continue;
    // The readers give 4 bytes per pixel, uploaded with bpp 4; the decoded buffer is freed once
    // glTexImage2D has taken it.
    loadTextureData(pixels, w, h, 4, tex);
    MemoryManager::Free(pixels);
    return true;
  }
  return false;
}

bool loadTextureFile(const char* path, _tTexture* tex) {
  if (tex == nullptr) return false;
  *tex = _tTexture{};
  if (path == nullptr || path[0] == '\0') return false;
  std::string file = path;
  // A path that is not a regular file is retried as the bundle's resources folder plus its last
  // component, so art/splash.png becomes BundleResourcesPath() + "/splash.png".
  if (!FileExists(file)) {
    const size_t slash = file.rfind('/');
    file = BundleResourcesPath() + "/" + (slash == std::string::npos ? file : file.substr(slash + 1));
    if (!FileExists(file)) return false;
  }
  std::ifstream in(file, std::ios::binary);
  // Reads the whole file; an empty or unreadable file yields length 0, which loadTextureData
  // rejects.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return loadTextureData(bytes.data(), bytes.size(), tex);
}

void deleteTexture(_tTexture* tex) {
  if (tex == nullptr) return;
  // tex is reset to an empty texture even when it held no name.
  if (tex->tid != 0) {
    glDeleteTextures(1, &tex->tid);
    SetLastTextureDirty();
  }
  *tex = _tTexture{};
}

void renderFullScreen(const _tTexture& tex, int width, int height) {
  if (!Drawable(tex, width, height)) return;
  DrawFixedQuad(tex, width, height, 0, 0, static_cast<float>(width), static_cast<float>(height));
}

void renderFullScreenProportional(const _tTexture& tex, int width, int height) {
  // Any g_UsingGL2 value other than 0 or 1 draws nothing.
  if (!Drawable(tex, width, height) || (g_UsingGL2 != 0 && g_UsingGL2 != 1)) return;
  const float a = static_cast<float>(width) / static_cast<float>(height);
  const float t = static_cast<float>(tex.width) / static_cast<float>(tex.height);
  if (g_UsingGL2 == 1) {
    DrawProgrammable(tex, a, t);
    return;
  }
  float x0 = 0, y0 = 0, x1 = static_cast<float>(width), y1 = static_cast<float>(height);
  if (t > a) {
    // When the texture is wider than the view, the bands go above and below. For an 800 x 600 view
    // and a 2:1 texture, 800 / 2 = 400 rows, so b = (600 - 400) / 2 = 100 and the quad spans y 100
    // to 500.
    const int b = (height - static_cast<int>(static_cast<float>(width) / t)) / 2;
    y0 = static_cast<float>(b);
    y1 = static_cast<float>(height - b);
  } else if (a > t) {
    // When the texture is narrower, the same sum runs across the width; integer division gives an
    // odd leftover pixel to the quad.
    const int b = (width - static_cast<int>(t * static_cast<float>(height))) / 2;
    x0 = static_cast<float>(b);
    x1 = static_cast<float>(width - b);
  }
  DrawFixedQuad(tex, width, height, x0, y0, x1, y1);
}

// Drops the cached program and locations, so the next proportional draw on the shader path builds
// the program again.
void forgetPrograms() { s_splash = SplashProgram{}; }

}  // namespace QJOpenGLUtility

// The first two arguments are unused. The payload is uploaded into the texture bound on the active
// unit; non-PVR payloads and sizes over GL_MAX_TEXTURE_SIZE are rejected. A 256 x 256 payload
// decompresses into 262144 RGBA bytes.
bool GLUploadPVRTTexture(int, int, const void* data, uint32_t length) {
  const TexturePayload payload = ReadTexturePayload(static_cast<const unsigned char*>(data), length);
  if (payload.kind != TexturePayloadKind::Pvr) return false;
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (payload.width > largest || payload.height > largest) return false;
  std::vector<unsigned char> rgba(static_cast<size_t>(payload.width) * static_cast<size_t>(payload.height) *
                                  4);
  // The decoder's mode flag is true when the payload says 2 bits per pixel and false otherwise.
  PVRTDecompressPVRTC(static_cast<const unsigned char*>(data) + payload.dataOffset,
                      payload.pvrBitsPerPixel == 2, payload.width, payload.height, rgba.data());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, payload.width, payload.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.data());
  return true;
}
