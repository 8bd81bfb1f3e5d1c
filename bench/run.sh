#!/usr/bin/env bash
# Runs every Google Benchmark target of a build folder: bench/run.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
status=0
while IFS= read -r exe; do
  echo "== $(basename "$exe") =="
  "$exe" --benchmark_min_time=0.2 || status=1
done < <(find "$build/bench" -type f -name '*_bench' -perm -u+x | sort)
exit $status
