#!/usr/bin/env bash
# Sets everything up and shows what the project does so far.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
exec scripts/demo.sh "$@"
