#!/usr/bin/env python3
"""ZKRSum.exe's licence check end to end, on real reports written by ZKR.exe
(one machine per Windows, their program lists edited): licenses.csv in the
tables' folder as Excel writes it, in Shift-JIS and in UTF-8 with its mark;
license-check.csv read back strictly with Python's csv module and as
LibreOffice Calc reads it in a Japanese locale; the overview's section; the
console's lines for the rows passed over; and, without the file, nothing.

    summary_licences_e2e.py WINE-RUN ZKRSum.exe REPORTS-FOLDER
"""
import fnmatch
import os
import re
import subprocess
import sys
import unittest

import summary_e2e as base
from summary_e2e import calc_cells, read_table, report_text, summarize, win, with_line, write_report
from summary_history_e2e import TableParser, check_in_browser

CHECK_HEADER = ["製品", "保有数", "インストール台数", "過不足"]
CAPTION = "ライセンス（licenses.csv の保有数とインストール台数。不足の多い製品から）"
PROGRAM_CAPTION = "ライセンス（このプログラムを数える licenses.csv の製品）"
# licenses.csv as Excel saves it: a column of notes, a name with a comma and
# quotes, a count grouped by a comma, and two rows that cannot be used.
SHEET = [
    ["製品", "保有数", "照合", "メモ"],
    ["一太郎 10", "2", "", "照合なし: 名前そのもの"],
    ["Microsoft Office", "10", "microsoft office *", "2000 も XP も"],
    ['Setup, "Pro" Edition', "1,200", "", ""],
    ["Agent", "0", "0?? agent", ""],
    ["", "3", "", "製品のない行"],
    ["Acrobat", "many", "", ""],
    ["Lotus 1-2-3", "4", "Lotus*", "どこにもない"],
]
SKIPPED = [(6, "製品が空です"), (7, "保有数「many」が 0 以上の整数ではありません")]
EXPECTED = [
    ["一太郎 10", "2", "4", "-2"],
    ["Microsoft Office", "10", "5", "5"],
    ['Setup, "Pro" Edition', "1200", "4", "1196"],
    ["Agent", "0", "5", "-5"],
    ["Lotus 1-2-3", "4", "0", "4"],
]


def sheet_bytes(encoding):
    """SHEET as Excel writes it: quoted where needed, CR LF after each row."""
    def field(cell):
        return '"%s"' % cell.replace('"', '""') if re.search('[,"\r\n]', cell) else cell
    return "".join(",".join(field(c) for c in row) + "\r\n" for row in SHEET).encode(encoding)


def with_programs(text, remove=(), add=()):
    """The report with program lines removed and added."""
    heading = "アプリケーションの追加と削除情報\r\n"
    for name in remove:
        assert "\r\n  %s\r\n" % name in text, name
        text = text.replace("\r\n  %s\r\n" % name, "\r\n", 1)
    at = text.index(heading) + len(heading)
    return text[:at] + "".join("  %s\r\n" % name for name in add) + text[at:]


def ascii_upper(s):
    return "".join(c.upper() if c.isascii() else c for c in s)


def usable_rows():
    """SHEET's rows that count: (product, owned, pattern)."""
    return [(name, owned, pattern) for name, owned, pattern, _ in SHEET[1:]
            if name and owned.replace(",", "").isdigit()]


def counts(name, pattern, program):
    """Whether the product of licenses.csv counts the program."""
    if pattern:
        return fnmatch.fnmatchcase(ascii_upper(program), ascii_upper(pattern))
    return ascii_upper(program) == ascii_upper(name)


def oracle(installed):
    """license-check.csv's rows from installed.csv and SHEET, counted here."""
    rows = []
    for name, owned, pattern in usable_rows():
        machines = {pc for pc, program, _ in installed[1:] if counts(name, pattern, program)}
        owned = int(owned.replace(",", ""))
        rows.append([name, str(owned), str(len(machines)), str(owned - len(machines))])
    return rows


class Licences(base.FolderTest):
    def write_fleet(self):
        """One machine per Windows, four of them with their programs edited."""
        reports = self.folder("reports")
        edits = {
            "win95": {"remove": ['Setup, "Pro" Edition']},
            "win98": {"add": ["Microsoft Office XP Professional"]},  # Office twice: one machine
            "nt40": {"add": ["MICROSOFT OFFICE VIEWER"]},
            "win10": {"remove": ["一太郎 10"], "add": ["一太郎 2004"]},
        }
        for version in base.VERSIONS:
            text = with_line(report_text(version), "コンピュータ名：", "PC-" + version.upper())
            write_report(reports, version + ".txt", with_programs(text, **edits.get(version, {})))
        return reports

    def test_license_check_beside_the_tables(self):
        reports, out = self.write_fleet(), self.folder("out")
        check = os.path.join(out, "license-check.csv")

        # Without licenses.csv nothing of it is written or said.
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(0, code, said)
        self.assertFalse(os.path.exists(check))
        self.assertFalse([line for line in said if "licens" in line or "ライセンス" in line], said)
        with open(os.path.join(out, "summary.html"), encoding="utf-8") as f:
            self.assertNotIn("ライセンス", f.read())

        write_report(out, "licenses.csv", sheet_bytes("cp932"))
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(0, code, said)
        sheet = win(out) + "\\licenses.csv"
        for row, why in SKIPPED:
            self.assertIn("%s の %d 行目は使いませんでした: %s" % (sheet, row, why), said)
        self.assertIn("保有数より多くのコンピュータにインストールされている製品が 2 個あります（license-check.csv）。", said)
        self.assertIn("書きました: " + win(out) + "\\license-check.csv", said)

        rows = read_table(check)
        self.assertEqual([CHECK_HEADER] + EXPECTED, rows)
        self.assertEqual(EXPECTED, oracle(read_table(os.path.join(out, "installed.csv"))))
        self.assertEqual(5, len(read_table(os.path.join(out, "machines.csv"))) - 1, "five machines to count")

        # Spreadsheets read the figures as numbers, the names as text.
        for cells in [calc_cells(check, 64)]:
            self.assertEqual([("string", c) for c in CHECK_HEADER], cells[0][:4])
            for got, want in zip(cells[1:], EXPECTED):
                self.assertEqual([("string", want[0])] + [("float", n) for n in want[1:]], got[:4])

        # The overview: the products short of licences first, the most short first.
        page = os.path.join(out, "summary.html")
        parser = TableParser()
        with open(page, encoding="utf-8") as f:
            parser.feed(f.read())
        self.assertEqual([CHECK_HEADER, EXPECTED[3], EXPECTED[0], EXPECTED[1], EXPECTED[2], EXPECTED[4]],
                         parser.tables[CAPTION])
        picture = os.path.join(os.environ.get("ZKR_BUILD_DIR", self.dir), "summary-licences.png")
        check_in_browser(page, picture)
        # Every page of the fleet, a program's with its licences' section
        # under a heading of its own: no error or warning of tidy's (an
        # empty heading is one).
        licensed = []
        for where, _, names in os.walk(os.path.join(out, "pages")):
            for name in names:
                path = os.path.join(where, name)
                tidy = subprocess.run(["tidy", "-errors", "-q", path], capture_output=True)
                self.assertEqual(0, tidy.returncode, (name, tidy.stderr.decode("utf-8", "replace")))
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                self.assertNotRegex(text, r"<h2>\s*</h2>|<caption>\s*</caption>", name)
                if PROGRAM_CAPTION in text:
                    licensed.append(name)
                    self.assertIn("<h2>ライセンス</h2>\n<table class=\"data\" border=\"1\">\n<caption>%s</caption>"
                                  % PROGRAM_CAPTION, text, name)
        counted = {program for _, program, _ in read_table(os.path.join(out, "installed.csv"))[1:]
                   if any(counts(name, pattern, program) for name, _, pattern in usable_rows())}
        self.assertEqual(len(counted), len(licensed), "the pages of the programs licenses.csv counts")
        self.assertGreater(len(licensed), 3)

        # The same file in UTF-8 with its mark, the tables in UTF-8: the same
        # cells; the last check is kept as the previous one.
        write_report(out, "licenses.csv", b"\xef\xbb\xbf" + sheet_bytes("utf-8"))
        code, said = summarize("/utf8", win(reports), "/o", win(out))
        self.assertEqual(0, code, said)
        with open(check, "rb") as f:
            self.assertEqual(b"\xef\xbb\xbf", f.read(3))
        self.assertEqual([CHECK_HEADER] + EXPECTED, read_table(check, "utf-8-sig"))
        self.assertEqual([CHECK_HEADER] + EXPECTED, read_table(os.path.join(out, "license-check.prev.csv")))
        cells = calc_cells(check, 76)
        self.assertEqual([("string", EXPECTED[3][0]), ("float", "0"), ("float", "5"), ("float", "-5")], cells[4][:4])

    def test_a_sheet_that_cannot_be_used_is_named(self):
        reports, out = self.write_fleet(), self.folder("out")
        # Saved as "Unicode text" (UTF-16, tabs), and then with a column misnamed.
        for data, fault in [
                ("製品\t保有数\r\n".encode("utf-16"),
                 "%s は UTF-16 なので、ライセンスを数えませんでした（Excel の「CSV（コンマ区切り）」で保存してください）"),
                ("製品,台数\r\n一太郎 10,2\r\n".encode("cp932"),
                 "%s の 1 行目に「保有数」の列がないので、ライセンスを数えませんでした（1 行目は 製品,保有数,照合 の見出しです）")]:
            write_report(out, "licenses.csv", data)
            code, said = summarize(win(reports), "/o", win(out))
            self.assertEqual(0, code, said)
            self.assertIn(fault % (win(out) + "\\licenses.csv"), said)
            self.assertFalse(os.path.exists(os.path.join(out, "license-check.csv")))
            self.assertIn("書きました: " + win(out) + "\\machines.csv", said)


if __name__ == "__main__":
    base.WINE_RUN, base.ZKRSUM, base.REPORTS = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
