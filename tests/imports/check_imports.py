#!/usr/bin/env python3
"""Checks that Windows programs load on every Windows the system claims.

The loader of Windows 95, 98 and NT 4.0 refuses a program before its first
instruction when one static import names a function its DLL does not export,
or when the PE header asks for a newer subsystem.  Wine exports everything
whatever version it pretends to be, so only the import tables can show this.

    check_imports.py [--objdump PROG] [--sources DIR]... BASELINE_DIR EXE...

BASELINE_DIR holds one list per DLL (<dll>.txt, one exported name a line),
newer.txt (DLL!name, first Windows, source; "~" lines are in the baseline but
carry a caveat) and newer-names.txt (messages, styles and flags the old
systems lack, which no import table shows; the sources are scanned for them).
Prints every import and name outside the baseline and exits 1 if there is
one; the caveats are printed as notes.
"""
import argparse
import os
import re
import subprocess
import sys

# Windows 95 and NT 4.0 load subsystem 4.0 at most.
MAX_SUBSYSTEM = (4, 0)


def read_baseline(folder):
    """Returns ({dll: set(names)}, {dll!name: first Windows}, {dll!name: caveat})."""
    exports, newer, caveats = {}, {}, {}
    for entry in sorted(os.listdir(folder)):
        path = os.path.join(folder, entry)
        if entry == "newer-names.txt":
            continue
        if entry == "newer.txt":
            with open(path, encoding="utf-8") as f:
                for line in f:
                    if not line.strip() or line.startswith("#"):
                        continue
                    fields = line.rstrip("\n").split("\t")
                    name, when = fields[0], fields[1] if len(fields) > 1 else ""
                    if name.startswith("~"):
                        caveats[name[1:].lower()] = when
                    else:
                        newer[name.lower()] = when
        elif entry.endswith(".txt"):
            with open(path, encoding="utf-8") as f:
                exports[entry[:-4].lower()] = {l.strip() for l in f if l.strip()}
    return exports, newer, caveats


def read_newer_names(folder):
    """Returns {name: first version} of newer-names.txt."""
    names = {}
    with open(os.path.join(folder, "newer-names.txt"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                fields = line.rstrip("\n").split("\t")
                names[fields[0]] = fields[1] if len(fields) > 1 else ""
    return names


def scan_sources(folders, names):
    """Returns the places in the sources that use a name the old systems lack."""
    pattern = re.compile(r"\b(%s)\b" % "|".join(map(re.escape, sorted(names))))
    found = []
    for folder in folders:
        for root, _, files in sorted(os.walk(folder)):
            for entry in sorted(files):
                if not entry.endswith((".cpp", ".h", ".c", ".rc")):
                    continue
                path = os.path.join(root, entry)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        for m in pattern.finditer(line):
                            found.append("%s:%d: %s: %s" % (path, number, m.group(1),
                                                            names[m.group(1)]))
    return found


def read_pe(objdump, exe):
    """Returns (header fields, [(dll, name or None, ordinal or None)])."""
    text = subprocess.run([objdump, "-p", exe], check=True, capture_output=True,
                          text=True).stdout
    header = {}
    for key in ("MajorSubsystemVersion", "MinorSubsystemVersion",
                "MajorOSystemVersion", "MinorOSystemVersion"):
        m = re.search(r"^%s\s+(\d+)" % key, text, re.M)
        header[key] = int(m.group(1)) if m else None
    imports = []
    dll = None
    for line in text.splitlines():
        m = re.match(r"\s*DLL Name: (\S+)", line)
        if m:
            dll = m.group(1)
            continue
        if dll is None:
            continue
        if not line.strip():
            dll = None  # a DLL's list ends with an empty line
            continue
        # "<vma>  <hint>  <name>", or "<vma>  <ordinal>  <none>" by ordinal
        m = re.match(r"\s+[0-9a-f]+\s+(\d+)\s+(\S+)", line)
        if m:
            if m.group(2) == "<none>":
                imports.append((dll, None, int(m.group(1))))
            else:
                imports.append((dll, m.group(2), None))
    return header, imports


def check(objdump, baseline, exe):
    """Returns (problems, notes) of one program."""
    exports, newer, caveats = baseline
    problems, notes = [], []
    header, imports = read_pe(objdump, exe)

    sub = (header["MajorSubsystemVersion"], header["MinorSubsystemVersion"])
    if None in sub or sub > MAX_SUBSYSTEM:
        problems.append("subsystem version %s.%s (Windows 95 and NT 4.0 load 4.0 at most)" % sub)
    osv = (header["MajorOSystemVersion"], header["MinorOSystemVersion"])
    if None in osv or osv > MAX_SUBSYSTEM:
        problems.append("operating system version %s.%s (4.0 at most)" % osv)
    if not imports:
        problems.append("no import table read (objdump's output not understood)")

    for dll, name, ordinal in imports:
        base = dll.lower()
        # The print spooler's DLL is winspool.drv on every system.
        if base.endswith(".dll") or base.endswith(".drv"):
            base = base[:-4]
        if ordinal is not None:
            problems.append("%s: ordinal %d (ordinals differ between systems)" % (dll, ordinal))
            continue
        key = "%s!%s" % (base, name)
        if base not in exports:
            problems.append("%s!%s: no baseline list for %s" % (dll, name, dll))
        elif name not in exports[base]:
            when = newer.get(key.lower(), "first Windows unknown here")
            problems.append("%s!%s: %s" % (dll, name, when))
        if key.lower() in caveats:
            notes.append("%s!%s: %s" % (dll, name, caveats[key.lower()]))
        elif base == "msvcrt" and "msvcrt!*" in caveats:
            pass  # one note for msvcrt as a whole, below
    if any(d.lower() == "msvcrt.dll" for d, _, _ in imports) and "msvcrt!*" in caveats:
        notes.append("msvcrt.dll: %s" % caveats["msvcrt!*"])
    return problems, notes


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--objdump", default="i686-w64-mingw32-objdump")
    parser.add_argument("--sources", action="append", default=[],
                        help="a folder of the programs' sources to scan for newer names")
    parser.add_argument("baseline")
    parser.add_argument("exes", nargs="+")
    args = parser.parse_args()

    baseline = read_baseline(args.baseline)
    failed = False
    for exe in args.exes:
        problems, notes = check(args.objdump, baseline, exe)
        name = os.path.basename(exe)
        for note in notes:
            print("%s: note: %s" % (name, note))
        for problem in problems:
            print("%s: outside the baseline: %s" % (name, problem))
        if problems:
            failed = True
        else:
            print("%s: every import is in the baseline" % name)
    if args.sources:
        found = scan_sources(args.sources, read_newer_names(args.baseline))
        for place in found:
            print("newer than the baseline: %s" % place)
        if found:
            failed = True
        else:
            print("no source uses a message, style or flag newer than the baseline")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
