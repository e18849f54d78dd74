#!/usr/bin/env bash
# Builds the project and starts the window on the offline demo source. Without a display, the
# window is drawn under Xvfb and a screenshot is written instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target launcher app
exec build/default/bin/launcher
