#pragma once
// Small OpenGL services of the host: loading a picture into a texture and drawing a texture over a whole
// view (the splash picture), stretched or with its aspect ratio kept, and the upload of PVRTC texture data.
// Everything needs the host's context current.
#include <cstdint>
#include <string>

// A texture the host made itself; 0 x 0 with name 0 when nothing was loaded.
struct _tTexture {
  int width = 0;
  int height = 0;
  uint32_t tid = 0;
};

namespace QJOpenGLUtility {
// Uploads width x height pixels of `bpp` bytes each (1 luminance, 2 luminance and alpha, 3 RGB, 4 RGBA, any
// other value RGB) as a new linear-filtered texture with four components. True.
bool loadTextureData(const void* pixels, int width, int height, int bpp, _tTexture* tex);
// Decodes an encoded picture (PNG, else JPEG or GIF) into a new texture; false (tex left 0 x 0) when the
// bytes are no picture.
bool loadTextureData(const void* data, size_t length, _tTexture* tex);
// The same from a file; when no file exists at the path, the bundle resource of that file name is used. A
// missing or unreadable file gives an empty (0 x 0) texture.
bool loadTextureFile(const char* path, _tTexture* tex);
// Deletes the texture (if any) and makes the record empty.
void deleteTexture(_tTexture* tex);

// Draws the texture stretched over a view of width x height pixels with the fixed-function pipeline, the
// picture's top row at the top.
void renderFullScreen(const _tTexture& tex, int width, int height);
// Draws the texture as large as fits in the view with its aspect ratio kept, centred, leaving the rest of the
// view as it is: through a small GLSL program when g_UsingGL2 is 1, with the fixed-function pipeline when it
// is 0, and not at all for any other value.
void renderFullScreenProportional(const _tTexture& tex, int width, int height);
// Forgets the splash program (after the context that held it was closed).
void forgetPrograms();
}  // namespace QJOpenGLUtility

// Uploads PVRTC data (a legacy PVR header with the tag "PVR!" at byte 44, then the blocks) to the texture
// bound on the active unit as level 0, RGBA. Data of another kind, or whose header promises more than
// `length` bytes, or a size GL cannot hold leaves the bound texture unchanged (false).
bool GLUploadPVRTTexture(int, int, const void* data, uint32_t length);
