/*
 * Runs a test body in a forked child where each allocation request larger than a bound ends the
 * child, and hands the parent the child's exit status. With a sanitizer, a malloc hook compares
 * each request size with g_bound; without one, an address-space limit is set.
 */
#include "support/allocation_bound.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

// Weak, so it is null when no sanitizer runtime provides it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));

namespace {

size_t g_bound = 0;

void CheckRequest(const volatile void*, size_t size) {
  if (size <= g_bound) return;
  // Uses a raw write to fd 2, so the hook does not allocate again.
  static const char kLine[] = "an allocation went past the test's bound\n";
  (void)!write(2, kLine, sizeof kLine - 1);
  _exit(kAllocationPastBound);
}

void IgnoreFree(const volatile void*) {}

}  // namespace

int RunWithAllocationBound(size_t bound, const std::function<void()>& body) {
  // Flushes stdio before forking so buffered output is not printed twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    g_bound = bound;
    // Under AddressSanitizer an address-space limit cannot be set (its shadow memory is reserved up front).
    if (__sanitizer_install_malloc_and_free_hooks != nullptr) {
      __sanitizer_install_malloc_and_free_hooks(CheckRequest, IgnoreFree);
    } else {
      const rlimit limit{bound, bound};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    }
    body();
    std::fflush(nullptr);
    // _exit keeps the child from running the parent's static destructors and atexit handlers.
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  // A child killed by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
