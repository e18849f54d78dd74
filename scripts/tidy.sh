#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) on the C++ sources changed since the base commit recorded in
# .ci/tidy-base, using a build folder's compile_commands.json. A clean clone has no other branch
# to compare with, so the base is written down; move it forward when everything up to a commit
# has passed. Without that commit in the history (a shallow clone), the last 20 commits count.
# Usage: scripts/tidy.sh [build-dir, default build/ci]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/ci}"

base="$(tr -d '[:space:]' <.ci/tidy-base)"
if ! git cat-file -e "${base}^{commit}" 2>/dev/null; then
  base="$(git rev-list --max-count=1 --skip=20 HEAD)"
  base="${base:-$(git rev-list --max-parents=0 HEAD)}"
fi

# Sources in the compilation database only; headers are checked through the sources that
# include them.
mapfile -t files < <(git diff --name-only --diff-filter=d "$base" HEAD -- '*.cpp' '*.cc' |
  while read -r file; do
    grep -qF "\"file\": \"$PWD/$file\"" "$build/compile_commands.json" && echo "$file"
  done)
if ((${#files[@]} == 0)); then
  echo "no changed sources since ${base:0:12}"
  exit 0
fi
echo "clang-tidy on ${#files[@]} sources changed since ${base:0:12}"
# -Wno-unknown-warning-option: the database may come from a g++ build.
printf '%s\n' "${files[@]}" |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option
