#pragma once
// Texts the header names by offset: checked to end inside the image before they are copied.
#include <cstdint>

// Copies the text at image offset `offset` into `*slot` (a memory-manager copy; the old one is freed).
// Offset 0 leaves null. False (a load error of `chunk` at `field`) when the text does not end in the image.
bool Header_CopyText(char const** slot, uint32_t offset, const char* chunk, int64_t field);
