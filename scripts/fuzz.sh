#!/usr/bin/env bash
# Runs each libFuzzer target for a bounded time, starting from its committed seed corpus.
# Usage: scripts/fuzz.sh [seconds-per-target, default 30] [build-dir]
# Without a build folder, builds the "fuzz" preset (clang, ASan + UBSan) first; a given folder
# (such as build/asan from .ci/run) must already hold the targets, listed in its fuzzers.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
build="${2:-}"

if [[ -z "$build" ]]; then
  bash scripts/install-deps.sh
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz
  build=build/fuzz
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
while read -r fuzzer corpus options; do
  [[ -n "$fuzzer" ]] || continue
  name="$(basename "$fuzzer")"
  mkdir -p "$work/$name"
  # New inputs go to a scratch folder; the committed seeds are only read.
  seeds=()
  [[ -d "$corpus" ]] && seeds+=("$corpus")
  echo "-- $name for ${seconds}s"
  # shellcheck disable=SC2086 # the target's own flags, one word each
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    $options "$work/$name" "${seeds[@]}" 2>"$work/$name.log" || {
    tail -n 60 "$work/$name.log"
    echo "fuzz target $name failed"
    exit 1
  }
  grep -E "stat::number_of_executed_units" "$work/$name.log" || true
done <"$build/fuzzers.txt"
echo "fuzz targets passed"
