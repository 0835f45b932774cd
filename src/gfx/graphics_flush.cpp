#include "gfx/graphics_flush.h"

#include "gfx/shader_program.h"

namespace Graphics {
void Flush() { Shader_Commit(); }
}  // namespace Graphics
