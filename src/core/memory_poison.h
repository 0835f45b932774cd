#pragma once
// AddressSanitizer hooks of the memory manager: free pool blocks are poisoned so that a use after free or
// a double free of a pool block is reported; routines that deliberately read memory outside a live block
// (free-list links, header tags in front of a pointer of unknown origin) turn checking off.
#if defined(__SANITIZE_ADDRESS__)
#define MX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MX_ASAN 1
#endif
#endif

#ifdef MX_ASAN
#include <sanitizer/asan_interface.h>
#define MX_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define MX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#define MX_NO_SANITIZE_ADDRESS __attribute__((no_sanitize_address))
#else
#define MX_POISON(p, n) ((void)(p), (void)(n))
#define MX_UNPOISON(p, n) ((void)(p), (void)(n))
#define MX_NO_SANITIZE_ADDRESS
#endif
