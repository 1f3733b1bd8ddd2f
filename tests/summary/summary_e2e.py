#!/usr/bin/env python3
"""ZKRSum.exe end to end: real reports written by ZKR.exe under each Windows
that Wine pretends to be, copies edited to show one fault each, and the
console program's exit codes and messages.  The tables are read back with
Python's csv module, as Excel reads them, and checked cell by cell.

    summary_e2e.py WINE-RUN ZKRSum.exe REPORTS-FOLDER
"""
import csv
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from xml.etree import ElementTree

WINE_RUN = ZKRSUM = REPORTS = None
VERSIONS = {
    # version: (OS kind, Windows, major.minor.build, service text trimmed)
    "win95": ("Windows95", "Windows 95", "4.0.950", ""),
    "win98": ("Windows98", "Windows 98", "4.10.2222", "A"),
    "nt40": ("WindowsNT", "Windows NT 4.0", "4.0.1381", "Service Pack 6a"),
    "win2k": ("Windows2000", "Windows 2000", "5.0.2195", "Service Pack 4"),
    "win10": ("Windows2000", "Windows 10", "10.0.18362", ""),
}
FIXED_COLUMNS = ["コンピュータ", "調査日時", "最終調査からの日数", "コンピュータ名", "識別", "完全", "調査回数", "前回からの変更",
                 "名前の重複の疑い", "ユーザ名", "メーカー", "モデル",
                 "OSの種類", "Windows", "バージョン", "サービス情報", "IEバージョン", "画面の解像度", "メモリー(MB)"]
TAIL_COLUMNS = ["通常使うプリンタ", "プリンタ数", "ホスト名", "IPアドレス", "アダプタアドレス",
                "インストール済みプログラム数", "レポートファイル"]
# The asset ledger's columns, after every other: empty for a report without
# the machine's sections.
LEDGER_COLUMNS = ["メーカ", "製品名", "シリアル番号", "UUID", "ＢＩＯＳのバージョン", "ＢＩＯＳの日付", "プロセッサ", "コア数",
                  "モジュールの合計", "ディスクの合計", "モニタ"]
# The last column: the former names of a machine its hardware identity joined.
FORMER_COLUMN = ["以前の名前"]
TABLES = ["machines.csv", "programs.csv", "installed.csv", "changes.csv"]
OUTPUT_AMONG_REPORTS = ("表をレポートのフォルダに書きました: %s。ここにレポートを書ける利用者は、みな表を読めます"
                        "（置き換えることもできます）。/o で、管理者だけが書けるフォルダに書いてください。")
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


def read_table(path, encoding="cp932"):
    """The table's rows; the bytes must decode strictly in the encoding."""
    with open(path, "rb") as f:
        raw = f.read()
    assert raw.endswith(b"\r\n"), path
    assert b"\n" not in raw.replace(b"\r\n", b""), "every line ends with CR LF"
    with open(path, encoding=encoding, errors="strict", newline="") as f:
        return list(csv.reader(f))


def cells_of(rows, name):
    """The cells of a table's column, without its header."""
    at = rows[0].index(name)
    return [row[at] for row in rows[1:]]


def by_column(rows, key):
    """{row[key]: {column: cell}} of a table's rows."""
    header = rows[0]
    cells = {}
    for row in rows[1:]:
        assert len(row) == len(header), row
        cell = dict(zip(header, row))
        cells[cell[key]] = cell
    return cells


def report_text(version):
    with open(os.path.join(REPORTS, version + ".txt"), "rb") as f:
        return f.read().decode("cp932")


def with_line(text, label, value):
    """The report with the value of its line "label：…" replaced."""
    new, n = re.subn("^" + re.escape(label) + "[^\r\n]*", lambda m: label + value, text, count=1, flags=re.M)
    assert n == 1, label
    return new


def write_report(folder, name, text, encoding="cp932"):
    data = text if isinstance(text, bytes) else text.encode(encoding)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def without_lines(text, *prefixes):
    """The report without its lines that start with one of the prefixes."""
    return "".join(line for line in text.splitlines(True) if not line.startswith(prefixes))


def dated(text, date):
    """The report with its survey date (its first date line) replaced."""
    new, n = re.subn(r"^\d+/\d\d/\d\d\(.\) \d\d:\d\d:\d\d 調査結果(?=\r\n)", date + " 調査結果", text,
                     count=1, flags=re.M)
    assert n == 1
    return new


def days_since(date):
    """What the days column says of a survey date "2001/05/01 08:00:00"."""
    day = datetime.datetime.strptime(date[:10], "%Y/%m/%d").date()
    return str((datetime.date.today() - day).days)


def expected_ie(text):
    """The IE column's oracle: the report's release, else the release its version names."""
    release = re.search(r"^ＩＥバージョン：(.*)$", text, re.M).group(1).rstrip("\r")
    version = re.search(r"^  レジストリ Version：(.*)$", text, re.M).group(1).rstrip("\r")
    if release != "不明" or not version:
        return release
    major, minor = (int(n) for n in version.split(".")[:2])
    name = str(minor) if major == 9 and minor >= 10 else str(major)
    return "%s (%s)" % (name, version)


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
             "IEバージョン": expected_ie(text), "画面の解像度": value("画面の解像度："),
             "メモリー(MB)": value("メモリー：")[:-2], "IPアドレス": value("  ＩＰアドレス："),
             "ホスト名": value("  ホスト名："), "メーカー": value("  Manufacturer："),
             "モデル": value("  Model："), "完全": "○", "調査回数": "1", "前回からの変更": "",
             "名前の重複の疑い": ""}
    cells["最終調査からの日数"] = days_since(cells["調査日時"])
    drives = re.findall(r"^  ([A-Z])ドライブ：.*\r\n(?:    ボリュームラベル.*\r\n)?"
                        r"    合計：(\d+)MB 使用：\d+MB 空き：(\d+)MB", text, re.M)
    for letter, total, free in drives:
        cells[letter + ":合計(MB)"] = total
        cells[letter + ":空き(MB)"] = free
    return cells


class FolderTest(unittest.TestCase):
    """A test with a fresh folder of its own, removed afterwards."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zkrsum-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def folder(self, name):
        path = os.path.join(self.dir, name)
        os.makedirs(path, exist_ok=True)
        return path


class Summary(FolderTest):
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
        for table in TABLES:
            self.assertIn("書きました: " + table, said)
        # The tables went among the reports: said once, after them.
        self.assertEqual([OUTPUT_AMONG_REPORTS % "."], [l for l in said if l.startswith(OUTPUT_AMONG_REPORTS[:10])])

        rows = read_table(os.path.join(reports, "machines.csv"))
        header = rows[0]
        self.assertEqual(FIXED_COLUMNS, header[:len(FIXED_COLUMNS)])
        self.assertEqual(TAIL_COLUMNS + LEDGER_COLUMNS + FORMER_COLUMN,
                         header[-len(TAIL_COLUMNS + LEDGER_COLUMNS + FORMER_COLUMN):])
        letters = [c[0] for c in header[len(FIXED_COLUMNS):-len(TAIL_COLUMNS + LEDGER_COLUMNS + FORMER_COLUMN):2]]
        self.assertIn("C", letters)
        self.assertEqual(sorted(letters), letters)
        self.assertEqual(sorted("PC-" + v.upper() for v in VERSIONS), cells_of(rows, "コンピュータ名"))
        self.assertEqual(cells_of(rows, "コンピュータ名"), cells_of(rows, "コンピュータ"))
        for row in rows[1:]:
            version = dict(zip(header, row))["コンピュータ名"][3:].lower()
            with self.subTest(version=version):
                self.assertEqual(len(header), len(row))
                cell = dict(zip(header, row))
                self.assertEqual([""] * len(LEDGER_COLUMNS), [cell[c] for c in LEDGER_COLUMNS])
                self.assertEqual(VERSIONS[version], (cell["OSの種類"], cell["Windows"], cell["バージョン"],
                                                     cell["サービス情報"]))
                self.assertEqual("コンピュータ名", cell["識別"])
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
        self.assertEqual(["プログラム名", "コンピュータ数"], programs[0])
        installed = read_table(os.path.join(reports, "installed.csv"))
        self.assertEqual(["コンピュータ", "プログラム名", "調査日時"], installed[0])
        if "アプリケーションの追加と削除情報" in texts["win98"]:
            by_name = {r[0]: r for r in programs[1:]}
            for name in FIXTURE_PROGRAMS:
                self.assertEqual([name, "5"], by_name.get(name), name)
            self.assertNotIn("更新プログラム (削除できない)", by_name)
            shown = dict(zip(cells_of(rows, "コンピュータ"), cells_of(rows, "調査日時")))
            want = sorted((pc, name, shown[pc]) for pc in shown for name in FIXTURE_PROGRAMS)
            self.assertEqual(want, sorted(tuple(r) for r in installed[1:]))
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
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(0, code, said)
        self.assertIn("レポートではないので読みとばしました: " + win(reports) + "\\readme.txt", said)
        self.assertIn("途中で切れたレポートです: %s\\cut.txt の 1 行目から" % win(reports), said)
        self.assertIn("途中で切れたレポート 1 件と疑わしいレポート 0 件は、完全なレポートのないコンピュータにだけ使いました。",
                      said)
        self.assertIn("同じコンピュータの古いレポート 2 件は履歴にだけ使いました。", said)
        self.assertFalse(any(l.startswith(OUTPUT_AMONG_REPORTS[:10]) for l in said), "the tables went elsewhere")
        self.assertFalse(os.path.exists(os.path.join(reports, "machines.csv")), "tables go to the output folder")

        rows = read_table(os.path.join(out, "machines.csv"))
        header = rows[0]
        cells = by_column(rows, "コンピュータ名")
        self.assertEqual({"CUT", "twice", "NODRIVE", 'Q,"1"', "007", "'=1+1"}, set(cells))
        self.assertEqual(len(rows) - 1, len(cells))
        self.assertEqual("newer", cells["twice"]["ユーザ名"])
        self.assertEqual("2002/05/01 08:00:00", cells["twice"]["調査日時"])
        self.assertEqual(win(reports) + "\\twice.txt", cells["twice"]["レポートファイル"])
        self.assertEqual('山田, "太郎"', cells['Q,"1"']["ユーザ名"])
        # The cut report: what came before the cut line, nothing of it or after.
        self.assertEqual("Windows98", cells["CUT"]["OSの種類"])
        self.assertEqual("×", cells["CUT"]["完全"])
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
        code, said = summarize(win(reports), "/o", win(missing))
        self.assertEqual((1, ["表を書くフォルダが見つかりません: " + win(missing)]), (code, said))
        # Two inputs are two inputs, never an input and an output folder:
        # the one that is there is read, the tables written, exit code 2.
        code, said = summarize(win(reports), win(missing))
        self.assertEqual(2, code, said)
        self.assertIn("見つかりません: " + win(missing), said)
        self.assertEqual("見つからない、または読めない入力が 1 個ありました（ほかの入力から表を作りました）。", said[-1])
        self.assertFalse(any(l.startswith("使い方") for l in said), said)
        self.assertEqual(1, len(read_table(os.path.join(reports, "machines.csv"))) - 1)
        for name in os.listdir(reports):
            path = os.path.join(reports, name)
            if os.path.isdir(path):
                shutil.rmtree(path)  # the pages
            elif name != "r.txt":
                os.remove(path)

        # An output folder where machines.csv cannot be put: both old tables stay.
        out = self.folder("out")
        os.mkdir(os.path.join(out, "machines.csv"))
        with open(os.path.join(out, "programs.csv"), "wb") as f:
            f.write(b"old\r\n")
        code, said = summarize(win(reports), "/o:" + win(out))
        self.assertEqual(1, code)
        self.assertTrue(said[-2].startswith("書けませんでした: " + win(out) + "\\machines.csv (エラー "), said)
        self.assertEqual("表とページは書きませんでした（前の表とページはそのままです）。", said[-1])
        with open(os.path.join(out, "programs.csv"), "rb") as f:
            self.assertEqual(b"old\r\n", f.read())
        self.assertEqual({"machines.csv", "programs.csv"}, set(os.listdir(out)), "no temporary file is left")

    def test_a_fleet_with_one_fault_in_each_report(self):
        reports, shared, out = self.folder("reports"), self.folder("shared"), self.folder("out")
        w98, w2k, w10 = report_text("win98"), report_text("win2k"), report_text("win10")
        named = lambda text, name: with_line(text, "コンピュータ名：", name)
        # The second folder holds one machine's file; both folders are inputs.
        write_report(shared, "PC-SHARED.txt", named(w2k, "PC-SHARED"))
        # Appended: a report cut inside a line, the next machine's at once.
        first = named(w98, "PC-APP1")
        cut = first[:first.index("MB 使用：", first.index("  Cドライブ"))]
        write_report(reports, "appended.txt", cut + named(w2k, "PC-APP2"))
        # A program whose name forged a header and another machine.
        real = named(w98, "PC-REAL")
        at = real.index("  007 Agent\r\n")
        forged = real[:at] + "  Harmless tool\r\n" + real[:real.index("\r\n\r\n") + 4] + "コンピュータ名：VICTIM\r\n\r\n"
        write_report(reports, "forged.txt", forged)
        # Devices by name: made on the Unix side, as no Windows program can.
        write_report(reports, "COM1.txt", b"")
        write_report(reports, "aux.TXT", b"")
        # A program name ending in a lone lead byte.
        raw = named(w98, "PC-RAW").encode("cp932").replace(b"  007 Agent\r\n", b"  RAW\x81\r\n")
        write_report(reports, "raw.txt", raw)
        # A complete report, and a newer one cut before the program list.
        whole = named(w98, "PC-NEWCUT")
        write_report(reports, "newcut-1.txt", dated(whole, "2001/05/01(火) 08:00:00"))
        newer = dated(whole, "2002/05/01(水) 08:00:00")
        write_report(reports, "newcut-2.txt", newer[:newer.index("アプリケーションの追加と削除情報") + 4])
        # Without the computer name: by host name (twice), adapter, file name.
        nameless = without_lines(w98, "コンピュータ名：")
        by_host = with_line(nameless, "  ホスト名：", "host-only")
        # Each surveyed twice, its memory grown between: a row of changes.csv each.
        older = lambda text: with_line(dated(text, "2001/01/01(月) 00:00:00"), "メモリー：", "1MB")
        write_report(reports, "host-a.txt", older(by_host))
        write_report(reports, "host-b.txt", by_host)
        no_host = without_lines(nameless, "  ホスト名：")
        write_report(reports, "adapter.txt", older(no_host) + no_host)
        no_adapter = re.sub(r"  [0-9A-F]{2}(-[0-9A-F]{2}){5}\r\n", "", no_host)
        write_report(reports, "PC-FILE.txt", no_adapter)
        write_report(shared, "PC-FILE.txt", older(no_adapter))
        # Re-saved in other encodings; the user name holds a character Shift-JIS lacks.
        resaved = lambda name: with_line(named(w2k, name), "ユーザ名：", "김山田")
        write_report(reports, "u8bom.txt", b"\xef\xbb\xbf" + resaved("PC-U8BOM").encode("utf-8"))
        write_report(reports, "u8.txt", resaved("PC-U8").encode("utf-8"))
        write_report(reports, "u16le.txt", b"\xff\xfe" + resaved("PC-U16LE").encode("utf-16-le"))
        write_report(reports, "u16be.txt", b"\xfe\xff" + resaved("PC-U16BE").encode("utf-16-be"))
        # Windows 11 with IE 11, and a 40,000-character user name.
        write_report(reports, "w11.txt", with_line(named(w10, "PC-W11"), "  BuildNumber：", "22000"))
        write_report(reports, "long.txt", with_line(named(w98, "PC-LONG"), "ユーザ名：", "n" * 40000))
        # Last month's tables, of more machines than this run gives.
        old = "調査日時,コンピュータ名\r\n" + "".join("2000/01/01 00:00:00,OLD%02d\r\n" % i for i in range(40))
        for table in TABLES:
            write_report(out, table, old)

        code, said = summarize(win(reports), win(shared), "/o", win(out))
        self.assertEqual(0, code, said)
        r = win(reports) + "\\"
        for line in ["ファイルではない（デバイスの）名前なので読みとばしました: " + r + "COM1.txt",
                     "ファイルではない（デバイスの）名前なので読みとばしました: " + r + "aux.TXT",
                     "途中で切れたレポートです: %sappended.txt の 1 行目から" % r,
                     "空行の後に始まっていないレポートです（前のレポートが切れているか、偽物です）: %sappended.txt の %d 行目"
                     % (r, cut.count("\r\n") + 1),
                     "途中で切れたレポートです: %sforged.txt の 1 行目から" % r,
                     "空行の後に始まっていないレポートです（前のレポートが切れているか、偽物です）: %sforged.txt の %d 行目"
                     % (r, real[:at].count("\r\n") + 2),
                     "途中で切れたレポートです: %snewcut-2.txt の 1 行目から" % r,
                     "UTF-8 のファイルとして読みました: %su8bom.txt（Shift-JIS にない文字 1 個は ? にしました）" % r,
                     "UTF-8 のファイルとして読みました: %su8.txt（Shift-JIS にない文字 1 個は ? にしました）" % r,
                     "UTF-16 (LE) のファイルとして読みました: %su16le.txt（Shift-JIS にない文字 1 個は ? にしました）" % r,
                     "UTF-16 (BE) のファイルとして読みました: %su16be.txt（Shift-JIS にない文字 1 個は ? にしました）" % r,
                     "Shift-JIS にない文字 4 個は ? にしました。",
                     "コンピュータ名のないレポートは、ホスト名で 2 件、アダプタアドレスで 2 件、ファイル名で 2 件を識別しました"
                     "（ZKRSet で「コンピュータ名」を選ぶと確かです）。",
                     "コンピュータが前回の表より少なくなりました: 前回 40 台、今回 16 台（前回の表は *.prev.csv に残しました）。",
                     "書きました: " + win(out) + "\\installed.csv"]:
            self.assertIn(line, said)
        self.assertTrue(any(re.fullmatch("長すぎる値（40000 文字）を 32767 文字に縮めました: .*long\\.txt の \\d+ 行目「ユーザ名」", l)
                            for l in said), said)
        for table in TABLES:
            with open(os.path.join(out, table.replace(".csv", ".prev.csv")), "rb") as f:
                self.assertEqual(old.encode("cp932"), f.read())

        rows = read_table(os.path.join(out, "machines.csv"))
        machines = by_column(rows, "レポートファイル")
        self.assertEqual(16, len(rows) - 1)
        def row(name):
            return machines[r + name]
        # Both folders were read.
        self.assertEqual("PC-SHARED", machines[win(shared) + "\\PC-SHARED.txt"]["コンピュータ名"])
        # The cut report and the whole one after it, each on its own.
        names = by_column(rows, "コンピュータ名")
        self.assertEqual(("×", ""), (names["PC-APP1"]["完全"], names["PC-APP1"]["C:合計(MB)"]))
        self.assertEqual(expected_cells(named(w98, "PC-APP1"))["調査日時"], names["PC-APP1"]["調査日時"])
        app2 = expected_cells(named(w2k, "PC-APP2"))
        self.assertEqual((app2["調査日時"], "Windows 2000"), (names["PC-APP2"]["調査日時"], names["PC-APP2"]["Windows"]))
        listed = re.findall(r"^  ([0-9A-F]{2}(?:-[0-9A-F]{2}){5})\r$", w2k, re.M)
        self.assertEqual(" ".join(listed), names["PC-APP2"]["アダプタアドレス"], "nothing of the cut report")
        # The forged machine is doubtful, the real one cut: both marked.
        self.assertEqual("×", names["PC-REAL"]["完全"])
        self.assertEqual("×", names["VICTIM"]["完全"])
        # The newer cut report did not replace the complete one.
        self.assertEqual(("○", "2001/05/01 08:00:00", r + "newcut-1.txt"),
                         (names["PC-NEWCUT"]["完全"], names["PC-NEWCUT"]["調査日時"], names["PC-NEWCUT"]["レポートファイル"]))
        self.assertEqual("5", names["PC-NEWCUT"]["インストール済みプログラム数"])
        # Identified without their computer names.
        self.assertEqual(("ホスト名", "host-only", r + "host-b.txt"),
                         (row("host-b.txt")["識別"], row("host-b.txt")["ホスト名"], r + "host-b.txt"))
        self.assertNotIn(r + "host-a.txt", machines, "the older report of the same host")
        self.assertEqual("アダプタアドレス", row("adapter.txt")["識別"])
        self.assertEqual(("ファイル名", ""), (row("PC-FILE.txt")["識別"], row("PC-FILE.txt")["アダプタアドレス"]))
        # One identifier joins the tables: machines.csv's コンピュータ is what
        # installed.csv and changes.csv call the machine.
        first_adapter = re.search(r"^  ([0-9A-F]{2}(?:-[0-9A-F]{2}){5})\r$", w98, re.M).group(1)
        fallbacks = {"host-b.txt": "host-only", "adapter.txt": first_adapter, "PC-FILE.txt": "PC-FILE"}
        self.assertEqual(fallbacks, {name: row(name)["コンピュータ"] for name in fallbacks})
        changes = read_table(os.path.join(out, "changes.csv"))
        self.assertEqual("コンピュータ", changes[0][0])
        grown = {c[0] for c in changes[1:] if c[3] == "メモリー(MB)" and c[4] == "1"}
        self.assertEqual(set(fallbacks.values()), grown)
        known = set(cells_of(rows, "コンピュータ"))
        self.assertLessEqual({c[0] for c in changes[1:]}, known)
        self.assertLessEqual({i[0] for i in read_table(os.path.join(out, "installed.csv"))[1:]}, known)
        self.assertLessEqual(set(fallbacks.values()), {i[0] for i in read_table(os.path.join(out, "installed.csv"))[1:]})
        # Converted to Shift-JIS, the missing character as "?".
        for name in ["PC-U8BOM", "PC-U8", "PC-U16LE", "PC-U16BE"]:
            self.assertEqual(("?山田", "Windows 2000", "○"),
                             (names[name]["ユーザ名"], names[name]["Windows"], names[name]["完全"]), name)
        self.assertEqual(("Windows 11", "11 (9.11.9600.18376)"), (names["PC-W11"]["Windows"], names["PC-W11"]["IEバージョン"]))
        self.assertRegex(names["PC-LONG"]["ユーザ名"], "^n{32736}…（全 40000 文字 #[0-9A-F]{16}）$")

        programs = read_table(os.path.join(out, "programs.csv"))
        counts = {p[0]: p[1] for p in programs[1:]}
        self.assertEqual("RAW?", [p for p in counts if p.startswith("RAW")][0])
        installed = read_table(os.path.join(out, "installed.csv"))
        pairs = {(i[0], i[1]) for i in installed[1:]}
        self.assertIn(("PC-NEWCUT", "007 Agent"), pairs)
        self.assertIn(("host-only", "007 Agent"), pairs)
        self.assertIn(("PC-FILE", "007 Agent"), pairs)
        self.assertEqual(len(installed) - 1, len(pairs), "one row per computer and program")
        self.assertEqual(int(counts["007 Agent"]), len({c for c, p in pairs if p == "007 Agent"}))

        # The same tables in UTF-8: the same cells.
        utf8 = self.folder("utf8")
        code, said = summarize("/utf8", win(reports), win(shared), "/o:" + win(utf8))
        self.assertEqual(0, code, said)
        for table in TABLES:
            with open(os.path.join(utf8, table), "rb") as f:
                self.assertTrue(f.read(3) == b"\xef\xbb\xbf", table)
            self.assertEqual(read_table(os.path.join(out, table)), read_table(os.path.join(utf8, table), "utf-8-sig"),
                             table)

    def test_each_input_is_read_once_and_a_missing_one_is_named(self):
        reports, out = self.folder("reports"), self.folder("out")
        w98 = report_text("win98")
        write_report(reports, "Machine-A.txt", with_line(w98, "コンピュータ名：", "PC-A"))
        write_report(reports, "b.txt", with_line(w98, "コンピュータ名：", "PC-B"))
        folder = win(reports)
        # The folder twice (with its separator the second time), a file in
        # it by four spellings, and a file that is not there.
        spellings = [folder + "\\Machine-A.txt", folder.lower().replace("\\", "/") + "/machine-a.TXT",
                     "reports\\..\\reports\\MACHINE-A.txt", folder + "\\.\\Machine-A.txt"]
        missing = folder + "\\none.txt"
        code, said = summarize("/o", win(out), folder, folder + "\\", *spellings, missing, cwd=self.dir)
        self.assertEqual(2, code, said)
        self.assertIn("前の入力と同じファイル 2 個を読みとばしました: %s\\" % folder, said)
        for spelling in spellings:
            self.assertIn("前の入力と同じファイルなので読みとばしました: " + spelling, said)
        self.assertIn("見つかりません: " + missing, said)
        self.assertIn("レポート 2 件（ファイル 2 個）から、コンピュータ 2 台の表を作ります。", said)
        self.assertFalse(any("古いレポート" in l or "1 件として数えました" in l for l in said), said)
        rows = read_table(os.path.join(out, "machines.csv"))
        self.assertEqual(["1", "1"], cells_of(rows, "調査回数"))

        # Without /o the tables go beside the reports, and the console says
        # so once; so too when /o names a reports folder.
        for args, named in [([folder], folder), (["/o", folder + "\\", folder, spellings[0]], folder + "\\")]:
            with self.subTest(args=args):
                code, said = summarize(*args)
                self.assertEqual(0, code, said)
                self.assertEqual([OUTPUT_AMONG_REPORTS % named],
                                 [l for l in said if l.startswith(OUTPUT_AMONG_REPORTS[:10])])

    def test_spreadsheets_read_the_complete_mark_as_text(self):
        reports, out, utf8 = self.folder("reports"), self.folder("out"), self.folder("utf8")
        w98 = report_text("win98")
        write_report(reports, "sound.txt", with_line(w98, "コンピュータ名：", "PC-SOUND"))
        cut = with_line(w98, "コンピュータ名：", "PC-CUT")
        write_report(reports, "cut.txt", cut[:cut.index("アプリケーションの追加と削除情報") + 4])
        for args, folder, charset in [([], out, 64), (["/utf8"], utf8, 76)]:  # Shift-JIS, UTF-8
            code, said = summarize(*args, win(reports), "/o", win(folder))
            self.assertEqual(0, code, said)
            rows = calc_cells(os.path.join(folder, "machines.csv"), charset)
            at = [text for _, text in rows[0]].index("完全")
            names = [text for _, text in rows[0]].index("コンピュータ")
            marks = {row[names][1]: row[at] for row in rows[1:3]}
            self.assertEqual({"PC-SOUND": ("string", "○"), "PC-CUT": ("string", "×")}, marks, charset)

    def test_a_huge_report_is_read_in_little_memory(self):
        reports = self.folder("huge")
        head = report_text("win98").split("アプリケーションの追加と削除情報")[0]
        path = os.path.join(reports, "huge.txt")
        with open(path, "wb") as f:
            f.write(with_line(head, "コンピュータ名：", "PC-HUGE").encode("cp932"))
            f.write("C:\\big.dat の内容\r\n".encode("cp932"))
            f.write(b"  line of an embedded file\r\n" * 200000)
            f.truncate(f.tell() + (1 << 30))  # a gigabyte more, sparse: one long line of zeros
            f.seek(0, 2)
            f.write(b"\r\n  last line\r\n\r\n")
        small = self.folder("small")
        write_report(small, "small.txt", with_line(head, "コンピュータ名：", "PC-SMALL"))
        marker = os.path.basename(self.dir)
        base = peak_memory(marker, win(small))
        code, said, peak = peak_memory(marker, win(reports))
        self.assertEqual(0, code, said)
        rows = read_table(os.path.join(reports, "machines.csv"))
        self.assertEqual(("PC-HUGE", "○"), (cells_of(rows, "コンピュータ")[0], cells_of(rows, "完全")[0]))
        self.assertGreater(base[2], 0, "the process was found and measured")
        print("\n  peak memory: %.1f MiB for 1 GB, %.1f MiB for a small report" % (peak / 2**20, base[2] / 2**20))
        self.assertLess(peak - base[2], 64 << 20, "memory beyond a small report's run")


def calc_cells(path, charset):
    """A CSV table as LibreOffice Calc reads it in a Japanese locale with the
    filter's character set (64 Shift-JIS, 76 UTF-8): rows of (value type,
    text) for each cell."""
    ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
          "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
          "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
    with tempfile.TemporaryDirectory(prefix="zkrsum-calc-") as home:
        env = dict(os.environ, HOME=home, LANG="ja_JP.UTF-8", LC_ALL="ja_JP.UTF-8")
        subprocess.run(["soffice", "--headless", "--norestore", "--infilter=CSV:44,34,%d" % charset,
                        "--convert-to", "fods", "--outdir", home, path], env=env, check=True, capture_output=True,
                       timeout=300)
        tree = ElementTree.parse(os.path.join(home, os.path.splitext(os.path.basename(path))[0] + ".fods"))
    rows = []
    for row in tree.iter("{%s}table-row" % ns["table"]):
        cells = []
        for cell in row.findall("table:table-cell", ns):
            repeated = int(cell.get("{%s}number-columns-repeated" % ns["table"], "1"))
            kind = cell.get("{%s}value-type" % ns["office"], "")
            text = "\n".join("".join(p.itertext()) for p in cell.findall("text:p", ns))
            cells += [(kind, text)] * min(repeated, 256)
        rows.append(cells)
    return rows


def peak_memory(marker, *args):
    """Runs ZKRSum.exe; its exit code, lines and peak resident memory (bytes),
    read from /proc while it runs (the peak of an ended process is gone).
    The process is the one whose command line holds the marker."""
    proc = subprocess.Popen([WINE_RUN, ZKRSUM, *args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    peak = 0
    marker = marker.encode("utf-8")
    while proc.poll() is None:
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    cmdline = f.read()
                if b"ZKRSum" not in cmdline or marker not in cmdline.replace(b"\0", b" "):
                    continue
                # Wine's own process, not the script that starts it.
                if not os.path.basename(os.readlink("/proc/%s/exe" % pid)).startswith("wine"):
                    continue
                with open("/proc/%s/status" % pid) as f:
                    for line in f:
                        if line.startswith("VmHWM:"):
                            peak = max(peak, int(line.split()[1]) * 1024)
            except OSError:
                pass
        time.sleep(0.02)
    text = proc.stdout.read().decode("cp932")
    proc.stdout.close()
    return proc.returncode, [l for l in text.replace("\r\n", "\n").split("\n") if l], peak


if __name__ == "__main__":
    WINE_RUN, ZKRSUM, REPORTS = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
