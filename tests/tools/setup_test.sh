#!/usr/bin/env bash
# tools/setup.sh as machines meet it, with a fake apt-get that records its calls: a package
# missing as root (another package manager holds the lock at first), the same without root
# through sudo, without root and without sudo (nothing runs, the one line to run is printed),
# and nothing missing (apt-get never runs).
#   setup_test.sh <setup.sh>
set -u
setup=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

mkdir "$dir/bin" "$dir/bin-sudo"
for tool in env grep cat mktemp rm sleep; do ln -s "$(command -v "$tool")" "$dir/bin/$tool"; done
cat > "$dir/bin/apt-get" <<'EOF'
#!/bin/bash
echo "$KV_TEST_AS apt-get $*" >> "$KV_TEST_LOG"
if [ ! -e "$KV_TEST_LOG.held" ]; then
  : > "$KV_TEST_LOG.held"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
EOF
cat > "$dir/bin-sudo/sudo" <<'EOF'
#!/bin/bash
KV_TEST_AS=sudo exec "$@"
EOF
chmod +x "$dir/bin/apt-get" "$dir/bin-sudo/sudo"

# name | uid | sudo on PATH | missing package | status | output fragment | apt-get calls
cases=(
  "root, lock busy at first|0|no|yes|0|waiting for it to finish|3"
  "user with sudo|1000|yes|yes|0|Installing: libsndfile1-dev|3"
  "user without sudo|1000|no|yes|1|  apt-get update && apt-get install -y --no-install-recommends libsndfile1-dev|0"
  "nothing missing|1000|no|no|0||0"
)
for c in "${cases[@]}"; do
  IFS="|" read -r name uid sudo lacking status fragment calls <<< "$c"
  log="$dir/log-$uid-$sudo-$lacking"
  path="$dir/bin"
  [ "$sudo" = yes ] && path="$dir/bin-sudo:$path"
  (
    export PATH="$path" KV_TEST_LOG="$log" KV_TEST_AS=root
    # shellcheck source=/dev/null
    source "$setup"
    kv_apt_retry_seconds=0
    id() { echo "$uid"; }
    dpkg-query() { [ "$lacking" = yes ] && [ "$1 $2 $3" = "-W -f=\${Status} libsndfile1-dev" ] && return 1; echo "install ok installed"; }
    locale() { echo de_DE.utf8; }
    kv_setup
  ) > "$dir/out" 2>&1
  got=$?
  [ "$got" -eq "$status" ] || fail "$name: status $got, not $status: $(cat "$dir/out")"
  [ -z "$fragment" ] || grep -qF -- "$fragment" "$dir/out" || fail "$name: no '$fragment' in: $(cat "$dir/out")"
  n=$( [ -e "$log" ] && grep -c . "$log" || echo 0)
  [ "$n" -eq "$calls" ] || fail "$name: $n apt-get calls, not $calls: $(cat "$log" 2>/dev/null)"
  if [ "$calls" -gt 0 ]; then
    grep -q "apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends libsndfile1-dev$" "$log" \
      || fail "$name: no waiting install: $(cat "$log")"
    as=$([ "$uid" -eq 0 ] && echo root || echo sudo)
    [ "$(grep -vc "^$as " "$log")" -eq 0 ] || fail "$name: not all calls as $as: $(cat "$log")"
  fi
done
echo "${#cases[@]} passed, 0 failed"
