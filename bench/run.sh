#!/usr/bin/env bash
# Runs the whole-strip benchmarks and prints the table of bench/README.md: the time per stereo
# frame of the fastest of 12 repetitions (on a shared machine other loads only ever add time).
#   bench/run.sh [BUILD_FOLDER [KV_BENCH_OPTIONS...]]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
shift $(($# > 0 ? 1 : 0))
bench=$build/bench/kv_bench
if [ ! -x "$bench" ]; then
  echo "no $bench: build it first (cmake --build $build -j4 --target kv_bench)" >&2
  exit 1
fi

"$bench" --benchmark_filter='BM_Strip(AllOn|AllOff|PresetEveryBlock|BurstThenSilence)/' \
  --benchmark_repetitions=12 --benchmark_min_time=0.1 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv "$@" 2> /dev/null |
  awk -F, '
    function figure(seconds) { return sprintf("%.1f ns", seconds * 1e9) }
    NR == 1 {
      for (i = 1; i <= NF; i++) if ($i == "\"per_frame\"") column = i
      if (!column) { print "kv_bench reported no per_frame counter" > "/dev/stderr"; exit 1 }
      next
    }
    $1 ~ /_min"$/ {
      name = $1; gsub(/"/, "", name); sub(/_min$/, "", name)
      n = split(name, part, "/")
      rate = 48000; block = 0
      for (i = 2; i <= n; i++) {
        split(part[i], kv, ":")
        if (kv[1] == "rate") rate = kv[2]
        if (kv[1] == "block") block = kv[2]
      }
      value[part[1] "/" rate "/" block] = $column
    }
    END {
      if (!column) exit 1
      split("16 64 256 1024", blocks, " ")
      split("BM_StripAllOn/48000 BM_StripAllOn/96000 BM_StripAllOn/192000 BM_StripAllOff/48000 " \
            "BM_StripPresetEveryBlock/48000 BM_StripBurstThenSilence/48000", rows, " ")
      label["BM_StripAllOn"] = "all on"; label["BM_StripAllOff"] = "all off"
      label["BM_StripPresetEveryBlock"] = "preset every block"; label["BM_StripBurstThenSilence"] = "burst then silence"
      print "| case | rate | block 16 | block 64 | block 256 | block 1024 |"
      print "|---|---|---|---|---|---|"
      for (r = 1; r <= 6; r++) {
        split(rows[r], key, "/")
        line = "| " label[key[1]] " | " key[2] / 1000 " kHz |"
        for (b = 1; b <= 4; b++) {
          k = key[1] "/" key[2] "/" blocks[b]
          line = line (k in value ? " " figure(value[k]) : "") " |"
        }
        print line
      }
    }'
