#pragma once
// Runs a piece of code in a child process that must never ask for more than a given number of bytes in one
// allocation: a reader that sizes its buffers from a hostile header before checking it fails the test at
// that request, before the memory is touched.
#include <functional>

#include <cstddef>

// The child's exit status when a request went past the bound.
constexpr int kAllocationPastBound = 86;

// Runs `body` in a forked child and gives the child's exit status: 0 when the body finished without a test
// failure, 1 after one, kAllocationPastBound as soon as one allocation asks for more than `bound` bytes,
// -1 when the child did not exit normally. Under AddressSanitizer every request is watched through its
// allocation hook; without it the child runs under an address-space limit of `bound` (a request past it
// then simply fails).
int RunWithAllocationBound(size_t bound, const std::function<void()>& body);
