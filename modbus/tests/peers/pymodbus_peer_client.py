#!/usr/bin/python3
"""An independent Modbus client (pymodbus 3.0) for the peer tests: one request per run.

    pymodbus_peer_client.py --device PATH [--baud N] [--parity N|E|O] [--data-bits N]
                            [--stop-bits N] [--framer rtu|ascii] [--address N]
                            [--timeout-ms N] [--count N] COMMAND ARGS...

Commands and output as libmodbus_peer_client: read-coils | read-discrete | read-holding |
read-input START COUNT, write-coil ADDR 0|1, write-register ADDR VALUE, write-coils START BIT...,
write-registers START VALUE..., mask-write-register ADDR AND OR,
write-read-registers WSTART RSTART RCOUNT VALUE..., report-slave-id.
pymodbus waits in whole seconds: --timeout-ms is rounded up to a second.
Exit status: 0 done, 1 bad usage or line, 2 no reply in time, 3 exception reply
("exception CODE NAME" is printed).
"""

import argparse
import math
import sys
import time

from pymodbus.client import ModbusSerialClient
from pymodbus.exceptions import ModbusIOException
from pymodbus.other_message import ReportSlaveIdRequest
from pymodbus.pdu import ExceptionResponse, ModbusExceptions
from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--device", required=True)
    parser.add_argument("--baud", type=int, default=19200)
    parser.add_argument("--parity", choices=["N", "E", "O"], default="N")
    parser.add_argument("--data-bits", type=int, default=8)
    parser.add_argument("--stop-bits", type=int, default=1)
    parser.add_argument("--framer", choices=["rtu", "ascii"], default="rtu")
    parser.add_argument("--address", type=int, default=1)
    parser.add_argument("--timeout-ms", type=int, default=1000)
    parser.add_argument("--count", type=int, default=1)
    parser.add_argument("command")
    parser.add_argument("args", nargs="*", type=lambda text: int(text, 0))
    return parser.parse_args()


def run(client, command, a, unit):
    """Returns (response, [(address, value), ...] to print)."""

    def values(response, start, field, count):
        if response.isError():
            return response, []
        items = getattr(response, field)[:count]
        return response, [(start + i, int(v)) for i, v in enumerate(items)]

    if command in ("read-coils", "read-discrete"):
        read = client.read_coils if command == "read-coils" else client.read_discrete_inputs
        return values(read(a[0], a[1], unit), a[0], "bits", a[1])
    if command in ("read-holding", "read-input"):
        read = (
            client.read_holding_registers
            if command == "read-holding"
            else client.read_input_registers
        )
        return values(read(a[0], a[1], unit), a[0], "registers", a[1])
    if command == "write-coil":
        return client.write_coil(a[0], bool(a[1]), unit), []
    if command == "write-register":
        return client.write_register(a[0], a[1], unit), []
    if command == "write-coils":
        return client.write_coils(a[0], [bool(v) for v in a[1:]], unit), []
    if command == "write-registers":
        return client.write_registers(a[0], a[1:], unit), []
    if command == "mask-write-register":
        return client.mask_write_register(address=a[0], and_mask=a[1], or_mask=a[2], unit=unit), []
    if command == "write-read-registers":
        response = client.readwrite_registers(
            write_address=a[0], read_address=a[1], read_count=a[2], write_registers=a[3:], unit=unit
        )
        return values(response, a[1], "registers", a[2])
    if command == "report-slave-id":
        response = client.execute(ReportSlaveIdRequest(unit=unit))
        if response.isError():
            return response, []
        # pymodbus keeps every byte after the byte count, run indicator included.
        print(" ".join(f"{b:02x}" for b in bytes(response.identifier)))
        return response, []
    raise ValueError(f"unknown command {command}")


def main():
    args = parse_args()
    client = ModbusSerialClient(
        args.device,
        framer=ModbusAsciiFramer if args.framer == "ascii" else ModbusRtuFramer,
        baudrate=args.baud,
        parity=args.parity,
        bytesize=args.data_bits,
        stopbits=args.stop_bits,
        timeout=max(1, math.ceil(args.timeout_ms / 1000)),
        retries=0,
    )
    if not client.connect():
        print(f"cannot open {args.device}", file=sys.stderr)
        return 1
    micros = []
    try:
        for n in range(args.count):
            start = time.monotonic()
            response, lines = run(client, args.command, args.args, args.address)
            micros.append(int((time.monotonic() - start) * 1e6))
            if isinstance(response, ExceptionResponse):
                code = response.exception_code
                print(f"exception {code} {ModbusExceptions.decode(code)}")
                return 3
            if isinstance(response, ModbusIOException):
                print(f"timeout: {response}", file=sys.stderr)
                return 2
            if response.isError():
                print(f"failed: {response}", file=sys.stderr)
                return 1
            if n + 1 == args.count:
                for address, value in lines:
                    print(f"{address} {value}")
    except (ValueError, IndexError) as error:
        print(error, file=sys.stderr)
        return 1
    finally:
        client.close()
    if args.count > 1:
        micros.sort()
        p99 = micros[math.ceil(0.99 * len(micros)) - 1]
        median = micros[len(micros) // 2]
        print(f"round-trip-us count {len(micros)} median {median} p99 {p99} max {micros[-1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
