#!/usr/bin/env bash
# The package round trip, as a user meets it: validates the desktop files, runs lintian on the
# packages, installs them with apt-get, runs the installed command line and starts the installed
# window under Xvfb, then purges both packages and checks that nothing of them is left behind.
# Needs root (apt-get). Usage: scripts/check-package.sh   (after scripts/package.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/package

desktop-file-validate packaging/desktop/fxdesk.desktop
appstreamcli validate --no-net --pedantic "$build"/io.github.fxdesk.fxdesk.metainfo.xml

shopt -s nullglob
debs=("$build"/fxdesk_*.deb "$build"/fxdesk-dev_*.deb)
if ((${#debs[@]} != 2)); then
  echo "expected fxdesk and fxdesk-dev packages in $build" >&2
  exit 1
fi
# lintian's errors fail the check; its warnings are printed for people to read.
lintian --fail-on error --suppress-tags-from-file packaging/lintian-overrides.txt "${debs[@]}" || {
  echo "lintian found errors" >&2
  exit 1
}

apt-get install -y -qq "./${debs[0]}" "./${debs[1]}" >/dev/null
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
run() { env -u FXDESK_API_KEY HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" "$@"; }

run /usr/bin/fxdesk --version
run /usr/bin/fxdesk calendar today --format json >"$home/today.json" 2>/dev/null
python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$home/today.json"
man -w fxdesk >/dev/null
test -f /usr/share/bash-completion/completions/fxdesk
test -f /usr/share/applications/fxdesk.desktop
test -f /usr/share/icons/hicolor/scalable/apps/fxdesk.svg
test -f /usr/lib/systemd/user/fxdesk-serve.service
run /usr/bin/fxdesk-serve --help >/dev/null

# The window from the installed files: it must come up and stay up until it is asked to close.
run xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
  /usr/bin/fxdesk-window & window=$!
  sleep 6
  kill -0 "$window"
  kill -TERM "$window"
  wait "$window"'
echo "installed window started and closed"

apt-get purge -y -qq fxdesk fxdesk-dev >/dev/null
left=$(ls -d /usr/lib/*/fxdesk /usr/lib/fxdesk /usr/include/kelo /usr/share/doc/fxdesk \
  /usr/bin/fxdesk /usr/bin/fxdesk-window /usr/bin/fxdesk-serve /usr/lib/systemd/user/fxdesk-serve.service \
  2>/dev/null || true)
if [[ -n "$left" ]] || dpkg -s fxdesk >/dev/null 2>&1; then
  echo "left behind after purge: ${left:-the packages are still registered}" >&2
  exit 1
fi
echo "package round trip: installed, ran, purged, nothing left"
