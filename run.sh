#!/usr/bin/env bash
# Installs what is missing, builds chtets and starts the reader with its
# speech program.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh --run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCHTETS_BUILD_TESTS=OFF -DCHTETS_BUILD_BENCH=OFF
cmake --build build -j "$(nproc)"

bin=build/bin
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ ! -x "$bin/chtets" ]; then
  echo "No display to show the reader on: printing the first page of Kiv.def instead." >&2
  exec "$bin/chtets-cli" pages "$bin/Kiv.def"
fi
# One copy of the speech program at a time: a second start ends by itself.
[ -x "$bin/chtets-voice" ] && { "$bin/chtets-voice" -o & }
exec "$bin/chtets"
