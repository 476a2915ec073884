#!/usr/bin/env bash
# Installs the Debian packages that are missing, then (unless PACKAGES_ONLY=1) configures and builds.
# BUILD_DIR (default build) and SANITIZE=1 (AddressSanitizer + UBSan) choose the build; LINE_TABLES=1
# keeps only the debug information that backtraces and sanitizer reports need, DEBUG_INFO=0 none (CI).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

# One look at dpkg's database for all of them.
mapfile -t wanted < <(grep -vE '^[[:space:]]*(#|$)' "$root/scripts/packages.txt")
installed=" $(dpkg-query -W -f='${Package}:${Status} ' "${wanted[@]}" 2>/dev/null || true) "
missing=()
for pkg in "${wanted[@]}"; do
  [[ $installed == *" $pkg:install ok installed "* ]] || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
[ "${PACKAGES_ONLY:-0}" = 0 ] || exit 0

cmake_args=(-S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo})
if [ "${SANITIZE:-0}" = 1 ]; then
  cmake_args+=(-DMETROVA_SANITIZE=ON)
fi
if [ "${LINE_TABLES:-0}" = 1 ]; then
  cmake_args+=(-DMETROVA_LINE_TABLES=ON)
fi
if [ "${DEBUG_INFO:-1}" = 0 ]; then
  cmake_args+=(-DMETROVA_DEBUG_INFO=OFF)
fi
cmake "${cmake_args[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
