#!/usr/bin/env bash
# Installs what is missing for playing, builds the game and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh play
# Configure quietly: its errors still reach stderr; the build shows its progress line.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target teka-ria
exec build/teka-ria "$@"
