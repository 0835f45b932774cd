#!/usr/bin/env bash
# Installs what is missing, builds the test trees and runs every test through CTest.
#   build/test  AddressSanitizer + UndefinedBehaviorSanitizer (LeakSanitizer included): every suite
#   build/tsan  ThreadSanitizer: the suites under tests/*/tsan, with the runtime built under ThreadSanitizer
# Suites labelled "gl" render on Mesa's software rasteriser (their environment is set by CTest); those also
# labelled "window" open a real window and run under a virtual X server (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

./scripts/install-deps

# No file may include a folder on a higher floor (docs/architecture.md, "Floors").
./scripts/check-layers

# The test executables share one precompiled header (tests/CMakeLists.txt); ccache caches compiles that use
# it when these two sloppiness settings are on.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true CCACHE_SLOPPINESS=pch_defines,time_macros
jobs=$(nproc)
start=$SECONDS
phase() { printf 'test.sh: %s (%d s, %d s in all)\n' "$1" $((SECONDS - phase_start)) $((SECONDS - start)); phase_start=$SECONDS; }
phase_start=$SECONDS

# The project's own code builds without a warning (MX_WERROR).
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMX_SANITIZE=address,undefined -DMX_WERROR=ON >/dev/null
cmake --build build/test -j "$jobs"
phase "build/test built"

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMX_SANITIZE=thread -DMX_BUILD_BENCH=OFF -DMX_WERROR=ON \
  >/dev/null
cmake --build build/tsan -j "$jobs" --target tsan_tests
phase "build/tsan built"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
# A program that opens an OpenGL context without the GL test environment ends with a message naming it
# (cmake/TestEnvironment.cmake).
export MX_REQUIRE_GL_TEST_ENVIRONMENT=1

status=0
(cd build/tsan && ctest -j "$jobs" --output-on-failure -L tsan) || status=1
phase "ThreadSanitizer suites run"
(cd build/test && ctest -j "$jobs" --output-on-failure -LE window) || status=1
phase "suites run"
# One at a time: the window suites share one X server, whose pointer and focus they move and read. The server
# must not reset when a case's process closes its last connection: a case that connects during the reset gets
# no X display, and SDL would quietly fall back to a video driver without windows (SDL_VIDEODRIVER=x11 makes
# that a clear failure instead).
(cd build/test && SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
  ctest -j 1 --output-on-failure -L window) || status=1
phase "window suites run"
# Every test executable once more whole, in one process, shuffled with three seeds, the leak checker on as
# under CTest: a case that leaves state behind for a later one fails here (CTest gives each case a process of
# its own).
./scripts/shuffled-tests build/test 4242 1 77 || status=1
phase "shuffled runs done"
exit $status
