#include "gfx/graphics_flush.h"

#include "gfx/render_state_manager.h"
#include "gfx/shader_program.h"

namespace Graphics {
void Flush() {
  g_States.Flush();
  Shader_Commit();
}
}  // namespace Graphics
