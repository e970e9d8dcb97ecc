#!/usr/bin/env bash
# Configures and builds one of the builds CMakePresets.json names: scripts/build.sh PRESET
# (main, engine, tsan, asan or fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset "$1" >/dev/null
cmake --build --preset "$1" -j "$(nproc)"
