/*
 * Routes atlas page texture creation and disposal through a process-wide provider pointer with a
 * built-in fallback. File reading is forwarded to the support layer. spRuntime_reset puts every
 * piece of process-wide runtime state back to its default.
 */
#include "skeleton/engine_hooks.h"

#include "skeleton/animation_state.h"
#include "skeleton/atlas.h"
#include "skeleton/attachment.h"
#include "skeleton/bone.h"
#include "skeleton/extension.h"

namespace {

// The default ignores the path and only clears the page's renderer object.
void DefaultCreate(spAtlasPage* page, const char*) { page->rendererObject = 0; }
void DefaultDispose(spAtlasPage*) {}

const spPageTextureProvider kDefaultProvider = {DefaultCreate, DefaultDispose};
const spPageTextureProvider* g_provider = &kDefaultProvider;

}  // namespace

void spSetPageTextureProvider(const spPageTextureProvider* provider) {
  // Null reinstalls the default, so g_provider is never null and the two texture hooks below can
  // call through it without a check.
  g_provider = provider ? provider : &kDefaultProvider;
}

const spPageTextureProvider* spGetPageTextureProvider() { return g_provider; }

void _spAtlasPage_createTexture(spAtlasPage* self, const char* path) { g_provider->create(self, path); }

void _spAtlasPage_disposeTexture(spAtlasPage* self) { g_provider->dispose(self); }

char* _spUtil_readFile(const char* path, int* length) { return _spReadFile(path, length); }

void spRuntime_reset() {
  _spResetHooks();
  _spVertexAttachment_resetIds();
  spSetPageTextureProvider(nullptr);
  spBone_setYDown(0);
  spAnimationState_disposeStatics();
}
