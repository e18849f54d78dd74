#!/usr/bin/env bash
# Installs a finished build into a temporary prefix and builds and runs a small consumer project
# against the installed packages. Usage: scripts/check-install.sh <build-dir>
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/launcher"
libdir="$(dirname "$(find "$prefix" -name 'libkelo.so*' -print -quit)")"
test -f "$libdir/app.so"
test -f "$libdir/libbrellin.so"
cmake -S tests/install_consumer -B "$prefix/consumer-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$prefix/consumer-build" >/dev/null
"$prefix/consumer-build/consumer"
echo "install check passed"
