#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

"""Reads what the checks and the release need of the Windows programs and installers.

    windows_files.py time-stamp EXE       the time stamp in the program's file header, which
                                          packaging sets to SOURCE_DATE_EPOCH
    windows_files.py property MSI NAME    one property of an installer

Programs (PE files) are read directly; installers through msitools' msiinfo, whose exports
are the tables as Windows Installer keeps them.
"""

import pathlib
import struct
import subprocess
import sys
import tempfile

MACHINES = {0x014C: "x86", 0x8664: "x64"}
# IMAGE_DLLCHARACTERISTICS_* bits the checks name.
DYNAMIC_BASE = 0x0040
NX_COMPAT = 0x0100


class NotAProgram(ValueError):
    pass


class PE:
    """The headers of a Windows program, and the DLLs it imports."""

    def __init__(self, path):
        self.path = pathlib.Path(path)
        self.data = self.path.read_bytes()
        data = self.data
        if data[:2] != b"MZ" or len(data) < 64:
            raise NotAProgram(f"{self.path} is not a Windows program (no MZ header)")
        header = struct.unpack_from("<I", data, 60)[0]
        if data[header:header + 4] != b"PE\0\0":
            raise NotAProgram(f"{self.path} has no PE header at {header}")
        (self.machine_code, sections, self.time_stamp, _, _, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, header + 4)
        optional = header + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        if magic not in (0x10B, 0x20B):
            raise NotAProgram(f"{self.path}: unknown optional header magic {magic:#x}")
        self.pe32_plus = magic == 0x20B
        self.dll_characteristics = struct.unpack_from("<H", data, optional + 70)[0]
        directories = optional + (112 if self.pe32_plus else 96)
        count = struct.unpack_from("<I", data, directories - 4)[0]
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i)
                            for i in range(count)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            _, virtual_size, address, raw_size, raw_offset = struct.unpack_from(
                "<8sIIII", data, table + 40 * i)
            self.sections.append((address, max(virtual_size, raw_size), raw_offset))

    @property
    def machine(self):
        return MACHINES.get(self.machine_code, f"{self.machine_code:#06x}")

    def offset(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return raw + rva - address
        raise NotAProgram(f"{self.path}: address {rva:#x} is in no section")

    def string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    @property
    def imports(self):
        """The DLLs the program imports from, as its import table names them."""
        if len(self.directories) < 2 or self.directories[1][0] == 0:
            return []
        names = []
        entry = self.offset(self.directories[1][0])
        while True:
            descriptor = struct.unpack_from("<IIIII", self.data, entry)
            if not any(descriptor):
                return names
            names.append(self.string(descriptor[3]))
            entry += 20


def msiinfo(*arguments):
    """msiinfo's output, run in a folder of its own: it writes binary cells there as files."""
    with tempfile.TemporaryDirectory() as scratch:
        done = subprocess.run(["msiinfo", *map(str, arguments)], cwd=scratch,
                              capture_output=True, check=False)
    if done.returncode != 0:
        raise RuntimeError(f"msiinfo {' '.join(map(str, arguments))}: "
                           f"{done.stderr.decode(errors='replace').strip()}")
    # msitools gives the cells in UTF-8, whatever code page the tables are stored in.
    return done.stdout.decode("utf-8").replace("\r", "")


def table(msi, name):
    """A table's rows, each a dict by column name (binary cells name the file msiinfo wrote)."""
    lines = msiinfo("export", msi, name).split("\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def properties(msi):
    return {row["Property"]: row["Value"] for row in table(msi, "Property")}


def code_page(msi):
    """The code page the tables declare (_ForceCodepage's last line: "1252\\t_ForceCodepage")."""
    lines = [line for line in msiinfo("export", msi, "_ForceCodepage").replace("\0", "")
             .split("\n") if line]
    return lines[-1].split("\t")[0] if lines else ""


def summary(msi):
    """The summary information stream: "Template", "Source" and the rest, as text."""
    facts = {}
    for line in msiinfo("suminfo", msi).split("\n"):
        name, _, value = line.partition(": ")
        if value:
            facts[name] = value
    return facts


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "time-stamp":
        print(PE(arguments[1]).time_stamp)
    elif len(arguments) == 3 and arguments[0] == "property":
        value = properties(arguments[1]).get(arguments[2])
        if value is None:
            raise SystemExit(f"error: {arguments[1]} has no property {arguments[2]}")
        print(value)
    else:
        raise SystemExit("usage: windows_files.py time-stamp EXE | property MSI NAME")


if __name__ == "__main__":
    try:
        main(sys.argv[1:])
    except (OSError, ValueError, RuntimeError) as error:
        raise SystemExit(f"error: {error}") from None
