#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for a bounded time, starting
# from its committed seed corpus. Usage: scripts/fuzz.sh [seconds-per-target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"

bash scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
while read -r fuzzer corpus; do
  [[ -n "$fuzzer" ]] || continue
  name="$(basename "$fuzzer")"
  mkdir -p "$work/$name"
  # New inputs go to a scratch folder; the committed seeds are only read.
  seeds=()
  [[ -d "$corpus" ]] && seeds+=("$corpus")
  echo "-- $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$work/$name" "${seeds[@]}" 2>"$work/$name.log" || {
    tail -n 60 "$work/$name.log"
    echo "fuzz target $name failed"
    exit 1
  }
  grep -E "stat::number_of_executed_units" "$work/$name.log" || true
done <build/fuzz/fuzzers.txt
echo "fuzz targets passed"
