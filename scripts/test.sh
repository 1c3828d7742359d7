#!/usr/bin/env bash
# Builds Pixanote and runs every test. Installs what is missing first (see setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen

cmake --preset default
cmake --build --preset default
ctest --preset default
