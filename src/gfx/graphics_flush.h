#pragma once
// The renderer's flush: everything recorded for drawing reaches GL before an operation that changes GL state
// outside the recorded path (uniform uploads, texture binds, render targets, pixel reads).

namespace Graphics {
// Commits the pending user program (Shader_Commit). The batch and the pending render states join this
// flush as the batcher and the render-state manager are built.
void Flush();
}  // namespace Graphics
