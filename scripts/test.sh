#!/usr/bin/env bash
# Installs what the project needs, builds everything and runs every test, first in the optimised
# build, then in the build with address and undefined-behaviour sanitizers.
# Exit status 0 only when every test passes in both.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
for preset in release asan-ubsan; do
  echo "=== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -- -j"$jobs"
  echo "=== $preset: test"
  ctest --preset "$preset" -j"$jobs"
done
