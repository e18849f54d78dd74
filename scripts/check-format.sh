#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format (.clang-format) makes of it, and
# lists those files. Usage: scripts/check-format.sh
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.hpp' '*.h' '*.cc')
# clang-format names every file it would change in a "file:line:column: warning:" line.
report="$(printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 16 clang-format --dry-run 2>&1)"
mapfile -t unformatted < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: (warning|error)' <<<"$report" |
  cut -d: -f1 | sort -u)
if ((${#unformatted[@]} > 0)); then
  printf 'not formatted (run clang-format -i): %s\n' "${unformatted[@]}"
  exit 1
fi
echo "${#files[@]} files formatted"
