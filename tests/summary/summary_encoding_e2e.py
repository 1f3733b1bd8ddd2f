#!/usr/bin/env python3
"""ZKRSum.exe end to end on the encodings and lines of report files: real
reports written by ZKR.exe, re-encoded as editors save them and appended into
one file in every order, and reports with lines about and above the reader's
limit.  The tables are read back strictly in cp932 with Python's csv module.

    summary_encoding_e2e.py WINE-RUN ZKRSum.exe REPORTS-FOLDER
"""
import datetime
import itertools
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import summary_e2e as e2e  # noqa: E402
from summary_e2e import by_column, read_table, report_text, summarize, win, with_line, write_report  # noqa: E402

# How a report is saved: (name ZKRSum gives, Python codec, byte order mark).
SAVED = {
    "sjis": ("Shift-JIS", "cp932", b""),
    "utf8": ("UTF-8", "utf-8", b""),
    "utf8bom": ("UTF-8", "utf-8", b"\xef\xbb\xbf"),
    "utf16le": ("UTF-16 (LE)", "utf-16-le", b"\xff\xfe"),
    "utf16be": ("UTF-16 (BE)", "utf-16-be", b"\xfe\xff"),
}
WEEKDAYS = "月火水木金土日"
COMPLETE = ("○",)  # the complete mark of a sound report
LIMIT = 1024 * 1024  # the bytes of a line kept whole


def survey_date(day, hour):
    when = datetime.datetime(2026, 11, 1 + day, hour, 30, 0)
    return when, when.strftime("%Y/%m/%d(") + WEEKDAYS[when.weekday()] + when.strftime(") %H:%M:%S")


class Encodings(e2e.FolderTest):
    def test_every_order_of_encodings_in_one_file(self):
        reports = self.folder("reports")
        versions = ["win98", "win2k", "nt40", "win95", "win10"]
        orders = [list(o) for n in (2, 3) for o in itertools.permutations(SAVED, n)]
        machines = {}  # name → (version, survey date)
        expected_lines, unmapped_total = [], 0
        for number, order in enumerate(orders):
            name = "mixed%02d.txt" % number
            path = win(reports) + "\\" + name
            data, lines, unmapped = b"", 0, 0
            for position, saved in enumerate(order):
                version = versions[(number + position) % len(versions)]
                computer = "MIX-%02d-%d" % (number, position)
                when, date = survey_date(number % 28, 8 + position)
                text = e2e.dated(with_line(report_text(version), "コンピュータ名：", computer), date)
                # A character Shift-JIS lacks, where the encoding has it.
                if saved != "sjis":
                    text = with_line(text, "ユーザ名：", "김山田")
                    unmapped += 1
                label, codec, mark = SAVED[saved]
                data += mark + text.encode(codec)
                machines[computer] = (version, when.strftime("%Y/%m/%d %H:%M:%S"), saved != "sjis")
                if position and label != SAVED[order[0]][0]:
                    expected_lines.append("%s の %d 行目からのレポートは %s で読みました" % (path, lines + 1, label))
                lines += text.count("\r\n")
            write_report(reports, name, data)
            first = SAVED[order[0]][0]
            if first != "Shift-JIS":
                expected_lines.append("%s のファイルとして読みました: %s（Shift-JIS にない文字 %d 個は ? にしました）"
                                      % (first, path, unmapped))
            else:
                expected_lines.append("Shift-JIS にない文字 %d 個は ? にしました: %s" % (unmapped, path))
            unmapped_total += unmapped
        out = self.folder("out")
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(0, code, said)
        for line in expected_lines:
            self.assertIn(line, said)
        # Nothing more is named: no report in its file's own encoding, no cut.
        self.assertEqual(len([l for l in expected_lines if "行目からのレポートは" in l]),
                         len([l for l in said if "行目からのレポートは" in l]), said)
        for word in ("途中で切れた", "空行の後に", "長すぎる行"):
            self.assertFalse([l for l in said if word in l], word)
        self.assertIn("Shift-JIS にない文字 %d 個は ? にしました。" % unmapped_total, said)
        self.assertIn("レポート %d 件（ファイル %d 個）から、コンピュータ %d 台の表を作ります。"
                      % (len(machines), len(orders), len(machines)), said)

        rows = read_table(os.path.join(out, "machines.csv"))
        cells = by_column(rows, "コンピュータ名")
        self.assertEqual(set(machines), set(cells))
        for computer, (version, date, resaved) in machines.items():
            with self.subTest(computer=computer):
                cell = cells[computer]
                self.assertEqual((date, e2e.VERSIONS[version][1], "?山田" if resaved else "root"),
                                 (cell["調査日時"], cell["Windows"], cell["ユーザ名"]))
                self.assertIn(cell["完全"], COMPLETE)
        installed = read_table(os.path.join(out, "installed.csv"))
        header = installed[0]
        computer, program = header.index("コンピュータ"), header.index("プログラム名")
        pairs = {(row[computer], row[program]) for row in installed[1:]}
        for name, (version, _, _) in machines.items():
            if "アプリケーションの追加と削除情報" in report_text(version):
                self.assertIn((name, "007 Agent"), pairs)


class LongLines(e2e.FolderTest):
    def test_lines_up_to_the_limit_are_whole_and_a_longer_one_is_named(self):
        reports = self.folder("reports")
        base = report_text("win98")
        # Two machines whose 70,000-character names differ only at their end,
        # one re-saved in UTF-8; each with a printer line as long.
        printer = "印" * 70000
        for letter, codec, mark in (("A", "cp932", b""), ("B", "utf-8", b"\xef\xbb\xbf")):
            text = with_line(base, "コンピュータ名：", "長" * 69999 + letter)
            text = text.replace("  経理部 LP-9000：通常使うプリンタ", "  " + printer + "：通常使うプリンタ")
            write_report(reports, "long-%s.txt" % letter, mark + text.encode(codec))
        # A program line above the limit, the programs after it still read.
        huge = base.replace("  007 Agent\r\n", "  " + "長" * (LIMIT // 2 + 100) + "\r\n  007 Agent\r\n")
        write_report(reports, "huge-line.txt", with_line(huge, "コンピュータ名：", "PC-HUGELINE"))
        huge_line = huge[:huge.index("長" * 10)].count("\r\n") + 1

        out = self.folder("out")
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(0, code, said)
        named = [l for l in said if l.startswith("長すぎる行")]
        self.assertEqual(["長すぎる行は先頭の %d バイトだけを読みました: %s\\huge-line.txt の %d 行目"
                          % (LIMIT, win(reports), huge_line)], named)

        rows = read_table(os.path.join(out, "machines.csv"))
        files = by_column(rows, "レポートファイル")
        self.assertEqual(3, len(rows) - 1, "the two long names stay two machines")
        for letter in "AB":
            cell = files[win(reports) + "\\long-%s.txt" % letter]
            self.assertTrue(cell["コンピュータ名"].startswith("長" * 1000), letter)
            # The default mark at the end of the 140,000-byte line was read.
            self.assertTrue(cell["通常使うプリンタ"].startswith("印" * 1000), letter)
            self.assertEqual("2", cell["プリンタ数"], letter)
            self.assertIn(cell["完全"], COMPLETE)
        self.assertIn(files[win(reports) + "\\huge-line.txt"]["完全"], COMPLETE)
        installed = read_table(os.path.join(out, "installed.csv"))
        header = installed[0]
        computer, program = header.index("コンピュータ"), header.index("プログラム名")
        self.assertIn(("PC-HUGELINE", "007 Agent"), {(r[computer], r[program]) for r in installed[1:]})


if __name__ == "__main__":
    e2e.WINE_RUN, e2e.ZKRSUM, e2e.REPORTS = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
