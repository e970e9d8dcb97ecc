#!/usr/bin/env bash
# Sets everything up and starts the torque meter with its simulated gauge ready to choose.
# Where there is no display, says so and shows the command-line demo instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh main
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the torque meter's"
    echo "window cannot open. Showing the command-line demo instead; run this on a desktop (or"
    echo "under xvfb-run with a VNC viewer) to see the application."
    exec scripts/demo.sh "$@"
fi
echo 'Starting the torque meter (tests are kept in ./db.mdb).'
echo 'In the "COM:" list pick "Simulated gauge" and press "Online": the readout is polled every'
echo '200 ms. "New" then prepares a test, "Start" records it, "Save" stores it in the test list.'
exec build/gauge/app/torque-meter
