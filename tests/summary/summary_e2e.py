#!/usr/bin/env python3
"""ZKRSum.exe end to end: real reports written by ZKR.exe under each Windows
that Wine pretends to be, copies edited to show one fault each, and the
console program's exit codes and messages.  The tables are read back with
Python's csv module, as Excel reads them, and checked cell by cell.

    summary_e2e.py WINE-RUN ZKRSum.exe REPORTS-FOLDER
"""
import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

WINE_RUN = ZKRSUM = REPORTS = None
VERSIONS = {
    # version: (OS kind, major.minor.build, service text)
    "win95": ("Windows95", "4.0.950", ""),
    "win98": ("Windows98", "4.10.2222", " A "),
    "nt40": ("WindowsNT", "4.0.1381", "Service Pack 6a"),
    "win2k": ("Windows2000", "5.0.2195", "Service Pack 4"),
    "win10": ("Windows2000", "10.0.18362", ""),
}
FIXED_COLUMNS = ["調査日時", "コンピュータ名", "ユーザ名", "OSの種類", "バージョン", "サービス情報",
                 "IEバージョン", "画面の解像度", "メモリー(MB)"]
TAIL_COLUMNS = ["通常使うプリンタ", "プリンタ数", "IPアドレス", "アダプタアドレス",
                "インストール済みプログラム数", "レポートファイル"]
# Installed on the machine of the reports by make_reports.
FIXTURE_PROGRAMS = ["Microsoft Office 2000", "一太郎 10", 'Setup, "Pro" Edition', "007 Agent",
                    "'=HYPERLINK(\"http://example.com\")"]


def win(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def summarize(*args, cwd=None):
    """Runs ZKRSum.exe; its exit code and its console lines."""
    done = subprocess.run([WINE_RUN, ZKRSUM, *args], cwd=cwd, capture_output=True)
    text = (done.stdout + done.stderr).decode("cp932")
    return done.returncode, [line for line in text.replace("\r\n", "\n").split("\n") if line]


def read_table(path):
    with open(path, "rb") as f:
        raw = f.read()
    assert raw.endswith(b"\r\n"), path
    assert b"\n" not in raw.replace(b"\r\n", b""), "every line ends with CR LF"
    with open(path, encoding="cp932", newline="") as f:
        return list(csv.reader(f))


def report_text(version):
    with open(os.path.join(REPORTS, version + ".txt"), "rb") as f:
        return f.read().decode("cp932")


def with_line(text, label, value):
    """The report with the value of its line "label：…" replaced."""
    new, n = re.subn("^" + re.escape(label) + "[^\r\n]*", lambda m: label + value, text, count=1, flags=re.M)
    assert n == 1, label
    return new


def write_report(folder, name, text):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(text.encode("cp932"))


def expected_cells(text):
    """What a report says, read here from its text: the table's oracle."""
    lines = text.split("\r\n")
    def value(label):
        for line in lines:
            if line.startswith(label):
                return line[len(label):]
        return ""
    date = re.match(r"(\d+/\d\d/\d\d)\(.\) (\d\d:\d\d:\d\d) 調査結果", lines[2])
    cells = {"調査日時": date.group(1) + " " + date.group(2), "ユーザ名": value("ユーザ名："),
             "IEバージョン": value("ＩＥバージョン："), "画面の解像度": value("画面の解像度："),
             "メモリー(MB)": value("メモリー：")[:-2], "IPアドレス": value("  ＩＰアドレス：")}
    drives = re.findall(r"^  ([A-Z])ドライブ：.*\r\n(?:    ボリュームラベル.*\r\n)?"
                        r"    合計：(\d+)MB 使用：\d+MB 空き：(\d+)MB", text, re.M)
    for letter, total, free in drives:
        cells[letter + ":合計(MB)"] = total
        cells[letter + ":空き(MB)"] = free
    return cells


class Summary(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zkrsum-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def folder(self, name):
        path = os.path.join(self.dir, name)
        os.makedirs(path, exist_ok=True)
        return path

    def test_real_reports_of_every_windows(self):
        reports = self.folder("reports")
        texts = {}
        for version in VERSIONS:
            # One machine per version: the same Wine host under another name.
            texts[version] = with_line(report_text(version), "コンピュータ名：", "PC-" + version.upper())
            write_report(reports, version + ".txt", texts[version])
        # Run in the folder with no argument: the current directory.
        code, said = summarize(cwd=reports)
        self.assertEqual(0, code, said)
        self.assertIn("レポート 5 件（ファイル 5 個）から、コンピュータ 5 台の表を作ります。", said)
        self.assertIn("書きました: machines.csv", said)

        rows = read_table(os.path.join(reports, "machines.csv"))
        header = rows[0]
        self.assertEqual(FIXED_COLUMNS, header[:9])
        self.assertEqual(TAIL_COLUMNS, header[-6:])
        letters = [c[0] for c in header[9:-6:2]]
        self.assertIn("C", letters)
        self.assertEqual(sorted(letters), letters)
        self.assertEqual(sorted("PC-" + v.upper() for v in VERSIONS), [r[1] for r in rows[1:]])
        for row in rows[1:]:
            version = row[1][3:].lower()
            with self.subTest(version=version):
                self.assertEqual(len(header), len(row))
                cell = dict(zip(header, row))
                kind, number, service = VERSIONS[version]
                self.assertEqual((kind, number, service), (cell["OSの種類"], cell["バージョン"], cell["サービス情報"]))
                expected = expected_cells(texts[version])
                for column in header:
                    if column in expected:
                        self.assertEqual(expected[column], cell[column], column)
                    elif column.endswith("(MB)") and ":" in column:
                        self.assertEqual("", cell[column], column)
                self.assertEqual(version + ".txt", cell["レポートファイル"])
                if "プリンタ情報" in texts[version]:
                    # The hidden printer is not listed; Wine keeps the default mark as stored.
                    self.assertEqual(("経理部 LP-9000", "2"), (cell["通常使うプリンタ"], cell["プリンタ数"]))
                else:
                    self.assertEqual(("", ""), (cell["通常使うプリンタ"], cell["プリンタ数"]))
                if "Netbios によるＭａｃアドレスの列挙" in texts[version]:
                    self.assertRegex(cell["アダプタアドレス"], r"^[0-9A-F]{2}(-[0-9A-F]{2}){5}( |$)")

        programs = read_table(os.path.join(reports, "programs.csv"))
        self.assertEqual(["プログラム名", "コンピュータ数", "コンピュータ名"], programs[0])
        if "アプリケーションの追加と削除情報" in texts["win98"]:
            by_name = {r[0]: r for r in programs[1:]}
            names = " ".join(sorted("PC-" + v.upper() for v in VERSIONS))
            for name in FIXTURE_PROGRAMS:
                self.assertEqual([name, "5", names], by_name.get(name), name)
            self.assertNotIn("更新プログラム (削除できない)", by_name)
        else:
            self.assertEqual(1, len(programs))

    def test_edited_reports_each_with_one_fault(self):
        reports = self.folder("reports")
        base = report_text("win98")
        # Cut in the middle of a line of the drive section, as a file copied while being written.
        cut_at = base.index("    合計：", base.index("  Cドライブ")) + 6
        write_report(reports, "cut.txt", with_line(base, "コンピュータ名：", "CUT")[:cut_at + 4])
        # The same computer three times: two reports appended in one file, one older elsewhere.
        twice = with_line(base, "コンピュータ名：", "twice")
        dated = lambda text, date: re.sub(r"^\d+/\d\d/\d\d\(.\) \d\d:\d\d:\d\d 調査結果(?=\r\n)", date + " 調査結果",
                                           text, count=1, flags=re.M)
        write_report(reports, "twice.txt", dated(twice, "2001/05/01(火) 08:00:00") +
                     dated(with_line(twice, "ユーザ名：", "newer"), "2002/05/01(水) 08:00:00"))
        write_report(reports, "twice-old.txt", dated(twice, "2000/05/01(月) 08:00:00"))
        # A report without its drive section.
        nt = report_text("nt40")
        start = nt.index("ドライブ情報\r\n")
        write_report(reports, "nodrive.txt",
                     with_line(nt[:start] + nt[nt.index("\r\n\r\n", start) + 4:], "コンピュータ名：", "NODRIVE"))
        # Names with commas, quotes, Japanese text, leading zeros, a formula.
        write_report(reports, "names.txt",
                     with_line(with_line(base, "コンピュータ名：", 'Q,"1"'), "ユーザ名：", "山田, \"太郎\""))
        write_report(reports, "zeros.txt", with_line(base, "コンピュータ名：", "007"))
        write_report(reports, "formula.txt", with_line(base, "コンピュータ名：", "=1+1"))
        write_report(reports, "readme.txt", "レポートを集めるフォルダです。\r\n")

        out = self.folder("out")
        code, said = summarize(win(reports), win(out))
        self.assertEqual(0, code, said)
        self.assertIn("レポートではないので読みとばしました: " + win(reports) + "\\readme.txt", said)
        self.assertIn("途中で切れたレポートがあります（あるところまで使いました）: " + win(reports) + "\\cut.txt", said)
        self.assertIn("途中で切れたレポート 1 件", said)
        self.assertIn("同じコンピュータの古いレポート 2 件は使いませんでした（新しいものだけを使います）。", said)
        self.assertFalse(os.path.exists(os.path.join(reports, "machines.csv")), "tables go to the output folder")

        rows = read_table(os.path.join(out, "machines.csv"))
        header = rows[0]
        cells = {row[1]: dict(zip(header, row)) for row in rows[1:]}
        self.assertEqual({"CUT", "twice", "NODRIVE", 'Q,"1"', "007", "'=1+1"}, set(cells))
        self.assertEqual(len(rows) - 1, len(cells))
        self.assertEqual("newer", cells["twice"]["ユーザ名"])
        self.assertEqual("2002/05/01 08:00:00", cells["twice"]["調査日時"])
        self.assertEqual(win(reports) + "\\twice.txt", cells["twice"]["レポートファイル"])
        self.assertEqual('山田, "太郎"', cells['Q,"1"']["ユーザ名"])
        # The cut report: what came before the cut line, nothing of it or after.
        self.assertEqual("Windows98", cells["CUT"]["OSの種類"])
        self.assertEqual("", cells["CUT"]["C:合計(MB)"])
        self.assertNotEqual("", cells["007"]["C:合計(MB)"])
        for column in header:
            if ":" in column:
                self.assertEqual("", cells["NODRIVE"][column], column)
        self.assertEqual(expected_cells(nt)["メモリー(MB)"], cells["NODRIVE"]["メモリー(MB)"])

    def test_console_errors(self):
        missing = os.path.join(self.dir, "missing")
        code, said = summarize(win(missing))
        self.assertEqual((1, "見つかりません: " + win(missing)), (code, said[0]))

        empty = self.folder("empty")
        code, said = summarize(win(empty))
        self.assertEqual((1, ["レポートがありません: " + win(empty), "表は書きませんでした。"]), (code, said))
        self.assertEqual([], os.listdir(empty))

        reports = self.folder("reports")
        write_report(reports, "r.txt", report_text("win2k"))
        code, said = summarize(win(reports), win(missing))
        self.assertEqual((1, ["表を書くフォルダが見つかりません: " + win(missing)]), (code, said))

        # An output folder where machines.csv cannot be put: both old tables stay.
        out = self.folder("out")
        os.mkdir(os.path.join(out, "machines.csv"))
        with open(os.path.join(out, "programs.csv"), "wb") as f:
            f.write(b"old\r\n")
        code, said = summarize(win(reports), win(out))
        self.assertEqual(1, code)
        self.assertTrue(said[-2].startswith("書けませんでした: " + win(out) + "\\machines.csv (エラー "), said)
        self.assertEqual("表は書きませんでした（前の表はそのままです）。", said[-1])
        with open(os.path.join(out, "programs.csv"), "rb") as f:
            self.assertEqual(b"old\r\n", f.read())
        self.assertEqual({"machines.csv", "programs.csv"}, set(os.listdir(out)), "no temporary file is left")


if __name__ == "__main__":
    WINE_RUN, ZKRSUM, REPORTS = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
