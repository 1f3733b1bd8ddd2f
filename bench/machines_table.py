#!/usr/bin/env python3
"""The peer the summary is measured against: a small script, run natively
on the host, that makes the machines table from the same reports.

    machines_table.py FOLDER|FILE OUTPUT.csv [PROGRAMS.csv]

Reads every .txt file of the folder (or the one file), splits it into
reports at their header lines, keeps each machine's newest report and
writes one row a machine: its name, the survey's date, the user, the
operating system, memory, the host's addresses and adapters, the number
of programs, and the file; with PROGRAMS.csv also each program of the
machines' newest reports and the number of machines that have it, as
ZKRSum's programs.csv counts them.  Prints the seconds it took and its
peak memory.
"""
import csv
import os
import resource
import sys
import time

HEADER = b'This report is made by software "Zu! Kestova Zuredezadu '
SINGLE = {"コンピュータ名：": "computer", "ユーザ名：": "user", "ＯＳ：": "os", "メモリー：": "memory"}
SECTIONS = {"WinSock による情報取得": "winsock", "Netbios によるＭａｃアドレスの列挙": "netbios",
            "アプリケーションの追加と削除情報": "programs"}


def reports_of(data):
    """The reports of one file's bytes, each as its lines."""
    starts = []
    at = data.find(HEADER)
    while at >= 0:
        starts.append(at)
        at = data.find(HEADER, at + 1)
    for begin, end in zip(starts, starts[1:] + [len(data)]):
        yield data[begin:end].decode("cp932", "replace").split("\r\n")


def machine_of(lines, source):
    row = {"date": lines[2][:-len(" 調査結果")] if len(lines) > 2 else "", "addresses": [], "adapters": [],
           "programs": 0, "names": set(), "source": source}
    section = None
    for line in lines[3:]:
        if not line:
            section = None
        elif line[0] != " ":
            section = SECTIONS.get(line)
            for label, field in SINGLE.items():
                if line.startswith(label):
                    row[field] = line[len(label):]
        elif section == "winsock" and line.startswith("  ＩＰアドレス："):
            row["addresses"].append(line[len("  ＩＰアドレス："):])
        elif section == "netbios":
            row["adapters"].append(line.strip())
        elif section == "programs":
            row["programs"] += 1
            row["names"].add(line.strip())
    return row


def main():
    start = time.monotonic()
    path, output = sys.argv[1], sys.argv[2]
    files = [path] if os.path.isfile(path) else sorted(
        os.path.join(path, name) for name in os.listdir(path) if name.lower().endswith(".txt"))
    machines = {}
    for name in files:
        with open(name, "rb") as f:
            data = f.read()
        for lines in reports_of(data):
            row = machine_of(lines, name)
            key = row.get("computer", "").upper()
            if key not in machines or machines[key]["date"] <= row["date"]:
                machines[key] = row
    with open(output, "w", newline="", encoding="cp932", errors="replace") as f:
        table = csv.writer(f)
        table.writerow(["コンピュータ", "調査日時", "ユーザ名", "OS", "メモリー", "IPアドレス", "アダプタ", "プログラム数", "ファイル"])
        for key in sorted(machines):
            m = machines[key]
            table.writerow([m.get("computer", ""), m["date"], m.get("user", ""), m.get("os", ""), m.get("memory", ""),
                            " ".join(m["addresses"]), " ".join(m["adapters"]), m["programs"], m["source"]])
    if len(sys.argv) > 3:
        counts = {}
        for m in machines.values():
            for name in m["names"]:
                counts[name] = counts.get(name, 0) + 1
        with open(sys.argv[3], "w", newline="", encoding="cp932", errors="replace") as f:
            table = csv.writer(f)
            table.writerow(["プログラム名", "コンピュータ数"])
            for name in sorted(counts):
                table.writerow([name, counts[name]])
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
    print("%d files, %d machines  %.3f s  peak %.1f MiB" % (len(files), len(machines), time.monotonic() - start, peak))


if __name__ == "__main__":
    main()
