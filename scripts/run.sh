#!/usr/bin/env bash
# Builds the project and starts the window on the offline demo source: generated calendars and
# news served through the real clients by an in-process stand-in for the scraping service. Live
# data needs a scraping-service API key, entered in the window's Settings.
#
# Without a display ($DISPLAY and $WAYLAND_DISPLAY unset), the window is drawn under Xvfb into
# PNG files, one per area, whose paths are printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target launcher app fxdesk_screenshots

echo "Starting the window on offline demo data. Live data needs a scraping-service API key (Settings)."
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  shots="$PWD/build/default/screenshots"
  echo "No display found (\$DISPLAY and \$WAYLAND_DISPLAY are unset): drawing the window under Xvfb into $shots"
  env -u QT_QPA_PLATFORM xvfb-run -a build/default/bin/fxdesk-screenshots "$shots"
  exit 0
fi
exec build/default/bin/fxdesk-window
