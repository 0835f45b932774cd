#pragma once
// The renderer's flush: everything recorded for drawing reaches GL before an operation that changes GL state
// outside the recorded path (matrices, viewport, clears, uniform uploads, texture binds, render targets,
// pixel reads).

namespace Graphics {
// Draws and closes the open vertex batch, then sends the pending render and sampler states and commits the
// pending user program (Shader_Commit). Before the window's GL state is set up only the batch is closed.
void Flush();
}  // namespace Graphics
