#pragma once
// The renderer's flush: everything recorded for drawing reaches GL before an operation that changes GL state
// outside the recorded path (uniform uploads, texture binds, render targets, pixel reads).

namespace Graphics {
// Sends the pending render and sampler states, then commits the pending user program (Shader_Commit). The
// batch joins this flush when the batcher is built.
void Flush();
}  // namespace Graphics
