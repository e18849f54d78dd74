#!/usr/bin/env bash
# Installs the Debian packages this project builds and tests with.
# Idempotent: packages already present are left alone, and the package lists
# are refreshed only when something is missing, so a warm machine returns at once.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format clang-tidy ccache doxygen
  # libraries
  libcurl4-openssl-dev libsimdjson-dev nlohmann-json3-dev libsqlite3-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libssl-dev openssl
  # desktop window, its chart and key storage (the desktop keyring, run on a session bus in tests)
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qtkeychain-qt6-dev libgl-dev xvfb xauth fonts-dejavu-core
  dbus gnome-keyring libsecret-tools
  # command-line program and the event store
  libcli11-dev sqlite3
  # the calendar service, its configuration file, and a desk's shared store (tests start their own server)
  libboost1.81-dev libtomlplusplus-dev libpqxx-dev postgresql-15
  # iCalendar and Excel exports, with second readers for the tests
  libical-dev libxlsxwriter-dev python3-openpyxl python3-icalendar
  # Debian package, manual pages and desktop files, and their checks
  help2man desktop-file-utils appstream lintian dpkg-dev file
)

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg -s "$pkg" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  sudo=sudo
else
  sudo=
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
