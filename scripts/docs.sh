#!/usr/bin/env bash
# Builds the documentation of the installed libraries' public headers into build/docs/html with
# Doxygen (Doxyfile) and fails on any documentation warning. Headers of libraries beyond the two
# clients (store/include, ...) are added when present. Usage: scripts/docs.sh
set -euo pipefail
cd "$(dirname "$0")/.."
extra=()
for folder in store/include matcher/include; do
  [[ -d "$folder" ]] && extra+=("$folder")
done
mkdir -p build/docs
{
  cat Doxyfile
  if ((${#extra[@]} > 0)); then
    echo "INPUT += ${extra[*]}"
    echo "STRIP_FROM_INC_PATH += ${extra[*]}"
  fi
} | doxygen -
echo "documentation in build/docs/html/index.html"
