#!/usr/bin/env bash
# Installs what is missing, builds the release tree (the runtime, the game, the content builder and the
# bundle with its game.ios and options.ini) and starts Meteorax with the arguments given.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMX_BUILD_TESTS=OFF -DMX_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target meteorax
exec build/release/Meteorax.app/Contents/MacOS/Meteorax "$@"
