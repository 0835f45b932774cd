#include "gfx/graphics_flush.h"

#include "gfx/display_state.h"
#include "gfx/render_state_manager.h"
#include "gfx/shader_program.h"
#include "gfx/vertex_batch.h"

namespace Graphics {
void Flush() {
  // The batch is drawn with the states in force when it was built; the pending ones apply from the next.
  FlushVertexBatch();
  if (!g_GraphicsInitialised) return;
  g_States.Flush();
  Shader_Commit();
}
}  // namespace Graphics
