#!/usr/bin/env bash
# Cold start of the window, from exec to the first frame the X server has: metrova runs RUNS times on
# a fresh Xvfb display with a scratch home, a preloaded hook ends each run at its first present, and
# the script prints every run's seconds (wall, and processor time of all its threads) and their
# minimum, median and maximum. On a busy machine the wall time mostly measures the others' load; the
# processor time still says what the start itself costs.
#
#   bench/cold_start.sh [BUILD_DIR] [RUNS] [-- METROVA_ARGS...]
#
# Needs: xvfb and a C compiler. Use a build without sanitizers (the hook is preloaded).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/common.sh"
build=${1:-$root/build}
runs=${2:-9}
shift $(( $# < 2 ? $# : 2 ))
[ "${1:-}" = "--" ] && shift
extra=("$@")

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cc -shared -fPIC -O2 -o "$work/first_present.so" "$root/bench/first_present.c" -ldl
display=:$(( 90 + RANDOM % 9 ))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

export HOME=$work/home METROVA_HOME=$work/metrova
mkdir -p "$HOME"
times=()
cpus=()
# One run first that is not counted: it fills the page cache and the font cache as a second start
# after installing would.
for run in $(seq 0 "$runs"); do
  rm -rf "$METROVA_HOME"
  out=$(DISPLAY=$display LD_PRELOAD=$work/first_present.so METROVA_COLD_START_T0=$EPOCHREALTIME \
        "$build/metrova" "${extra[@]}" 2>&1 >/dev/null | grep -m1 '^first present after' || true)
  t=$(awk '{print $4}' <<<"$out" | tr -d ,)
  c=$(awk '{print $7}' <<<"$out")
  [ -n "$t" ] || { echo "run $run: no frame was presented" >&2; exit 1; }
  [ "$run" -eq 0 ] && continue
  times+=("$t")
  cpus+=("$c")
  echo "run $run: $t s, cpu $c s"
done
summary() { # WHAT VALUES...
  local what=$1 least median most
  shift
  read -r least median most < <(printf '%s\n' "$@" | least_median_most)
  printf '%s over %d runs: min %.3f s, median %.3f s, max %.3f s\n' "$what" $# "$least" "$median" "$most"
}
summary "cold start to first present" "${times[@]}"
summary "processor time to first present" "${cpus[@]}"
