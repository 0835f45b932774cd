// 3D model text from user files and buffers: the input is a buffer's whole content, loaded into a model
// and replayed through the primitive builder into a sink that counts the vertices (no renderer). Huge
// counts, short lines and junk must load without a crash or a large allocation.
#include "data/buffer.h"
#include "draw/model_3d.h"
#include "draw/prim_builder.h"
#include "fuzz_target.h"
#include "gfx/render_state_manager.h"

namespace {
long g_Vertices = 0;
void Count(int, int, int n, const SVertexNormal_Float*) { g_Vertices += n; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  ExactBytes exact(data, size);
  IBuffer buffer(exact.data(), static_cast<int>(size), eBuffer_Fixed, 1, false);
  C3D_Model model;
  if (model.LoadFromBuffer(&buffer)) {
    g_PrimBatchSink = Count;
    model.Replay(-1);
    model.Replay(12345);
  }
  ResetPrimBuilder();
  g_States.Reset();
  return 0;
}
