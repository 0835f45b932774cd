#include "draw/background_texture_functions.h"

#include <cstdint>

#include "code/error.h"
#include "core/argument_getters.h"
#include "draw/create_array.h"
#include "resource/background.h"

namespace {
CBackground* BackgroundArgument(RValue* args) {
  CBackground* b = Background_Data(QJGetInt32(args, 0));
  if (b == nullptr) Error_Show_Action("Trying to get texture from non-existing background.", false);
  return b;
}
}  // namespace

MX_BUILTIN(F_BackgroundGetTexture) {
  CBackground* b = BackgroundArgument(args);
  if (b == nullptr) return;
  FREE_RValue(&result);
  result.flags = 0;
  result.kind = VALUE_PTR;
  result.ptr = reinterpret_cast<void*>(static_cast<intptr_t>(b->m_texture));
}

// Left, top, right, bottom on the texture, the trim offsets, and the stored-to-untrimmed size ratios. Images
// are textures of their own until texture pages are read: the whole texture, untrimmed.
MX_BUILTIN(F_BackgroundGetBaseUV) {
  if (BackgroundArgument(args) == nullptr) return;
  CreateArray(&result, 8, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0, 1.0);
}
