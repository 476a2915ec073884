#!/usr/bin/env bash
# Measures the running meter against pavumeter on the same live source: a PulseAudio server with a
# null sink, noise played into it, both meters recording from its monitor, each in its own Xvfb
# display. The noise's level steps by 18 dB every quarter second, so the needle swings all the time.
# Prints CPU seconds and resident memory of each over the measuring window, and their ratios, for each
# of RUNS runs (both programs started afresh each time), with the load average of the machine. A run
# counts only if metrova's window really shows frames: two captures of its display, a second apart,
# must differ and must not be blank. After the measuring window, the distinct frames metrova's window
# shows are counted for 5 s (metrova_count_frames, from the build folder, when it is there).
#
#   bench/compare_pavumeter.sh [BUILD_DIR] [SECONDS] [RUNS] [-- METROVA_ARGS...]
#
# Needs: pulseaudio pulseaudio-utils pavumeter xvfb bc imagemagick (installed when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-30}
runs=${3:-3}
shift $(( $# < 3 ? $# : 3 ))
[ "${1:-}" = "--" ] && shift
extra=("$@")

source "$root/bench/common.sh"
install_missing pulseaudio pulseaudio-utils pavumeter xvfb bc imagemagick

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  pulseaudio --kill 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$work/run HOME=$work/home METROVA_HOME=$work/metrova
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"
pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
  --load="module-native-protocol-unix" --load="module-null-sink sink_name=meter_null" 2>/dev/null
sleep 1
pactl set-default-sink meter_null
pactl set-default-source meter_null.monitor

# Pink-ish noise whose level steps by 18 dB every quarter second, looped into the null sink.
write_stepping_noise "$work/noise.wav"
( while true; do paplay --device=meter_null "$work/noise.wav" || break; done ) &
pids+=($!)

# BENCH_DISPLAY=N starts the search for two free displays at N (runs sharing a machine keep apart).
first=$(free_display_pair "${BENCH_DISPLAY:-97}")
meter_display=:$first pavu_display=:$((first + 1))
Xvfb $meter_display -screen 0 1024x768x24 >/dev/null 2>&1 & meter_x=$!; pids+=($!)
Xvfb $pavu_display -screen 0 1024x768x24 >/dev/null 2>&1 & pavu_x=$!; pids+=($!)
sleep 1

ticks=$(getconf CLK_TCK)
capture() { DISPLAY=$meter_display import -window root "$1" 2>/dev/null; }

failed=0
for run in $(seq "$runs"); do
  DISPLAY=$meter_display SDL_AUDIODRIVER=pulseaudio "$build/metrova" "${extra[@]}" >"$work/metrova.log" 2>&1 & metrova=$!
  DISPLAY=$pavu_display pavumeter --record >"$work/pavumeter.log" 2>&1 & pavu=$!; pids+=($metrova $pavu)
  sleep 3
  m0=$(cpu_now $metrova); p0=$(cpu_now $pavu); xm0=$(cpu_ticks $meter_x); xp0=$(cpu_ticks $pavu_x)
  mr=0; pr=0
  for _ in $(seq "$seconds"); do
    sleep 1
    r=$(rss_kib $metrova); [ "$r" -gt "$mr" ] && mr=$r
    r=$(rss_kib $pavu); [ "$r" -gt "$pr" ] && pr=$r
  done
  m1=$(cpu_now $metrova); p1=$(cpu_now $pavu); xm1=$(cpu_ticks $meter_x); xp1=$(cpu_ticks $pavu_x)
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  # Where metrova's time went, thread by thread (since its start).
  threads=$(for t in /proc/$metrova/task/*; do
    awk -v t="$ticks" '{ sub(/^[0-9]+ \(/, ""); split($0, a, /\) /); split(a[2], f, " ");
      printf "%s %.2f s, ", a[1], (f[12] + f[13]) / t }' "$t/stat"; done)
  # Outside the measured window: the captures cost the X server, not the meters, but keep them apart.
  capture "$work/a.png"; sleep 1; capture "$work/b.png"
  shown=yes
  if [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" = "0" ]; then shown="no (frozen)"; fi
  colours=$(identify -format '%k' "$work/b.png" 2>/dev/null || echo 0)
  [ "$colours" -gt 16 ] || shown="no (blank)"
  frames="not counted (no metrova_count_frames in $build)"
  if [ -x "$build/metrova_count_frames" ]; then
    frames=$("$build/metrova_count_frames" 5 $meter_display 2>&1 || true)
  fi
  kill "$metrova" "$pavu" 2>/dev/null || true
  wait "$metrova" "$pavu" 2>/dev/null || true
  mc=$(cpu_between "$m0" "$m1"); pc=$(cpu_between "$p0" "$p1")
  printf 'run %d over %s s: metrova cpu %.3f s, max rss %d KiB; pavumeter cpu %.3f s, max rss %d KiB; cpu %.2fx, memory %.2fx; window shows frames: %s; load %s\n' \
    "$run" "$seconds" "$mc" "$mr" "$pc" "$pr" "$(echo "$mc / ($pc + 0.000001)" | bc -l)" "$(echo "$mr / $pr" | bc -l)" "$shown" "$load"
  echo "  metrova's window: $frames"
  # What each costs its display server as well: a program that draws through the server's own
  # drawing requests has that work counted there, not in its own CPU.
  xmc=$(echo "($xm1 - $xm0) / $ticks" | bc -l); xpc=$(echo "($xp1 - $xp0) / $ticks" | bc -l)
  printf '  display servers: metrova'"'"'s %.2f s, pavumeter'"'"'s %.2f s; each with its server: cpu %.2fx\n' \
    "$xmc" "$xpc" "$(echo "($mc + $xmc) / ($pc + $xpc + 0.000001)" | bc -l)"
  [ "$shown" = yes ] || failed=1
  echo "  metrova threads: ${threads%, }"
  grep -m1 -i "microphone\|capture" "$work/metrova.log" || true
done
exit $failed
