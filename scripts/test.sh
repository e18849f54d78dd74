#!/usr/bin/env bash
# Builds everything with the given preset (default: "ci") and runs the whole test suite.
# Usage: scripts/test.sh [ci|default|asan]   (ci: release with debug info, warnings as errors)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-ci}"

bash scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
# The window tests draw off screen; no display is needed.
QT_QPA_PLATFORM=offscreen ctest --preset "$preset" -j "$(nproc)"
