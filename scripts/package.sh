#!/usr/bin/env bash
# Builds the Debian package; its path is the last line printed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

ensure_packages "${BUILD_PACKAGES[@]}" dpkg-dev file

cmake --preset default >/dev/null
cmake --build --preset default --target tarvesco
(cd build/default && cpack -G DEB -B "$PWD/package" >/dev/null)
ls -t "$PWD"/build/default/package/tarvesco_*.deb | head -n 1
