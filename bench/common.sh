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

# Processor time of a process so far, user and system, in clock ticks (getconf CLK_TCK a second).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Resident memory of a process now, in KiB.
rss_kib() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
