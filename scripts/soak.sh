#!/usr/bin/env bash
# Reads a book of 99998 lines to its end through the real reader and
# chtets-voice under an X server of their own (Xvfb), with the reader's
# coefficients so small that pages turn in a moment, and reports the pages,
# the pages skipped, and the memory and open files of both programs at the
# start and the end. Not part of the tests; takes a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${SOAK_BUILD_JOBS:-8}" --target soak
exec build/bench/soak
