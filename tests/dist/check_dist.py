#!/usr/bin/env python3
"""Builds the release zip and checks what an administrator gets from it.

    check_dist.py ROOT
"""
import re
import subprocess
import sys
import zipfile

root = sys.argv[1]
out = subprocess.run([root + "/scripts/make-dist.sh"], capture_output=True, text=True)
print(out.stdout + out.stderr, end="")
if out.returncode != 0:
    sys.exit("make-dist failed")
version = re.search(r'#define ZKR_VERSION_TEXT "(.*)"', open(root + "/build/generated/Version.h").read()).group(1)
problems = []
with zipfile.ZipFile("%s/build/dist/ZKR-%s.zip" % (root, version)) as z:
    names = sorted(z.namelist())
    wanted = sorted("ZKR-%s/%s" % (version, n) for n in ("ZKR.exe", "ZKRSet.exe", "ZKRSum.exe", "ZKR.ini", "ZKR-Guide.txt"))
    if names != wanted:
        problems.append("zip holds %s, not %s" % (names, wanted))
    for text in ("ZKR.ini", "ZKR-Guide.txt"):
        data = z.read("ZKR-%s/%s" % (version, text))
        try:
            data.decode("cp932")
        except UnicodeDecodeError as e:
            problems.append("%s is not Shift-JIS: %s" % (text, e))
        if data.count(b"\n") != data.count(b"\r\n") or not data.endswith(b"\r\n"):
            problems.append("%s has line ends other than CR LF" % text)
    guide = z.read("ZKR-%s/ZKR-Guide.txt" % version).decode("cp932")
    for must in ("%ComputerName%", "%UserName%", "%WindowsDir%", "%SystemDir%", "書き込みファイルオープンエラー",
                 "レジストリに書きません", "Windows 95", "machines.csv"):
        if must not in guide:
            problems.append("the guide does not mention %s" % must)
    for exe in ("ZKR.exe", "ZKRSet.exe", "ZKRSum.exe"):
        data = z.read("ZKR-%s/%s" % (version, exe))
        if data[:2] != b"MZ":
            problems.append("%s is no program" % exe)
        # The version record's strings are UTF-16 in the resource.
        if ("ProductVersion\0" + version).encode("utf-16-le") not in data:
            problems.append("%s does not carry ProductVersion %s" % (exe, version))
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
