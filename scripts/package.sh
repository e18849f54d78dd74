#!/usr/bin/env bash
# Builds the Debian packages fxdesk_<version>_<arch>.deb and fxdesk-dev_<version>_<arch>.deb into
# build/package/ (CPack's DEB generator over the install components), for the /usr prefix.
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=build/package
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DCMAKE_INSTALL_PREFIX=/usr \
  -DFXDESK_BUILD_TESTS=OFF -DFXDESK_BUILD_BENCHMARKS=OFF -DFXDESK_BUILD_FUZZERS=OFF \
  -DFXDESK_BUILD_EXAMPLES=OFF -DFXDESK_INSTALL_SYSTEMD_UNIT=ON >/dev/null
cmake --build "$build"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/*.deb
