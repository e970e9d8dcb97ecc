#!/usr/bin/python3
"""An independent Modbus server (pymodbus 3.0) for the peer tests; runs until it is killed.

    pymodbus_peer_server.py --device PATH [--baud N] [--parity N|E|O] [--data-bits N]
                            [--stop-bits N] [--framer rtu|ascii] [--address N]

Serves what pymodbus's server decodes: function codes 1-8 (8 with its sub-functions), 11, 12,
15-17, 20-24 and 43/14, at addresses 0-99 of each table, filled as
    coils[i] = (i % 3 == 0), discrete inputs[i] = i % 2,
    holding registers[i] = i * 3 + 1, input registers[i] = 1000 + i.
Report slave id (17) and device identification (43/14) answer with vendor "QuelnetPeer",
product code "PYMODBUS", revision "3.0". Broadcasts (address 0) are carried out unanswered.
Prints "ready" once it listens.
"""

import argparse
import asyncio
import sys

from serial import SerialException

from pymodbus.datastore import (
    ModbusSequentialDataBlock,
    ModbusServerContext,
    ModbusSlaveContext,
)
from pymodbus.device import ModbusDeviceIdentification
from pymodbus.server.async_io import ModbusSerialServer
from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer

TABLE_SIZE = 100


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--device", required=True)
    parser.add_argument("--baud", type=int, default=19200)
    parser.add_argument("--parity", choices=["N", "E", "O"], default="N")
    parser.add_argument("--data-bits", type=int, default=8)
    parser.add_argument("--stop-bits", type=int, default=1)
    parser.add_argument("--framer", choices=["rtu", "ascii"], default="rtu")
    parser.add_argument("--address", type=int, default=1)
    return parser.parse_args()


def filled_context(address):
    def block(values):
        return ModbusSequentialDataBlock(0, list(values))

    slave = ModbusSlaveContext(
        co=block(int(i % 3 == 0) for i in range(TABLE_SIZE)),
        di=block(i % 2 for i in range(TABLE_SIZE)),
        hr=block(i * 3 + 1 for i in range(TABLE_SIZE)),
        ir=block(1000 + i for i in range(TABLE_SIZE)),
        zero_mode=True,
    )
    return ModbusServerContext(slaves={address: slave}, single=False)


async def serve(args):
    identity = ModbusDeviceIdentification(
        info_name={
            "VendorName": "QuelnetPeer",
            "ProductCode": "PYMODBUS",
            "MajorMinorRevision": "3.0",
        }
    )
    server = ModbusSerialServer(
        filled_context(args.address),
        ModbusAsciiFramer if args.framer == "ascii" else ModbusRtuFramer,
        identity=identity,
        port=args.device,
        baudrate=args.baud,
        parity=args.parity,
        bytesize=args.data_bits,
        stopbits=args.stop_bits,
        broadcast_enable=True,
    )
    try:
        await server.start()
    except SerialException as error:
        print(error, file=sys.stderr)
        return 1
    if server.transport is None:
        print(f"cannot open {args.device}", file=sys.stderr)
        return 1
    print("ready", flush=True)
    await server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(asyncio.run(serve(parse_args())))
