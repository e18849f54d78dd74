#!/usr/bin/env bash
# Installs a finished build into a folder of the build and builds and runs a small consumer
# project against the installed packages (the ctest tests "install.*").
# Usage: scripts/check-install.sh <build-dir>
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/ci}"
ctest --test-dir "$build" -R '^install\.' --output-on-failure
