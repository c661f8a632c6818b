# Sourced by run.sh and test.sh: installs what the build needs on a Debian machine, and only
# what is missing (apt-get update runs only when something must be installed).

kv_packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev zlib1g-dev libsndfile1-dev libfreetype-dev fonts-dejavu-core locales)

kv_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

kv_setup() {
  local missing=()
  for p in "${kv_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    kv_as_root apt-get update
    kv_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
  # Hosts run with decimal-comma locales; the tests prove number text ignores them.
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    kv_as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "note: could not generate de_DE.UTF-8"
  fi
}
