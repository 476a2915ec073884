#!/usr/bin/env bash
# Measures each tool against the running meter, side by side: for every tool the meter and the tool are
# started afresh, each in its own Xvfb display, and run together. The meter records a PulseAudio null
# sink's monitor into which noise stepping by 18 dB every quarter second is played (as
# compare_pavumeter.sh does), so its needle swings all the time; the tool's screen moves too: its sensor
# is simulated or replayed (a recording of the device rocking gently on its side), the ruler's and the protractor's hand is dragged without pause (xdotool),
# the metronome is started, the torch switched on. Over the measuring window the CPU seconds of both
# are taken from /proc, and the tool's ratio to the meter's; then, with everything still moving, the
# distinct frames a second each window shows are counted (metrova_count_frames) for a few seconds,
# the tool's and then the meter's, outside the measured window.
#
#   bench/compare_tools.sh [BUILD_DIR] [SECONDS] [TOOLS] [RUNS] (TOOLS: e.g. "1 0 2"; default all)
#   bench/compare_tools.sh --lists [BUILD_DIR] [DEVICES]         (DEVICES: default all four classes)
#
# The programs measured (the meter and the tool; with --lists, the meter alone) run on one core, the last
# of those the script may use (BENCH_CORE=N names another), so that both run at that core's speed while
# they are measured, whatever the machine's other work does to the speed of the others; the meter and
# the tool are started first in turn, run after run.
# A single run's ratio still wanders by a tenth or two either way: with RUNS above 1 every tool is
# measured that many times, each run of all of them after the last (each program started afresh, in a
# data folder of its own), and each tool's median ratio is printed at the end with the least and the most.
#
# BENCH_DISPLAY=N takes the first two free Xvfb displays from N on (default: from 60 up, by process id).
#
# The second form measures, on each device class, the meter's settings list dragged up and down without
# pause (the mouse held down), its distinct frames a second, and the flip to the settings and back, the
# distinct frames each half-second flip shows (30 at 60 frames a second), and the CPU seconds of all.
#
# Run it pinned where it disturbs nothing: taskset -c 4-7 bench/compare_tools.sh
# Needs: pulseaudio pulseaudio-utils xvfb xdotool bc (installed when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=tools
if [ "${1:-}" = "--lists" ]; then
  mode=lists
  shift
fi
build=${1:-$root/build}
build=$(cd "$build" && pwd)
if [ $mode = tools ]; then
  seconds=${2:-20}
  selected=${3:-"1 0 2 3 4 5 8 10 11 12 13 14"}
  runs=${4:-1}
else
  devices=${2:-"iphone iphone6 iphone6plus ipad"}
fi
count_seconds=5

source "$root/bench/common.sh"
install_missing pulseaudio pulseaudio-utils xvfb xdotool bc

work=$(mktemp -d)
pids=()
cleanup() {
  # The noise's loop first, with the player it waits for, then the rest and the sound server. Each
  # step goes on past a process already gone (the loop ends when the sound server does): under set -e
  # a failed kill ended the cleanup there, and the meter, the tool and the displays were left running.
  set +e
  [ -n "${noise_loop:-}" ] && { pkill -P "$noise_loop" 2>/dev/null; kill "$noise_loop" 2>/dev/null; }
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  pulseaudio --kill 2>/dev/null || true
  [ -f "$XDG_RUNTIME_DIR/pulse/pid" ] && kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
ticks=$(getconf CLK_TCK)
core=${BENCH_CORE:-$(sed -n 's/^Cpus_allowed_list:.*[-,\t]//p' /proc/self/status)}

export XDG_RUNTIME_DIR=$work/run HOME=$work/home
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"

# Two displays, tall enough for the iPad class's window. Their numbers are this run's own: the first
# free pair from BENCH_DISPLAY on, when it is set.
first=$(free_display_pair "${BENCH_DISPLAY:-$((60 + $$ % 15 * 2))}")
meter_display=:$first
tool_display=:$((first + 1))
Xvfb "$meter_display" -screen 0 1280x1100x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
Xvfb "$tool_display" -screen 0 1280x1100x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
sleep 1

# The meter's source; the tools' own sounds (the metronome's beats) go to a second sink, apart from it.
pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
  --load="module-native-protocol-unix" --load="module-null-sink sink_name=meter_null" \
  --load="module-null-sink sink_name=tool_null" 2>/dev/null
sleep 1
pactl set-default-sink meter_null
pactl set-default-source meter_null.monitor
write_stepping_noise "$work/noise.wav"
# The device held on its side, rocking gently about two axes (20 readings a second, 20 s, looped): the
# bubbles, the bob and the traces follow it without the screen turning.
python3 - "$work/tilt.txt" <<'PY'
import math, struct, sys
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<I", 400))
    for i in range(400):
        t = i / 20
        a = math.radians(8 * math.sin(2 * math.pi * t / 4)); b = math.radians(5 * math.sin(2 * math.pi * t / 5))
        f.write(struct.pack("<ddd", -math.cos(a) * math.cos(b), math.sin(a), -math.cos(a) * math.sin(b)))
PY
( while true; do paplay --device=meter_null "$work/noise.wav" || break; done ) &
noise_loop=$!

# Starts metrova on a display with its own data folder; prints its process id.
start_metrova() { # DISPLAY HOME ARGS...
  local display=$1 home=$2
  shift 2
  mkdir -p "$home"
  DISPLAY=$display METROVA_HOME=$home SDL_AUDIODRIVER=pulseaudio PULSE_SINK=tool_null \
    taskset -c "$core" "$build/metrova" "$@" >"$home.log" 2>&1 &
  echo $!
}

# The window metrova shows on a display.
window_of() { DISPLAY=$1 xdotool search --sync --onlyvisible --name Metrova 2>/dev/null | head -1; }

# Moves the pointer, button held, to and fro along a path of window points for ever (until killed):
# one xdotool process runs a whole sweep, one step a 60th of a second.
drag_forever() { # DISPLAY WINDOW POINTS...
  local display=$1 window=$2
  shift 2
  local path=() p
  for p in "$@" $(printf '%s\n' "$@" | tac); do
    path+=(mousemove --window "$window" ${p/,/ } sleep 0.016)
  done
  # A pause before the button goes down: pressed at once, the press can reach the window before the
  # move does and start the touch off the hand, which then never moves.
  DISPLAY=$display xdotool mousemove --window "$window" ${path[3]} ${path[4]} sleep 0.2 mousedown 1
  while DISPLAY=$display xdotool "${path[@]}"; do :; done
}

# A sweep of N+1 points on a line.
line_points() { # X1 Y1 X2 Y2 N
  awk -v x1="$1" -v y1="$2" -v x2="$3" -v y2="$4" -v n="$5" \
    'BEGIN { for (i = 0; i <= n; ++i) printf "%d,%d\n", x1 + (x2 - x1) * i / n, y1 + (y2 - y1) * i / n }'
}
# A sweep of N+1 points on an arc about (CX, CY), from angle A1 to A2 in degrees.
arc_points() { # CX CY R A1 A2 N
  awk -v cx="$1" -v cy="$2" -v r="$3" -v a1="$4" -v a2="$5" -v n="$6" \
    'BEGIN { for (i = 0; i <= n; ++i) { a = (a1 + (a2 - a1) * i / n) * atan2(0, -1) / 180;
             printf "%d,%d\n", cx + r * cos(a), cy + r * sin(a) } }'
}

frames_of() { # DISPLAY [SECONDS]; "-" where the build has no frame counter (it is built with the tests)
  if [ ! -x "$build/metrova_count_frames" ]; then
    echo -
    return
  fi
  "$build/metrova_count_frames" "${2:-$count_seconds}" "$1" 2>&1 | sed -n 's/.*: \([0-9.]*\) a second.*/\1/p'
}

cpu_seconds() { echo "($2 - $1) / $ticks" | bc -l; }

# How each tool is started and set moving: its options, and what the pointer does in its window
# (points of the iPhone 6 class's 375 x 667 window).
declare -A name options action
name[9]=meter;           options[9]="--tool 9"
name[1]=ruler;           options[1]="--tool 1";  action[1]="drag $(line_points 185 239 185 560 40) $(line_points 185 560 185 120 60)"
name[0]=protractor;      options[0]="--tool 0";  action[0]="drag $(arc_points 17 333 260 0 75 30) $(arc_points 17 333 260 75 -75 60)"
name[2]="spirit level";  options[2]="--tool 2 --acceleration-file $work/tilt.txt"
name[3]="surface level"; options[3]="--tool 3 --acceleration-file $work/tilt.txt"
name[4]="plumb bob";     options[4]="--tool 4 --acceleration-file $work/tilt.txt"
name[5]=seismometer;     options[5]="--tool 5 --acceleration-file $work/tilt.txt"
name[8]=metronome;       options[8]="--tool 8";  action[8]="tap 314,630"
name[10]=magnetometer;   options[10]="--tool 10 --simulate-sensors"
name[11]=compass;        options[11]="--tool 11 --simulate-sensors --location 46.0,7.7,1600"
name[12]=altimeter;      options[12]="--tool 12 --simulate-sensors --location 46.0,7.7,1600"
name[13]=barometer;      options[13]="--tool 13 --simulate-sensors --location 46.0,7.7,1600"
name[14]=flashlight;     options[14]="--tool 14 --torch sim";  action[14]="tap 187,514"

# Sets the tool's screen moving; prints the process id of a pointer loop to stop afterwards, if any.
act() { # DISPLAY WINDOW ACTION
  local display=$1 window=$2 verb=${3%% *} args=${3#* }
  case $verb in
    drag) drag_forever "$display" "$window" $args >/dev/null 2>&1 & echo $! ;;
    tap) DISPLAY=$display xdotool mousemove --window "$window" ${args/,/ } click 1 ;;
  esac
}

# Ends processes started here, and what a pointer loop is running at the moment (its xdotool).
stop_pids() {
  local p
  for p in "$@"; do
    pkill -P "$p" 2>/dev/null || true
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
}

declare -A ratios
measure_tools() {
  printf '%-14s %8s %8s %7s %10s %9s %9s  %s\n' tool "cpu s" "meter s" ratio "rss KiB" "fps" "meter fps" load
  local t run failed=0
  for run in $(seq "$runs"); do
    for t in $selected; do
      [ -n "${name[$t]:-}" ] || { echo "no tool $t" >&2; return 2; }
      local meter tool driver="" wm wt
      # Started first in turn, so that neither takes the same place beside the other in every run.
      if ((run % 2)); then
        meter=$(start_metrova "$meter_display" "$work/meter-$t-$run" ${options[9]})
        tool=$(start_metrova "$tool_display" "$work/tool-$t-$run" ${options[$t]})
      else
        tool=$(start_metrova "$tool_display" "$work/tool-$t-$run" ${options[$t]})
        meter=$(start_metrova "$meter_display" "$work/meter-$t-$run" ${options[9]})
      fi
      pids+=($meter $tool)
      wm=$(window_of "$meter_display"); wt=$(window_of "$tool_display")
      sleep 2
      [ -n "${action[$t]:-}" ] && driver=$(act "$tool_display" "$wt" "${action[$t]}")
      sleep 1
      local m0 t0 m1 t1 mr=0 tr=0 r
      m0=$(cpu_now $meter); t0=$(cpu_now $tool)
      for _ in $(seq "$seconds"); do
        sleep 1
        r=$(rss_kib $tool); [ "$r" -gt "$tr" ] && tr=$r
      done
      m1=$(cpu_now $meter); t1=$(cpu_now $tool)
      local load fps mfps mc tc
      load=$(cut -d' ' -f1 /proc/loadavg)
      fps=$(frames_of "$tool_display"); mfps=$(frames_of "$meter_display")
      [ -n "$driver" ] && stop_pids "$driver"
      stop_pids "$meter" "$tool"
      mc=$(cpu_between "$m0" "$m1"); tc=$(cpu_between "$t0" "$t1")
      local ratio
      ratio=$(printf '%.2f' "$(echo "$tc / ($mc + 0.000001)" | bc -l)")
      ratios[$t]+=" $ratio"
      printf '%-14s %8.3f %8.3f %7s %10d %9s %9s  %s\n' "${name[$t]}" "$tc" "$mc" "$ratio" "$tr" "${fps:-?}" \
        "${mfps:-?}" "$load"
      [ -n "$wm$wt" ] || failed=1
    done
  done
  if [ "$runs" -gt 1 ]; then
    printf '\n%-14s %7s %7s %7s  (of %d runs)\n' tool median least most "$runs"
    local least median most
    for t in $selected; do
      read -r least median most < <(printf '%s\n' ${ratios[$t]} | least_median_most)
      printf '%-14s %7.2f %7.2f %7.2f\n' "${name[$t]}" "$median" "$least" "$most"
    done
  fi
  return $failed
}

# The settings are opened from the meter's screen (its info button), their list is dragged up and down
# without pause, and they are closed again (Done) and opened again without pause, on each device class
# in turn. Where the two buttons are on each class (window points):
declare -A info_at=([iphone]=291,22 [iphone6]=346,25 [iphone6plus]=377,32 [ipad]=716,50)
declare -A done_at=([iphone]=286,21 [iphone6]=341,21 [iphone6plus]=372,25 [ipad]=707,40)
measure_lists() {
  printf '%-12s %10s %15s %10s\n' device "scroll fps" "frames a flip" "cpu s"
  local device
  for device in $devices; do
    local app w c0 c1 scroll flip driver flipper
    app=$(start_metrova "$tool_display" "$work/lists-$device" --tool 9 --device "$device")
    pids+=($app)
    w=$(window_of "$tool_display")
    sleep 2
    eval "$(DISPLAY=$tool_display xdotool getwindowgeometry --shell "$w")"
    c0=$(cpu_ticks $app)
    act "$tool_display" "$w" "tap ${info_at[$device]}"
    sleep 1.5
    # Up and down the middle of the list, from below its rows, where no control takes the touch.
    driver=$(act "$tool_display" "$w" "drag $(line_points $((WIDTH / 2)) $((HEIGHT * 85 / 100)) $((WIDTH / 2)) $((HEIGHT * 35 / 100)) 30)")
    sleep 0.5
    scroll=$(frames_of "$tool_display")
    stop_pids "$driver"
    DISPLAY=$tool_display xdotool mouseup 1
    sleep 1
    # Each flip takes half a second: the distinct frames are counted for 0.65 s from just before the tap,
    # over eight flips, to the settings and back in turn, less the picture shown before the tap; at 60
    # frames a second a flip shows 30. The counter starts first: xdotool returns about a tenth of a
    # second after its click, and a count started then missed the flip's first six frames.
    local f frames total=0 counter
    for f in 1 2 3 4 5 6 7 8; do
      "$build/metrova_count_frames" 0.65 "$tool_display" >"$work/flip.txt" 2>&1 &
      counter=$!
      sleep 0.05
      act "$tool_display" "$w" "tap $([ $((f % 2)) = 1 ] && echo "${done_at[$device]}" || echo "${info_at[$device]}")"
      wait "$counter" || true
      frames=$(sed -n 's/^distinct frames \([0-9]*\) .*/\1/p' "$work/flip.txt")
      total=$((total + ${frames:-1} - 1))
      sleep 0.3
    done
    flip=$(printf '%.1f' "$(echo "$total / 8" | bc -l)")
    c1=$(cpu_ticks $app)
    stop_pids "$app"
    printf '%-12s %10s %15s %10.2f\n' "$device" "${scroll:-?}" "${flip:-?}" "$(cpu_seconds "$c0" "$c1")"
  done
}

if [ $mode = tools ]; then measure_tools; else measure_lists; fi
