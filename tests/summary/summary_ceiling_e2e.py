#!/usr/bin/env python3
"""ZKRSum.exe at the scale of a large company's share: a million machines of
one report each, and a hundred thousand machines of ten reports each,
written here as small reports in the collector's format (Shift-JIS, CR LF,
the sections the tables read), many reports appended to each file as
machines append to a shared log.  The real program summarises each fleet in
the 32-bit test prefix; the test checks the exit code, the row counts of the
tables and a few rows against what the generator wrote, and prints the wall
time and the peak working set of the Windows process.  The fleets are
deleted after.

    summary_ceiling_e2e.py WINE-RUN ZKRSum.exe [MACHINES RUNS PAGES ...]

The fleets are the arguments' triples (PAGES 1 or 0); without them, the two
of the ceiling.  A million machine pages are a million files, more than Wine
writes within a test's time: the million is summarised with /nopages, the
hundred thousand with its pages.
"""
import os
import shutil
import sys
import tempfile
import time
import unittest

import summary_e2e as base
from summary_e2e import win

FLEETS = [(1000000, 1, False), (100000, 10, True)]  # machines, reports of each, pages
MACHINES_PER_FILE = 1000
COMMON = 40  # programs most machines have, of which each has eight
RARE = 2000  # programs a few machines have, of which each has one


def report(machine, run):
    """One report of the machine, the run-th of its surveys (0 first), as
    bytes: what the collector writes with the history's sections only.  The
    memory grows at the sixth run, every tenth machine moves to another
    address at the fourth, and every run adds an update."""
    day = 1 + machine % 28
    lines = [
        'This report is made by software "Zu! Kestova Zuredezadu 1.00"',
        "  in http://www.example.com/zkr/",
        "2001/%02d/%02d(月) 09:%02d:%02d 調査結果" % (1 + run, day, machine // 60 % 60, machine % 60),
        "",
        "ＯＥＭ情報", "  Manufacturer：FUJITSU", "  Model：FMV-%d" % (6000 + machine % 7 * 50), "",
        "ＯＳ：Windows98", "  MajorVersion：4", "  MinorVersion：10", "  BuildNumber：2222", "  CSDVersion： A ", "",
        "ＩＥバージョン：5a", "  レジストリ Version：5.00.2314.1003", "  レジストリ Build：", "  レジストリ IVer：", "",
        "コンピュータ名：PC-%07d" % machine, "",
        "ユーザ名：利用者%07d" % machine, "",
        "画面の解像度：1024 X 768", "",
        "メモリー：%dMB" % (256 if runs_later(run) else 128), "",
        "ドライブ情報", "  Aドライブ：リムーバブル", "  Cドライブ：固定ディスク",
        "    ボリュームラベル：(なし) ファイルシステム：FAT32",
        "    合計：4094MB 使用：%dMB 空き：%dMB" % (2047 + machine % 100, 2047 - machine % 100), "",
        "プリンタ情報", "  EPSON LP-1400：通常使うプリンタ", "  Canon LBP-730", "",
        "WinSock による情報取得", "  ホスト名：pc%07d" % machine,
        "  ＩＰアドレス：10.%d.%d.%d" % (machine // 65536 + (run >= 3 and machine % 10 == 0), machine // 256 % 256,
                                       machine % 256), "",
        "Netbios によるＭａｃアドレスの列挙",
        "  00-40-%02X-%02X-%02X-%02X" % (machine >> 24, machine >> 16 & 255, machine >> 8 & 255, machine & 255), "",
        "アプリケーションの追加と削除情報",
    ]
    lines += ["  共通ソフトウェア %02d" % ((machine + i * 5) % COMMON) for i in range(8)]
    lines.append("  業務ツール %04d" % (machine * 7 % RARE))
    lines += ["  更新プログラム %02d" % i for i in range(run)]
    lines.append("")
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


def runs_later(run):
    return run >= 5


def write_fleet(folder, machines, runs):
    """The fleet's reports, MACHINES_PER_FILE machines to a file, each
    machine's reports in the order of its surveys; the bytes written."""
    written = 0
    for first in range(0, machines, MACHINES_PER_FILE):
        with open(os.path.join(folder, "share%04d.txt" % (first // MACHINES_PER_FILE)), "wb") as f:
            for run in range(runs):
                data = b"".join(report(m, run) for m in range(first, min(first + MACHINES_PER_FILE, machines)))
                f.write(data)
                written += len(data)
    return written


def count_lines(path):
    """The lines of a file, counted by blocks: a table of a million rows is
    not read into memory whole."""
    lines = 0
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            lines += block.count(b"\n")  # a CR LF may straddle two blocks
    return lines


def first_rows(path, n):
    """The header and the first n rows of a table, as csv reads them."""
    with open(path, "rb") as f:
        head = b"".join(f.readline() for _ in range(n + 1))
    return list(base.csv.reader(head.decode("cp932").splitlines()))


class CeilingTest(base.FolderTest):
    def summarise(self, machines, runs, pages):
        reports = self.folder("fleet")
        out = self.folder("tables")
        start = time.monotonic()
        written = write_fleet(reports, machines, runs)
        made = time.monotonic() - start
        args = ["/o", win(out)] + ([] if pages else ["/nopages"]) + [win(reports)]
        start = time.monotonic()
        code, said, peak = base.peak_memory(os.path.basename(self.dir), *args)
        seconds = time.monotonic() - start
        print("\n  %d machines x %d reports (%.0f MB, %d files, written in %.0f s%s): %.1f s, "
              "peak working set %.1f MiB" % (machines, runs, written / 1e6, -(-machines // MACHINES_PER_FILE), made,
                                             "" if pages else ", /nopages", seconds, peak / 2**20))
        self.assertEqual(0, code, said[-5:])
        self.assertGreater(peak, 0, "the process was found and measured")
        self.assertIn("レポート %d 件（ファイル %d 個）から、コンピュータ %d 台の表を作ります。"
                      % (machines * runs, -(-machines // MACHINES_PER_FILE), machines), said)
        shutil.rmtree(reports)
        return out

    def check_tables(self, out, machines, runs):
        self.assertEqual(machines + 1, count_lines(os.path.join(out, "machines.csv")))
        programs = 9 + (runs - 1)  # the last report's
        self.assertEqual(machines * programs + 1, count_lines(os.path.join(out, "installed.csv")))
        # Changes: the memory at the sixth run, the update of each run, the
        # address of every tenth machine at the fourth.
        changes = (runs > 5) + (runs - 1)
        self.assertEqual(machines * changes + sum(1 for m in range(0, machines, 10)) * (runs > 3) + 1,
                         count_lines(os.path.join(out, "changes.csv")))
        rows = base.by_column(first_rows(os.path.join(out, "machines.csv"), 2), "コンピュータ")
        first = rows["PC-0000000"]
        self.assertEqual(("2001/%02d/01 09:00:00" % runs, str(runs), "256" if runs_later(runs - 1) else "128",
                          "10.%d.0.0" % (runs > 3), "00-40-00-00-00-00", "2047", str(programs)),
                         (first["調査日時"], first["調査回数"], first["メモリー(MB)"], first["IPアドレス"],
                          first["アダプタアドレス"], first["C:空き(MB)"], first["インストール済みプログラム数"]))
        self.assertEqual("Windows 98", rows["PC-0000001"]["Windows"])

    def test_fleets(self):
        for machines, runs, pages in FLEETS:
            with self.subTest(machines=machines, runs=runs):
                out = self.summarise(machines, runs, pages)
                self.check_tables(out, machines, runs)
                self.assertEqual(pages, os.path.isdir(os.path.join(out, "pages")))
                if pages:
                    pages_made = sum(len(files) for _, _, files in os.walk(os.path.join(out, "pages")))
                    self.assertEqual(machines + COMMON + RARE + runs - 1, pages_made)
                shutil.rmtree(out)


if __name__ == "__main__":
    base.WINE_RUN, base.ZKRSUM = sys.argv[1:3]
    sizes = [int(n) for n in sys.argv[3:]]
    if sizes:
        FLEETS = [(sizes[i], sizes[i + 1], bool(sizes[i + 2])) for i in range(0, len(sizes), 3)]
    unittest.main(argv=sys.argv[:1], verbosity=2)
