#!/usr/bin/env bash
# Sets up, builds and runs the application; arguments go to metrova.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
exec "${BUILD_DIR:-$root/build}/metrova" "$@"
