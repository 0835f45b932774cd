#pragma once
// Scratch texts made by the argument getters. Texts handed out stay valid until NurseryReset (once per
// frame and at each bytecode call). Growing never moves texts already handed out: a full block is kept
// on a chain and a larger one is started; NurseryReset frees the chained blocks and rewinds the current one.
#include <cstddef>

extern char* g_pStringNursery;      // start of the current block
extern char* g_pCurrStringNursery;  // next free byte of the current block
extern int g_nStringNurserySize;    // size of the current block in bytes

// Reserves `size` bytes that stay valid until the next reset; null when the block was refused (reported by
// the memory manager).
char* NurseryAlloc(int size);
void NurseryReset();
// Frees every nursery block (module shutdown; tests).
void FINALIZE_StringNursery();
