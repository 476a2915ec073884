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
# Resident memory of a process now, in KiB.
rss_kib() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }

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
