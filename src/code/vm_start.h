#pragma once
// Start and stop of the bytecode interpreter (nothing to start until it exists).
namespace VM {
void Init();
void Quit();
}  // namespace VM
