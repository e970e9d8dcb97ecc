#!/usr/bin/env bash
# Shows the project at work without hardware: a simulated gauge on a pseudo-terminal pair of its
# own, its live readout polled with modbus-serial every 200 ms as the application polls it (and
# decoded as the main window shows it), key presses, and the readout again. Needs no terminal
# and ends by itself.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
sim=$build/tools/gauge-sim/gauge-sim
tool=$build/tools/modbus-serial/modbus-serial
decode=$build/tools/gauge-decode/gauge-decode-torque

work=$(mktemp -d)
link=$work/gauge
"$sim" --pty "$link" >"$work/sim.log" 2>&1 &
sim_pid=$!
stop() {
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM HUP PIPE
for _ in $(seq 100); do
    grep -q '^ready' "$work/sim.log" && break
    sleep 0.1
done
echo "Simulated gauge: $(grep '^ready' "$work/sim.log" || { cat "$work/sim.log"; exit 1; })"

line=(--port "$link" --baud 9600 --parity none)

# One line per poll: the 18 registers decoded as the main window shows them, or as they are
# when the gauge application is not built.
show_polls() {
    awk '{ r[$1] = $2 } $1 == 17 { for (i = 0; i < 18; i++) printf "%s ", r[i]; print "" }' |
        while read -r -a registers; do
            if [[ -x $decode ]]; then
                "$decode" "${registers[@]}" | grep -v '^Decimal' | paste -sd '|' | sed 's/|/  /g'
            else
                echo "R0..R17: ${registers[*]}"
            fi
        done
}

readout() {
    echo "-- $1 polls, 200 ms apart:"
    "$tool" "${line[@]}" --count "$1" --interval 200 read-holding-registers 0 18 \
        2>"$work/summary" | show_polls
    echo "   (polls: $(cat "$work/summary"))"
}

press() {
    "$tool" "${line[@]}" write-register 100 "$1" >/dev/null
    sleep 0.1
    echo "-- $(tail -1 "$work/sim.log")"
}

readout 12
press 4 # Unit
readout 6
press 7 # Peak
readout 12
press 5 # Memo
readout 3
