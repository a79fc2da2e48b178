#!/usr/bin/env python3
"""Checks the Windows programs as files, without running them.

  pe_check.py --objdump OBJDUMP --icon ICON.ico --gui GAME.exe --console TOOL.exe
      Each .exe imports only DLLs that ship with Windows (objdump -p's import
      table against the allow-list below); GAME.exe is a windowed program and
      TOOL.exe a console one; both carry ICON.ico, image for image, as their
      first icon; both let Windows load them anywhere in the 64-bit address
      space (with the relocations that takes) and keep their data from running;
      both declare in their manifest that they are per-monitor DPI aware.
  pe_check.py --embedded EXE SYMBOL OUT
      Writes to OUT the bytes the program embeds as SYMBOL (an array written
      by stickpuff_embed, with SYMBOL_size its length), read from the .exe's
      own sections through its symbol table.
"""
import argparse
import re
import struct
import subprocess
import sys

# DLLs that every Windows from 7 on ships. The C and C++ runtimes
# (libstdc++-6, libgcc_s_seh-1, libwinpthread-1), SDL2.dll and the other
# libraries must not be among the imports: they are linked in.
SYSTEM_DLLS = {
    "advapi32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
    "oleaut32.dll", "setupapi.dll", "shell32.dll", "user32.dll", "version.dll", "winmm.dll",
}
SUBSYSTEMS = {2: "Windows GUI", 3: "Windows CUI"}
# The programs read maps and recordings from strangers: the DLL characteristics
# that make Windows randomise where they load and refuse to run their data.
HARDENING = {0x0020: "HIGH_ENTROPY_VA", 0x0040: "DYNAMIC_BASE", 0x0100: "NX_COMPAT"}
RT_ICON, RT_GROUP_ICON, RT_MANIFEST = 3, 14, 24


class Pe:
    """The parts of a PE32+ file these checks read."""

    def __init__(self, path):
        self.path = path
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        if d[:2] != b"MZ":
            raise ValueError(f"{path}: not an MZ executable")
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path}: no PE signature")
        coff = pe + 4
        (self.machine, sections, _, self.symbols_at, self.symbol_count, optional_size,
         _) = struct.unpack_from("<HHIIIHH", d, coff)
        optional = coff + 20
        if struct.unpack_from("<H", d, optional)[0] != 0x20B:
            raise ValueError(f"{path}: not a 64-bit (PE32+) program")
        self.subsystem, self.dll_characteristics = struct.unpack_from("<HH", d, optional + 68)
        self.resources_rva = struct.unpack_from("<I", d, optional + 112 + 2 * 8)[0]
        # A program without base relocations cannot be moved, whatever it claims.
        self.relocations_size = struct.unpack_from("<I", d, optional + 112 + 5 * 8 + 4)[0]
        self.sections = []
        for i in range(sections):
            at = optional + optional_size + 40 * i
            name = d[at:at + 8].rstrip(b"\0").decode()
            virtual_size, rva, raw_size, raw_at = struct.unpack_from("<IIII", d, at + 8)
            self.sections.append((name, rva, max(virtual_size, raw_size), raw_at, raw_size))

    def offset(self, rva):
        for _, start, size, raw_at, raw_size in self.sections:
            if start <= rva < start + size:
                if rva - start >= raw_size:
                    raise ValueError(f"{self.path}: RVA {rva:#x} lies in uninitialised data")
                return raw_at + rva - start
        raise ValueError(f"{self.path}: RVA {rva:#x} is in no section")

    def read(self, rva, size):
        at = self.offset(rva)
        return self.data[at:at + size]

    # ---- resources ----
    def _directory(self, at):
        base = self.offset(self.resources_rva)
        named, ids = struct.unpack_from("<HH", self.data, base + at + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", self.data, base + at + 16 + 8 * i)
            yield name, target & 0x7FFFFFFF, bool(target & 0x80000000)

    def resources(self, kind):
        """{id: bytes} of the resources of one type (first language of each)."""
        found = {}
        if not self.resources_rva:
            return found
        base = self.offset(self.resources_rva)
        for type_id, type_at, _ in self._directory(0):
            if type_id != kind:
                continue
            for res_id, res_at, _ in self._directory(type_at):
                _, lang_at, _ = next(self._directory(res_at))
                rva, size = struct.unpack_from("<II", self.data, base + lang_at)
                found[res_id] = self.read(rva, size)
        return found

    # ---- symbols ----
    def symbol(self, wanted):
        """(rva) of a symbol in the COFF symbol table the linker left in."""
        if not self.symbols_at:
            raise ValueError(f"{self.path}: no symbol table (stripped?)")
        strings = self.symbols_at + 18 * self.symbol_count
        i = 0
        while i < self.symbol_count:
            at = self.symbols_at + 18 * i
            raw = self.data[at:at + 8]
            if raw[:4] == b"\0\0\0\0":
                start = strings + struct.unpack_from("<I", raw, 4)[0]
                name = self.data[start:self.data.index(b"\0", start)].decode()
            else:
                name = raw.rstrip(b"\0").decode()
            value, section, _, _, aux = struct.unpack_from("<IhHBB", self.data, at + 8)
            if name == wanted and section > 0:
                return self.sections[section - 1][1] + value
            i += 1 + aux
        raise ValueError(f"{self.path}: no symbol {wanted}")


def icon_images(ico_path):
    with open(ico_path, "rb") as f:
        d = f.read()
    reserved, kind, count = struct.unpack_from("<HHH", d, 0)
    if reserved != 0 or kind != 1:
        raise ValueError(f"{ico_path}: not an icon file")
    images = []
    for i in range(count):
        width, height, _, _, _, _, size, at = struct.unpack_from("<BBBBHHII", d, 6 + 16 * i)
        images.append(((width or 256, height or 256), d[at:at + size]))
    return images


def check_program(pe, objdump, subsystem, icon, problems):
    listing = subprocess.run([objdump, "-p", pe.path], check=True, capture_output=True,
                             text=True).stdout
    dlls = sorted({m.lower() for m in re.findall(r"DLL Name: (\S+)", listing)})
    foreign = [dll for dll in dlls if dll not in SYSTEM_DLLS]
    if not dlls:
        problems.append(f"{pe.path}: objdump lists no imported DLL at all")
    if foreign:
        problems.append(f"{pe.path} imports DLLs that do not ship with Windows: {foreign}")
    if pe.subsystem != subsystem:
        problems.append(f"{pe.path}: subsystem {SUBSYSTEMS.get(pe.subsystem, pe.subsystem)}, "
                        f"expected {SUBSYSTEMS[subsystem]}")
    missing = [name for bit, name in HARDENING.items() if not pe.dll_characteristics & bit]
    if missing:
        problems.append(f"{pe.path}: DLL characteristics {pe.dll_characteristics:#06x} lack "
                        f"{', '.join(missing)}")
    if not pe.relocations_size:
        problems.append(f"{pe.path}: no base relocations, so Windows cannot load it elsewhere")
    # Windows stretches a program that is not DPI aware, blurred, at 150% or 200%.
    manifests = pe.resources(RT_MANIFEST)
    manifest = manifests.get(1, b"").decode("utf-8", "replace")
    if "<dpiAwareness" not in manifest or "PerMonitorV2" not in manifest or "true/pm" not in manifest:
        problems.append(f"{pe.path}: its manifest does not declare per-monitor DPI awareness")
    groups = pe.resources(RT_GROUP_ICON)
    icons = pe.resources(RT_ICON)
    if not groups:
        problems.append(f"{pe.path}: no icon")
        return dlls
    first = groups[min(groups)]
    count = struct.unpack_from("<H", first, 4)[0]
    carried = []
    for i in range(count):
        width, height, _, _, _, _, _, icon_id = struct.unpack_from("<BBBBHHIH", first, 6 + 14 * i)
        carried.append(((width or 256, height or 256), icons.get(icon_id, b"")))
    expected = icon_images(icon)
    if carried != expected:
        problems.append(f"{pe.path}: its icon ({[s for s, _ in carried]}) is not {icon} "
                        f"({[s for s, _ in expected]}) image for image")
    return dlls


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump")
    parser.add_argument("--icon")
    parser.add_argument("--gui")
    parser.add_argument("--console")
    parser.add_argument("--embedded", nargs=3, metavar=("EXE", "SYMBOL", "OUT"))
    args = parser.parse_args()

    if args.embedded:
        exe, symbol, out = args.embedded
        pe = Pe(exe)
        size = struct.unpack("<Q", pe.read(pe.symbol(symbol + "_size"), 8))[0]
        data = pe.read(pe.symbol(symbol), size + 1)
        if len(data) != size + 1 or data[-1] != 0:
            raise SystemExit(f"{exe}: {symbol} is not {size} bytes and a 0")
        with open(out, "wb") as f:
            f.write(data[:-1])
        return

    problems = []
    for path, subsystem in ((args.gui, 2), (args.console, 3)):
        pe = Pe(path)
        if pe.machine != 0x8664:
            problems.append(f"{path}: machine {pe.machine:#x}, not x86-64")
        dlls = check_program(pe, args.objdump, subsystem, args.icon, problems)
        print(f"{path}: {SUBSYSTEMS.get(pe.subsystem, pe.subsystem)}, "
              f"DLL characteristics {pe.dll_characteristics:#06x}, imports {', '.join(dlls)}")
    for problem in problems:
        print("FAIL:", problem, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
