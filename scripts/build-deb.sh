#!/usr/bin/env bash
# Builds the Debian package of chtets: the programs alone, in build-deb/, and
# prints the package's path. Install it with
#   sudo apt install ./build-deb/chtets_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCHTETS_BUILD_TESTS=OFF -DCHTETS_BUILD_BENCH=OFF
cmake --build build-deb -j "$(nproc)"
rm -f build-deb/chtets_*.deb
(cd build-deb && cpack -G DEB)
ls "$PWD"/build-deb/chtets_*.deb
