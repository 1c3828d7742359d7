#!/usr/bin/env bash
# Builds Pixanote and starts its window. Installs what is missing first (see setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release
cmake --build --preset release
exec build/release/app/pixanote "$@"
