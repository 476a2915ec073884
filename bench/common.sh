# Helpers the measuring scripts in bench/ share; sourced, not run.

# Installs those of the given Debian packages that are missing (as root, with apt-get).
install_missing() {
  local need=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
  done
  if [ ${#need[@]} -gt 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
  fi
}

# Prints the first display number at or above the one given such that it and the next are free (no
# X server's lock file), so that several measurements can run on one machine at once.
free_display_pair() {
  local n=$1
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X$((n + 1))-lock" ]; do n=$((n + 2)); done
  echo "$n"
}

# Processor time of a process so far, user and system, in clock ticks (getconf CLK_TCK a second).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Processor time of a process so far, in seconds to the nanosecond: "SECONDS TICKS", the sum of its
# living threads' scheduler times and the clock ticks above. A run of a fifth of a second read in
# hundredths is off by up to 5 %; the threads' times are exact, but those of a thread that has ended
# are gone from them, which the ticks still hold (see cpu_between).
cpu_now() {
  local ns
  ns=$(cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s}')
  echo "$(echo "$ns / 1000000000" | bc -l) $(cpu_ticks "$1")"
}
# Processor seconds between two readings of cpu_now: the threads' exact times, unless the clock
# ticks show more by over two ticks (a thread ended in between), then the ticks.
cpu_between() { # "SECONDS TICKS" "SECONDS TICKS"
  local s0 t0 s1 t1 hz
  read -r s0 t0 <<<"$1"
  read -r s1 t1 <<<"$2"
  hz=$(getconf CLK_TCK)
  echo "d = $s1 - $s0; t = ($t1 - $t0) / $hz; if (t > d + 2 / $hz) d = t; d" | bc -l
}
# Resident memory of a process now, in KiB.
rss_kib() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }

# Numbers read one a line: their least, their median (the middle one, or the mean of the middle two)
# and their most, on one line.
least_median_most() {
  sort -n | awk '{ v[NR] = $1 } END {
    printf "%.15g %.15g %.15g\n", v[1], NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[NR] }'
}

# Writes 5 s of pink-ish noise whose level steps by 18 dB every quarter second (mono, 16-bit, 44.1 kHz)
# to the WAV file given: played in a loop, it keeps a meter's needle swinging.
write_stepping_noise() {
  python3 - "$1" <<'PY'
import random, struct, sys, wave
r = random.Random(7)
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
    b = [0.0] * 3
    frames = bytearray()
    for i in range(44100 * 5):
        x = r.uniform(-1, 1)
        b[0] = 0.997 * b[0] + 0.029 * x; b[1] = 0.985 * b[1] + 0.032 * x; b[2] = 0.950 * b[2] + 0.048 * x
        v = max(-1, min(1, (b[0] + b[1] + b[2] + 0.02 * x) * 2.5))
        gain = 1.0 if (i // 11025) % 2 else 10 ** (-18 / 20)
        frames += struct.pack("<h", int(v * 12000 * gain))
    w.writeframes(bytes(frames))
PY
}
