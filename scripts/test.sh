#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
cd "$build"
# TEST_JOBS tests at a time (default one a core).
ctest --output-on-failure -j "${TEST_JOBS:-$(nproc)}" --timeout 300
