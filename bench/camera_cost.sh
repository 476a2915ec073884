#!/usr/bin/env bash
# What the camera mode costs next to the meter: the same build in a window on its own Xvfb display,
# the meter measuring its built-in recording, once showing the meter and once in the camera mode with
# a 1280 x 720 video (MJPEG at 30 frames a second, made here with GStreamer's own elements unless
# VIDEO is given) as the camera's picture. The camera mode is opened by a click on its button, as a
# user would. Prints CPU seconds and the largest resident memory of each over the measuring window,
# and the camera mode's ratios to the meter, for each of RUNS runs.
#
#   bench/camera_cost.sh [BUILD_DIR] [SECONDS] [RUNS] [VIDEO]
#
# Needs: xvfb xdotool bc (installed when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-20}
runs=${3:-3}
video=${4:-}

source "$root/bench/common.sh"
install_missing xvfb xdotool bc

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "$video" ]; then
  video=$work/clip720.avi
  # Colour bars moving sideways, 10 s, through libgstreamer itself (no gst-launch needed).
  python3 - "$video" <<'PY'
import ctypes, sys
g = ctypes.CDLL("libgstreamer-1.0.so.0")
g.gst_init(None, None)
g.gst_parse_launch.restype = ctypes.c_void_p
g.gst_parse_launch.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
g.gst_element_set_state.argtypes = [ctypes.c_void_p, ctypes.c_int]
g.gst_element_get_bus.restype = ctypes.c_void_p
g.gst_element_get_bus.argtypes = [ctypes.c_void_p]
g.gst_bus_timed_pop_filtered.restype = ctypes.c_void_p
g.gst_bus_timed_pop_filtered.argtypes = [ctypes.c_void_p, ctypes.c_uint64, ctypes.c_int]
pipeline = g.gst_parse_launch(
    b"videotestsrc num-buffers=300 horizontal-speed=6 ! video/x-raw,width=1280,height=720,framerate=30/1 ! "
    b"jpegenc quality=85 ! avimux ! filesink location=" + sys.argv[1].encode(), None)
g.gst_element_set_state(pipeline, 4)  # playing
EOS, ERROR = 1, 2
done = g.gst_bus_timed_pop_filtered(g.gst_element_get_bus(pipeline), 120 * 10**9, EOS | ERROR)
g.gst_element_set_state(pipeline, 1)  # null
sys.exit(0 if done else 1)
PY
fi

export HOME=$work/home METROVA_HOME=$work/metrova SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"
Xvfb :96 -screen 0 1024x768x24 >/dev/null 2>&1 & pids+=($!)
sleep 1

ticks=$(getconf CLK_TCK)

# measure MODE: prints "cpu_seconds max_rss_kib"
measure() {
  DISPLAY=:96 "$build/metrova" --camera-file "$video" >"$work/metrova.log" 2>&1 & local m=$!
  pids+=($m)
  sleep 3
  if [ "$1" = camera ]; then
    # The camera mode's button, at the top right of the iPhone 6 class's window at one pixel a point.
    local window
    window=$(DISPLAY=:96 xdotool search --sync --onlyvisible --class metrova | head -1)
    DISPLAY=:96 xdotool mousemove --window "$window" 299 26 click 1
    sleep 3
  fi
  local c0 top=0 r
  c0=$(cpu_ticks $m)
  for _ in $(seq "$seconds"); do
    sleep 1
    r=$(rss_kib $m); [ "$r" -gt "$top" ] && top=$r
  done
  echo "$(echo "($(cpu_ticks $m) - $c0) / $ticks" | bc -l) $top"
  kill "$m" 2>/dev/null || true
  wait "$m" 2>/dev/null || true
}

for run in $(seq "$runs"); do
  read -r mc mr < <(measure meter)
  read -r cc cr < <(measure camera)
  printf 'run %d over %s s: meter cpu %.2f s, max rss %d KiB; camera mode cpu %.2f s, max rss %d KiB; camera/meter cpu %.2fx, memory %.2fx\n' \
    "$run" "$seconds" "$mc" "$mr" "$cc" "$cr" "$(echo "$cc / ($mc + 0.000001)" | bc -l)" "$(echo "$cr / $mr" | bc -l)"
done
