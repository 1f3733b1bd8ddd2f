#!/usr/bin/env python3
"""ZKRSum.exe reading hostile and broken reports end to end: a real report of
ZKR.exe whose program names and dumped registry values hold the report
header's text (made by make_reports as hostile.txt), appended files cut
inside a double-byte character before the next machine's report, values too
long for a cell, survey dates that are no dates, and one report of six
million programs beside two sound ones.  The tables are read back with
Python's csv module.

    summary_reading_e2e.py WINE-RUN ZKRSum.exe REPORTS-FOLDER
"""
import os
import re
import shutil
import sys
import time
import unittest

import summary_e2e as base
from summary_e2e import (FolderTest, by_column, expected_cells, peak_memory, read_table, report_text, summarize,
                         win, with_line, write_report)

# The 完全 column's mark of a sound report.
SOUND = ("○",)
HEADER = 'This report is made by software "Zu! Kestova Zuredezadu 1.00"'
DOUBTFUL = "空行の後に始まっていないレポートです（前のレポートが切れているか、偽物です）: %s の %d 行目"
CUT = "途中で切れたレポートです: %s の %d 行目から"
FRAGMENT = "何のコンピュータのものか分からない、途中で切れたレポートは使いませんでした: %s の %d 行目から"


def named(text, name):
    return with_line(text, "コンピュータ名：", name)


def line_of(text, at):
    """The line number of position at."""
    return text.count("\r\n", 0, at) + 1


def machines(folder):
    return by_column(read_table(os.path.join(folder, "machines.csv")), "コンピュータ名")


class HeaderText(FolderTest):
    def test_header_text_in_a_real_report_is_text_of_it(self):
        hostile = report_text("hostile")
        # The report holds what the test is about: the header's text in a
        # program name and in a dumped value, whole and as its first line.
        for line in ["  Tool " + HEADER + "    in ", "  " + HEADER + "\r\n", '  Note="' + HEADER + "    in ",
                     '  Quoted="' + HEADER + "\r\n"]:
            self.assertIn(line, hostile)
        alone, appended = self.folder("alone"), self.folder("appended")
        write_report(alone, "hostile.txt", named(hostile, "PC-HOSTILE"))
        # Appended both ways with another machine's report.
        other = named(report_text("win98"), "PC-OTHER")
        write_report(appended, "first.txt", named(hostile, "PC-HOSTILE1") + other)
        write_report(appended, "last.txt", named(other, "PC-OTHER2") + named(hostile, "PC-HOSTILE2"))
        for folder, rows in [(alone, ["PC-HOSTILE"]), (appended, ["PC-HOSTILE1", "PC-OTHER", "PC-OTHER2",
                                                                  "PC-HOSTILE2"])]:
            out = self.folder("out-" + os.path.basename(folder))
            code, said = summarize(win(folder), "/o", win(out))
            self.assertEqual(0, code, said)
            for line in said:
                self.assertNotRegex(line, "切れた|疑わしい|空行の後", "every report is sound")
            cells = machines(out)
            self.assertEqual(sorted(rows), sorted(cells))
            for name in rows:
                self.assertIn(cells[name]["完全"], SOUND, name)
                self.assertEqual(expected_cells(hostile)["調査日時"] if "HOSTILE" in name else
                                 expected_cells(other)["調査日時"], cells[name]["調査日時"], name)
            installed = read_table(os.path.join(out, "installed.csv"))
            programs = {r[1] for r in installed[1:] if r[0] == rows[0]}
            self.assertIn(HEADER, programs)
            self.assertTrue(any(p.startswith("Tool " + HEADER) and p.endswith("調査結果") for p in programs), programs)


class Cuts(FolderTest):
    def test_a_cut_inside_a_character_loses_no_machine(self):
        after = named(report_text("win2k"), "PC-NEXT")
        # 部 of the default printer 経理部 is two bytes: its lead byte alone
        # would take the header's T; or the cut falls after its second byte,
        # or after an ASCII byte.
        cases = {"lead": (2, 1), "second": (3, 0), "ascii": (6, 0)}  # characters of 経理部 LP, bytes more
        reports = self.folder("reports")
        texts = {}
        for name, (characters, more) in cases.items():
            text = named(report_text("win98"), "PC-CUT-" + name)
            printer = text.index("経理部 LP-9000")
            cut = len(text[:printer + characters].encode("cp932")) + more
            raw = text.encode("cp932")
            self.assertEqual(name == "lead", raw[cut - 1] == 0x95, "部's lead byte")
            write_report(reports, name + ".txt", raw[:cut] + named(after, "PC-NEXT-" + name).encode("cp932"))
            texts[name] = text
        out = self.folder("out")
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(0, code, said)
        r = win(reports) + "\\"
        rows = read_table(os.path.join(out, "machines.csv"))
        files = {}
        for row in rows[1:]:
            cell = dict(zip(rows[0], row))
            files.setdefault(cell["レポートファイル"], {})[cell["コンピュータ名"]] = cell
        want = expected_cells(after)
        for name, text in texts.items():
            with self.subTest(cut=name):
                self.assertIn(CUT % (r + name + ".txt", 1), said)
                self.assertIn(DOUBTFUL % (r + name + ".txt", line_of(text, text.index("経理部 LP-9000"))), said)
                cells = files[r + name + ".txt"]
                self.assertEqual({"PC-CUT-" + name, "PC-NEXT-" + name}, set(cells))
                cut = cells["PC-CUT-" + name]
                self.assertEqual(("×", expected_cells(text)["調査日時"], ""),
                                 (cut["完全"], cut["調査日時"], cut["通常使うプリンタ"]), "the cut line is not used")
                nxt = cells["PC-NEXT-" + name]
                for column in ["調査日時", "ユーザ名", "メモリー(MB)", "ホスト名"]:
                    self.assertEqual(want[column], nxt[column], column)
                self.assertEqual(("×", "Windows 2000", "経理部 LP-9000"), (nxt["完全"], nxt["Windows"], nxt["通常使うプリンタ"]))

    def test_a_fragment_that_nothing_identifies_is_named_and_makes_no_row(self):
        # A report cut inside a line before any that names its machine (its
        # computer, host or adapters): after a whole report, before the next
        # machine's, and alone in its file, whose name then tells whose.
        whole = named(report_text("win98"), "PC-WHOLE")
        text = named(report_text("win2k"), "PC-LOST")
        cut = text.index("  レジストリ Version：") + len("  レジストリ Ver")
        self.assertLess(cut, min(text.index(label) for label in ["コンピュータ名：", "  ホスト名：", "Netbios "]))
        fragment = text[:cut].encode("cp932")
        nxt = named(report_text("win10"), "PC-NEXT")
        reports = self.folder("reports")
        write_report(reports, "after.txt", whole.encode("cp932") + fragment)
        write_report(reports, "before.txt", fragment + nxt.encode("cp932"))
        write_report(reports, "PC-ALONE.txt", fragment)
        out = self.folder("out")
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(0, code, said)
        r = win(reports) + "\\"
        for file, line in [("after.txt", line_of(whole, len(whole))), ("before.txt", 1)]:
            self.assertIn(FRAGMENT % (r + file, line), said)
            self.assertNotIn(CUT % (r + file, line), said)
        self.assertIn(CUT % (r + "PC-ALONE.txt", 1), said)
        self.assertEqual(1, len([l for l in said if l.startswith("途中で切れたレポートです")]), said)
        self.assertIn("途中で切れたレポート 1 件と疑わしいレポート 1 件は、完全なレポートのないコンピュータにだけ使いました。",
                      said)
        self.assertFalse([l for l in said if "何のコンピュータか分からないレポート" in l], said)
        # A row for each machine named, none with an empty identifier; the
        # fragment's programs and pages nowhere.
        rows = read_table(os.path.join(out, "machines.csv"))
        cells = by_column(rows, "コンピュータ")
        self.assertEqual({"PC-WHOLE", "PC-NEXT", "PC-ALONE"}, set(cells))
        self.assertEqual(("ファイル名", "×"), (cells["PC-ALONE"]["識別"], cells["PC-ALONE"]["完全"]))
        self.assertEqual("PC-NEXT", cells["PC-NEXT"]["コンピュータ名"])
        installed = read_table(os.path.join(out, "installed.csv"))
        self.assertEqual({"PC-WHOLE", "PC-NEXT"}, {row[0] for row in installed[1:]}, "PC-ALONE was cut before its programs")
        self.assertEqual(1, len(read_table(os.path.join(out, "changes.csv"))))
        pages = [n for _, _, names in os.walk(os.path.join(out, "pages")) for n in names if n.startswith("m-")]
        self.assertEqual(3, len(pages), pages)
        self.assertFalse([n for n in pages if n.startswith("m-_U")], pages)


class Bounds(FolderTest):
    # Within the line reader's buffer, more than a cell holds.
    LONG = 70000

    def test_long_values_are_cut_named_and_stay_distinct(self):
        reports = self.folder("reports")
        base98 = report_text("win98")
        stem = "N" * (self.LONG - 1)
        long_printer = "P" * self.LONG
        texts = {"a.txt": named(base98, stem + "A"), "b.txt": named(base98, stem + "B")}
        texts["a.txt"] = texts["a.txt"].replace("  経理部 LP-9000：通常使うプリンタ\r\n",
                                                "  " + long_printer + "：通常使うプリンタ\r\n")
        self.assertIn(long_printer, texts["a.txt"])
        for name, text in texts.items():
            write_report(reports, name, text)
        out = self.folder("out")
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(0, code, said)
        r = win(reports) + "\\"
        name_line = line_of(texts["a.txt"], texts["a.txt"].index("コンピュータ名："))
        printer_line = line_of(texts["a.txt"], texts["a.txt"].index(long_printer))
        for line in ["長すぎる値（%d 文字）を 32767 文字に縮めました: %sa.txt の %d 行目「コンピュータ名」" % (self.LONG, r, name_line),
                     "長すぎる値（%d 文字）を 32767 文字に縮めました: %sb.txt の %d 行目「コンピュータ名」" % (self.LONG, r, name_line),
                     "長すぎる値（%d 文字）を 32767 文字に縮めました: %sa.txt の %d 行目「通常使うプリンタ」"
                     % (self.LONG, r, printer_line)]:
            self.assertIn(line, said)
        self.assertFalse([l for l in said if "machines.csv の" in l], "the table cut nothing more")
        rows = read_table(os.path.join(out, "machines.csv"))
        self.assertEqual(3, len(rows), "two machines")
        cells = by_column(rows, "レポートファイル")
        a, b = cells[r + "a.txt"], cells[r + "b.txt"]
        self.assertNotEqual(a["コンピュータ名"], b["コンピュータ名"])
        mark = re.compile("…（全 %d 文字 #[0-9A-F]{16}）$" % self.LONG)
        for value, whole in [(a["コンピュータ名"], stem), (b["コンピュータ名"], stem), (a["通常使うプリンタ"], long_printer)]:
            self.assertEqual(32767, len(value))
            self.assertRegex(value, mark)
            self.assertTrue(whole.startswith(mark.split(value)[0]))
        self.assertEqual("2", a["プリンタ数"])

    def test_a_survey_date_that_is_no_date_makes_the_report_doubtful(self):
        reports = self.folder("reports")
        text = named(report_text("win98"), "PC-0230")
        text = re.sub(r"^\d+/\d\d/\d\d\(.\) \d\d:\d\d:\d\d 調査結果", "2026/02/30(月) 12:00:00 調査結果", text,
                      count=1, flags=re.M)
        write_report(reports, "r.txt", text)
        out = self.folder("out")
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(0, code, said)
        self.assertIn("調査日時が正しい日付ではありません（疑わしいレポートとします）: %s\\r.txt の 3 行目"
                      "「2026/02/30(月) 12:00:00 調査結果」" % win(reports), said)
        cell = machines(out)["PC-0230"]
        self.assertEqual(("", "×"), (cell["調査日時"], cell["完全"]))

    def test_six_million_programs_cannot_sink_the_run(self):
        # Made in the build tree (a quarter of a gigabyte), removed afterwards.
        build = os.environ.get("ZKR_BUILD_DIR", self.dir)
        work = os.path.join(build, "summary-reading-%d" % os.getpid())
        shutil.rmtree(work, True)
        self.addCleanup(shutil.rmtree, work, True)
        huge, small = os.path.join(work, "huge"), os.path.join(work, "small")
        os.makedirs(huge)
        os.makedirs(small)
        w98 = report_text("win98")
        head = named(w98, "PC-HUGE").split("アプリケーションの追加と削除情報")[0]
        count = 6000000
        started = time.monotonic()
        with open(os.path.join(huge, "huge.txt"), "wb") as f:
            f.write((head + "アプリケーションの追加と削除情報\r\n").encode("cp932"))
            step = 100000
            for start in range(0, count, step):
                f.write(b"".join(b"  Program %07d of a very long list here\r\n" % i for i in range(start, start + step)))
            f.write(b"\r\n")
            size = f.tell()
        self.assertGreater(size, 240 << 20)
        for name, version in [("PC-ONE", "win2k"), ("PC-TWO", "nt40")]:
            for folder in (huge, small):
                write_report(folder, name + ".txt", named(report_text(version), name))
        made = time.monotonic() - started
        marker = os.path.basename(work) + "\\"
        base_run = peak_memory(marker + "small", win(small))
        started = time.monotonic()
        code, said, peak = peak_memory(marker + "huge", win(huge))
        took = time.monotonic() - started
        print("\n  %d MB made in %.0f s, read in %.0f s; peak memory %.1f MiB, %.1f MiB for the two small reports"
              % (size >> 20, made, took, peak / 2**20, base_run[2] / 2**20))
        self.assertEqual(0, base_run[0], base_run[1])
        self.assertEqual(0, code, said)
        self.assertIn("プログラムが多すぎるので %d 行を読みとばしました（最初の 65536 個だけを使い、疑わしいレポートとします）: "
                      "%s\\huge.txt の 1 行目から" % (count - 65536, win(huge)), said)
        cells = machines(huge)
        self.assertEqual({"PC-HUGE", "PC-ONE", "PC-TWO"}, set(cells))
        for name in ["PC-ONE", "PC-TWO"]:
            self.assertIn(cells[name]["完全"], SOUND, name)
            self.assertEqual(str(len(base.FIXTURE_PROGRAMS)), cells[name]["インストール済みプログラム数"], name)
        self.assertEqual(("×", "65536"), (cells["PC-HUGE"]["完全"], cells["PC-HUGE"]["インストール済みプログラム数"]))
        self.assertGreater(base_run[2], 0, "the process was found and measured")
        self.assertLess(peak - base_run[2], 64 << 20, "memory beyond the two small reports' run")


if __name__ == "__main__":
    base.WINE_RUN, base.ZKRSUM, base.REPORTS = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
