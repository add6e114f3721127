#!/usr/bin/env bash
# Runs fuzz targets (libFuzzer, the fuzz preset) for a while each.
# Usage: scripts/fuzz.sh TARGET|all [SECONDS]    targets: settings levels script; default 30 s.
# New inputs that reach new code go to build-fuzz/corpus/TARGET (kept between runs, not in git).
# A crashing input is written to fuzz/regressions/TARGET/: commit it with the fix, and every
# suite replays it from then on (ctest -R fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(settings levels script)
what="${1:-all}"
seconds="${2:-30}"
if [ "$what" = all ]; then run=("${targets[@]}"); else run=("$what"); fi
jobs=$(nproc); [ "$jobs" -gt 4 ] && jobs=4

[ -f build-fuzz/CMakeCache.txt ] || cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}" > /dev/null

status=0
for t in "${run[@]}"; do
  bin="build-fuzz/fuzz/fuzz_$t"
  [ -x "$bin" ] || { echo "fuzz: no target '$t' (have: ${targets[*]})" >&2; exit 2; }
  mkdir -p "build-fuzz/corpus/$t" "fuzz/regressions/$t"
  log="build-fuzz/fuzz-$t.log"
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="fuzz/regressions/$t/" "build-fuzz/corpus/$t" "fuzz/corpus/$t" > "$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz: $t: $runs executions in $seconds s, no crash"
  else
    echo "fuzz: $t: CRASH; the input is in fuzz/regressions/$t/ and the report in $log" >&2
    tail -n 40 "$log" >&2
    status=1
  fi
done
exit "$status"
