#!/usr/bin/env bash
# The include-direction check on small trees of one file each: includes downward and sideways
# within a layer pass, includes upward fail and name the file and the header, the named
# exceptions pass only for their own file, and the DSP, host-face and shell rules hold.
#   check_include_direction_test.sh <cmake> <check_include_direction.cmake>
set -u
cmake=$1
check=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

# file | the line it holds | expected: pass, or the fragment the failure names
cases=(
  'editor/View.cpp|#include "gui/CwView.h"|pass'
  'gui/Thing.cpp|#include "gui/Other.h"|pass'
  'effect/Thing.cpp|#include "effect/dsp/Fx.h"|pass'
  'common/VnParam.cpp|#include "effect/dsp/FxParam.h"|pass'
  'effect/dsp/Filter.cpp|#include "common/util/VnAlloc.h"|pass'
  'tools/Host.cpp|#include "platform/vst/vst_host.h"|pass'
  'gui/Thing.cpp|#include <vector>|pass'
  'gui/Thing.cpp|#include "Neighbour.h"|pass'
  'gui/Thing.h|  #  include "editor/CwKvGuiFrame.h"|gui/Thing.h includes editor/CwKvGuiFrame.h: editor/ lies above gui/'
  'common/util/Text.cpp|#include "common/VnPluginC.h"|common/ lies above common/util/'
  'effect/dsp/Filter.cpp|#include "effect/KvParamIndex.h"|effect/ lies above effect/dsp/'
  'common/VnPluginC.cpp|#include "effect/KelvarineDesc.h"|effect/ lies above common/'
  'platform/win32/gdi.cpp|#include "common/util/VnGlobals.h"|common/util/ lies above platform/'
  'platform/protools/entry/PtModuleEntry.cpp|#include "common/util/VnGlobals.h"|common/util/ lies above platform/'
  'shells/vst/Shell.cpp|#include "tools/CliHost.h"|tools/ lies above shells/'
  'effect/VnKelvarinePluginC.cpp|#include "editor/CwKvGuiFrame.h"|pass'
  'effect/KV2Fx.cpp|#include "editor/CwKvGuiFrame.h"|effect/KV2Fx.cpp includes editor/CwKvGuiFrame.h'
  'effect/dsp/Meter.cpp|#include "platform/win32/win32.h"|the DSP includes no GUI or platform header'
  'gui/CwFrame.cpp|#include "platform/win32/desktop.h"|product code uses no host face'
  'shells/directx/Page.cpp|#include "platform/com/stream_host.h"|product code uses no host face'
  'shells/vst/Effect.cpp|#include "shells/vst/VstModule.h"|pass'
  'shells/directx/Page.cpp|#include "shells/vst/VstModule.h"|a shell includes no other shell'
  'shells/protools/Process.cpp|#include "shells/shared/CsParamHandover.h"|pass'
  'shells/shared/Handover.cpp|#include "shells/vst/VstModule.h"|a shell includes no other shell'
)

for entry in "${cases[@]}"; do
  IFS='|' read -r file line expected <<< "$entry"
  root="$dir/tree"
  rm -rf "$root"
  mkdir -p "$root/$(dirname "$file")"
  printf '// A file.\n%s\n' "$line" > "$root/$file"
  output=$("$cmake" -DROOT="$root" -P "$check" 2>&1)
  status=$?
  if [ "$expected" = pass ]; then
    if [ "$status" -ne 0 ]; then
      echo "FAILED: $file with '$line' should pass: $output"
      failures=$((failures + 1))
    fi
  elif [ "$status" -eq 0 ] || [[ "$output" != *"$expected"* ]]; then
    echo "FAILED: $file with '$line' should fail naming '$expected' (status $status): $output"
    failures=$((failures + 1))
  fi
done

# Every problem is reported in one run.
root="$dir/tree"
rm -rf "$root"
mkdir -p "$root/gui" "$root/common"
printf '#include "editor/A.h"\n#include "shells/vst/B.h"\n' > "$root/gui/Two.cpp"
printf '#include "platform/win32/window_host.h"\n' > "$root/common/Three.cpp"
output=$("$cmake" -DROOT="$root" -P "$check" 2>&1)
if [[ "$output" != *"3 include(s) against the layers"* ]]; then
  echo "FAILED: three problems in one run: $output"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "include direction check: ${#cases[@]} trees and one with three problems as expected"
exit $((failures > 0))
