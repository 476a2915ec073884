#!/usr/bin/env bash
# Measures the metronome's and the strobe's timing as a user gets them, in a window on Xvfb:
#
# 1. The metronome (--tool 8) at 208 BPM, 4/4, four ticks to the beat, started with a tap on its key,
#    plays into a PulseAudio null sink whose monitor is recorded (parec). Every tick's onset is found
#    in the recording and set against its ideal place: the first onset, then n periods of 60 / (208 x 4)
#    s after it. Prints the worst and mean distance from the ideal places, the drift (slope of the
#    distances over the run, and the mean of the last tenth against the first tenth) and any tick
#    missing or extra. A tick counts as on time within 1 ms.
# 2. The flashlight (--tool 14 --torch sim) on strobe rate 8 (the strip dragged eight slots, the switch
#    slid on): the simulated torch logs every change with the run loop's time (METROVA_DEBUG=1); every
#    change is set against its schedule, the first change then n x 0.125 s. Within 1 ms counts.
# 3. While each moves, the distinct frames its window shows over 5 s (metrova_count_frames): the
#    metronome's lamps and flash (a picture for each change: 13.9 ticks a second and the flash's fade),
#    the strobe strip dragged by hand (every frame of the window), the strobe's LED (8 a second).
#
#   bench/metronome_timing.sh [BUILD_DIR] [SECONDS]
#
# SECONDS is the length of each run (default 20; the full measure is 120). Needs: pulseaudio
# pulseaudio-utils xvfb (installed when missing). Exits non-zero when a tick or a light change is off by
# 1 ms or more, or ticks are missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-20}

source "$root/bench/common.sh"
install_missing pulseaudio pulseaudio-utils xvfb

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  pulseaudio --kill 2>/dev/null || true
  if [ -n "${KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$work/run HOME=$work/home METROVA_HOME=$work/metrova
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" "$METROVA_HOME/Documents" && chmod 700 "$XDG_RUNTIME_DIR"
rate=${SINK_RATE:-48000}
pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
  --load="module-native-protocol-unix" \
  --load="module-null-sink sink_name=metro_null rate=$rate channels=2" 2>/dev/null
sleep 1
pactl set-default-sink metro_null

display=:${BENCH_DISPLAY:-96}
Xvfb $display -screen 0 1024x768x24 >/dev/null 2>&1 & pids+=($!)
sleep 1

# The settings the metronome starts with, written before it starts: 208 BPM, 4/4, four ticks a beat,
# no help bubbles over the screen. Every tick takes the same stroke, so that the place an onset is
# found at within its stroke is the same for all (two strokes cross the threshold a fraction of a
# millisecond apart, which is no timing error).
cat >"$METROVA_HOME/Documents/settings_1.3.0.dat" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>kSettingMetronomeBPM</key><integer>208</integer>
  <key>kSettingMetronomeMeter</key><string>4</string>
  <key>kSettingMetronomeSubBeat</key><string>4</string>
  <key>kSettingMetronomeSubdivision</key><string>4</string>
  <key>kSettingMetronomeFlashEnable</key><true/>
  <key>kSettingMetronomeFlashType</key><integer>0</integer>
  <key>kSettingMetronomeSoundFirstBeat</key><string>Wood 5.mp3</string>
  <key>kSettingMetronomeSoundMainBeat</key><string>Wood 5.mp3</string>
  <key>kSettingMetronomeSoundSubBeat</key><string>Wood 5.mp3</string>
  <key>kGeneralShowHelp</key><false/>
</dict>
</plist>
PLIST

frames() {
  if [ -x "$build/metrova_count_frames" ]; then
    "$build/metrova_count_frames" 5 $display 2>&1 || true
  else
    echo "not counted (no metrova_count_frames in $build)"
  fi
}

# --- the metronome -------------------------------------------------------------------------------------
# The start/stop key of the default device (iphone6, 375 x 667 points) lies at the bottom right.
cat >"$work/metronome.txt" <<EOF
wait 2
tap 318 612
wait $((seconds + 10))
terminate
EOF
parec -d metro_null.monitor --rate=$rate --channels=1 --format=s16le --raw >"$work/beats.raw" & rec=$!
pids+=($rec)
DISPLAY=$display SDL_AUDIODRIVER=pulseaudio "$build/metrova" --tool 8 --script "$work/metronome.txt" \
  >"$work/metronome.log" 2>&1 & metrova=$!
pids+=($metrova)
sleep $((2 + seconds / 2))
metronome_frames=$(frames)
wait "$metrova" || true
kill "$rec" 2>/dev/null || true
wait "$rec" 2>/dev/null || true

failed=0
python3 - "$work/beats.raw" "$rate" "$seconds" <<'PY' || failed=1
import array, sys
path, rate, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
x = array.array("h")
with open(path, "rb") as f:
    x.frombytes(f.read())
period = 60.0 / (208 * 4) * rate  # samples
peak = max(max(x), -min(x)) if x else 0
if peak < 1000:
    print("metronome: nothing heard in the recording (peak %d)" % peak)
    sys.exit(1)
# A stroke starts at full strength; the tail of the one before has died to a few per cent by then.
threshold = 0.3 * peak
onsets = []
i = 0
n = len(x)
while i < n:
    if abs(x[i]) > threshold:
        a, b = abs(x[i - 1]) if i else 0, abs(x[i])
        frac = (threshold - a) / (b - a) if b != a else 0.0
        onsets.append(i - 1 + frac)
        i += int(period * 0.6)
    else:
        i += 1
# The ticks of the measured window only: the first 2 s after the first onset are let settle.
t0 = onsets[0]
onsets = [o for o in onsets if o - t0 <= seconds * rate]
errors, missing, extra = [], 0, 0
last = -1
for o in onsets:
    k = round((o - t0) / period)
    if k == last:
        extra += 1
        continue
    missing += max(0, k - last - 1)
    last = k
    errors.append(((o - t0) - k * period) / rate * 1000.0)  # ms
count = len(errors)
worst = max(abs(e) for e in errors)
mean = sum(abs(e) for e in errors) / count
ks = list(range(count))
# Drift: the least-squares slope of the error over the run, in ms a minute, and the last tenth's mean
# error against the first tenth's.
mk, me = sum(ks) / count, sum(errors) / count
slope = sum((k - mk) * (e - me) for k, e in zip(ks, errors)) / max(1e-12, sum((k - mk) ** 2 for k in ks))
per_minute = slope * (60 * rate / period)
tenth = max(1, count // 10)
shift = sum(errors[-tenth:]) / tenth - sum(errors[:tenth]) / tenth
late = sum(1 for e in errors if abs(e) >= 1.0)
print("metronome: measured period %.4f samples at %d Hz (ideal %.4f)" % (period * (1 + slope / 1000 * rate / period), rate, period))
print("metronome: %d ticks over %.1f s at 208 BPM x 4; worst onset error %.3f ms, mean %.3f ms; drift %.4f ms a minute "
      "(last tenth against first %.3f ms); %d missing, %d extra, %d off by 1 ms or more"
      % (count, (onsets[-1] - t0) / rate, worst, mean, per_minute, shift, missing, extra, late))
sys.exit(0 if late == 0 and missing == 0 and extra == 0 and abs(shift) < 1.0 else 1)
PY
echo "  metronome window while playing: $metronome_frames"
grep -i "error\|cannot" "$work/metronome.log" | head -5 || true

# --- the strobe ----------------------------------------------------------------------------------------
# The strip dragged eight slots to the left, slowly (its frames are counted meanwhile), puts rate 8
# under the middle; then the switch slid up.
cat >"$work/strobe.txt" <<EOF
wait 2
drag 360 28 27 28 8
wait 1
drag 187 530 187 440 0.3
wait $((seconds + 5))
terminate
EOF
DISPLAY=$display METROVA_DEBUG=1 SDL_AUDIODRIVER=pulseaudio "$build/metrova" --tool 14 --torch sim \
  --script "$work/strobe.txt" >"$work/strobe.log" 2>&1 & metrova=$!
pids+=($metrova)
sleep 4
drag_frames=$(frames)
sleep $((5 + seconds / 2))
strobe_frames=$(frames)
wait "$metrova" || true

python3 - "$work/strobe.log" "$seconds" <<'PY' || failed=1
import re, sys
times = [float(m.group(1)) for m in re.finditer(r"simulated torch (?:on \d+%|off) at ([0-9.]+) s", open(sys.argv[1]).read())]
seconds = float(sys.argv[2])
# The strobe's changes: from the first change after the switch, every 0.125 s.
if len(times) < 10:
    print("strobe: too few light changes in the log (%d)" % len(times))
    sys.exit(1)
period = 0.125
t0 = times[1] if times[1] - times[0] > 0.5 else times[0]
ts = [t for t in times if t0 <= t <= t0 + seconds]
errors = [((t - t0) - round((t - t0) / period) * period) * 1000 for t in ts]
gaps = sum(1 for a, b in zip(ts, ts[1:]) if b - a > 1.5 * period)
worst = max(abs(e) for e in errors)
mean = sum(abs(e) for e in errors) / len(errors)
late = sum(1 for e in errors if abs(e) >= 1.0)
print("strobe: %d light changes over %.1f s at rate 8; worst error %.3f ms, mean %.3f ms; %d missed, %d off by 1 ms or more"
      % (len(ts), ts[-1] - t0, worst, mean, gaps, late))
sys.exit(0 if late == 0 and gaps == 0 else 1)
PY
echo "  flashlight window while the strip is dragged: $drag_frames"
echo "  flashlight window while strobing: $strobe_frames"
exit $failed
