#!/usr/bin/env python3
"""The import check names what would lock out the old systems.

    checker_test.py CHECKER OBJDUMP BASELINE_DIR PROBE_EXE PROBE_SOURCES
"""
import subprocess
import sys

checker, objdump, baseline, probe, sources = sys.argv[1:6]
run = subprocess.run([sys.executable, checker, "--objdump", objdump, "--sources", sources,
                      baseline, probe], capture_output=True, text=True)
print(run.stdout, end="")
expected = [
    "outside the baseline: KERNEL32.dll!GetTickCount64: Vista",
    "outside the baseline: USER32.dll!GetAncestor: 98 / 2000 (not 95, not NT4)",
    "outside the baseline: VERSION.dll!GetFileVersionInfoSizeA: no baseline list for VERSION.dll",
    "outside the baseline: subsystem version 5.0",
    "probe.c:15: TVM_GETITEMSTATE: comctl32 5.80 (IE5)",
]
missing = [e for e in expected if e not in run.stdout]
for e in missing:
    print("not reported: %s" % e)
# What is in the baseline is not reported.
wrong = [l for l in run.stdout.splitlines()
         if "outside the baseline" in l and ("GetDesktopWindow" in l or "ExitProcess" in l)]
for l in wrong:
    print("reported though in the baseline: %s" % l)
if run.returncode != 1:
    print("exit code %d, expected 1" % run.returncode)
sys.exit(1 if missing or wrong or run.returncode != 1 else 0)
