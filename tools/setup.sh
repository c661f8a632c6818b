# Sourced by run.sh and test.sh: installs what the build needs on a Debian machine, and only
# what is missing (apt-get update runs only when something must be installed).

kv_packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev zlib1g-dev libsndfile1-dev libfreetype-dev fonts-dejavu-core libexpat1-dev locales)

# Another package manager run (unattended upgrades, another terminal) holds its lock for a
# while: wait this long for it, trying again every kv_apt_retry_seconds.
kv_apt_lock_seconds=${kv_apt_lock_seconds:-600}
kv_apt_retry_seconds=${kv_apt_retry_seconds:-5}

# Runs apt-get with the given arguments as root; while another run holds the package lock it
# waits and tries again, up to kv_apt_lock_seconds.
kv_apt() {
  local deadline=$((SECONDS + kv_apt_lock_seconds)) log status
  log=$(mktemp)
  while :; do
    status=0
    "${kv_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$kv_apt_lock_seconds" "$@" 2> "$log" || status=$?
    cat "$log" >&2
    if [ "$status" -ne 0 ] && grep -qi "could not get lock\|unable to lock" "$log" && [ "$SECONDS" -lt "$deadline" ]; then
      echo "Another package manager is running; waiting for it to finish..." >&2
      sleep "$kv_apt_retry_seconds"
      continue
    fi
    rm -f "$log"
    return "$status"
  done
}

kv_setup() {
  local missing=()
  for p in "${kv_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # As root, or through sudo; without either, say what to run.
  kv_root=()
  local can_be_root=1
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo > /dev/null 2>&1; then kv_root=(sudo); else can_be_root=0; fi
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    if [ "$can_be_root" -eq 0 ]; then
      echo "Missing packages: ${missing[*]}. Run this as root, then run this script again:" >&2
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
      return 1
    fi
    echo "Installing: ${missing[*]}"
    kv_apt update
    kv_apt install -y --no-install-recommends "${missing[@]}"
  fi
  # Hosts run with decimal-comma locales; the tests prove number text ignores them.
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    if [ "$can_be_root" -eq 1 ]; then
      "${kv_root[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "note: could not generate de_DE.UTF-8"
    else
      echo "note: the locale de_DE.UTF-8 is missing; as root: localedef -i de_DE -f UTF-8 de_DE.UTF-8"
    fi
  fi
}
