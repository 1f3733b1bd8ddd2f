#!/usr/bin/env python3
"""The machine's six sections end to end: a real ZKR.exe report with the
machine's items on (make_reports' machine.txt, of this Wine), the same
report with each section replaced by the collector's lines when the system
gives nothing, and by its lines in docs/MACHINE-SECTIONS.md (the contract
of the collector's lines), and a report without the sections.
The asset ledger's columns of machines.csv (read back by csv and by Calc),
the machine page's section of each item (tidy, headless Chromium), a part
replaced as a row of changes.csv, /compare on its page and its console, the
makers' charts of the overview, and lists too long to keep whole.

    summary_machine_e2e.py WINE-RUN ZKRSum.exe REPORTS-FOLDER MACHINE-SECTIONS.md
"""
import os
import re
import sys
import unittest

import summary_e2e as base
from summary_e2e import (LEDGER_COLUMNS, by_column, calc_cells, dated, read_table, report_text, summarize, win,
                         with_line, write_report)
from summary_history_e2e import TableParser, check_in_browser, read_page
from summary_cache_e2e import tree

SECTIONS_DOC = None
HEADINGS = ["本体とＢＩＯＳの情報", "プロセッサの情報", "メモリモジュールの情報", "物理ディスクの情報",
            "モニタとビデオアダプタの情報", "ネットワークアダプタの情報"]
# Each ledger column: the section and label of the report's line it shows
# (the monitors': of each monitor, joined).
LEDGER_LINES = {"メーカ": (0, "  メーカ："), "製品名": (0, "  製品名："), "シリアル番号": (0, "  シリアル番号："),
                "UUID": (0, "  UUID："), "ＢＩＯＳのバージョン": (0, "  ＢＩＯＳのバージョン："),
                "ＢＩＯＳの日付": (0, "  ＢＩＯＳの日付："), "プロセッサ": (1, "  名前："), "コア数": (1, "  コア数："),
                "モジュールの合計": (2, "  モジュールの合計："), "ディスクの合計": (3, "  ディスクの合計："),
                "モニタ": (4, "    モデル：")}


# Each section as the collector writes it when the system gives nothing.
FIRMWARE_LABELS = ["取得元", "メーカ", "製品名", "バージョン", "シリアル番号", "UUID", "SKU", "ファミリ", "ＢＩＯＳのベンダー",
                   "ＢＩＯＳのバージョン", "ＢＩＯＳの日付", "ボードのメーカ", "ボードの製品名", "ボードのシリアル番号",
                   "筐体の種類", "資産タグ", "識別子"]
PROCESSOR_LABELS = ["名前", "メーカ", "クロック", "パッケージ数", "コア数", "論理プロセッサ数", "64ビット対応"]


def unavailable(heading, labels):
    return heading + "\r\n" + "".join("  %s：取得不能\r\n" % label for label in labels) + "\r\n"


NOTHING_FOUND = {
    HEADINGS[0]: unavailable(HEADINGS[0], FIRMWARE_LABELS),
    HEADINGS[1]: unavailable(HEADINGS[1], PROCESSOR_LABELS),
    HEADINGS[2]: unavailable(HEADINGS[2], ["スロット", "モジュールの合計", "システムのメモリ"]),
    HEADINGS[3]: unavailable(HEADINGS[3], ["ディスク", "ディスクの合計"]),
    HEADINGS[4]: unavailable(HEADINGS[4], ["モニタ", "ビデオアダプタ"]),
    HEADINGS[5]: unavailable(HEADINGS[5], ["アダプタ"]),
}


def doc_sections():
    """{heading: the section's lines, CR LF, with its closing empty line} of
    the contract's examples."""
    with open(SECTIONS_DOC, encoding="utf-8") as f:
        doc = f.read()
    blocks = {}
    for block in re.findall(r"```\n(.*?)```", doc, re.S):
        lines = block.rstrip("\n").split("\n")
        if lines[0] in HEADINGS:
            blocks[lines[0]] = "\r\n".join(lines) + "\r\n\r\n"
    assert sorted(blocks) == sorted(HEADINGS), sorted(blocks)
    return blocks


def section_of(text, heading):
    """The section of the report from its heading to its empty line, whole."""
    found = re.search("^" + re.escape(heading) + r"\r\n(?:[^\r\n]+\r\n)*\r\n", text, re.M)
    assert found, heading
    return found.group(0)


def with_sections(text, sections):
    """The report with each of its machine's sections replaced."""
    for heading, lines in sections.items():
        text = text.replace(section_of(text, heading), lines, 1)
    return text


def value_in(section, label):
    found = re.search("^" + re.escape(label) + r"([^\r\n]*)\r\n", section, re.M)
    return found.group(1) if found else None


def with_value(text, heading, label, value, nth=1):
    """The report with the nth line "label：…" of the section replaced."""
    old = section_of(text, heading)
    lines = old.split("\r\n")
    at = [i for i, l in enumerate(lines) if l.startswith(label)][nth - 1]
    lines[at] = label + value
    return text.replace(old, "\r\n".join(lines), 1)


def page_of(pages, name):
    """The machine page of that name, parsed."""
    for data in pages.values():
        text = data.decode("utf-8", errors="strict")
        if "<title>コンピュータ: %s</title>" % name in text:
            page = TableParser()
            page.feed(text)
            return page, text
    raise AssertionError("no page of " + name)


def path_of(pages_folder, name):
    for folder, _, files in os.walk(pages_folder):
        for f in files:
            path = os.path.join(folder, f)
            with open(path, "rb") as p:
                if ("<title>コンピュータ: %s</title>" % name).encode("utf-8") in p.read():
                    return path
    raise AssertionError("no page of " + name)


class Machine(base.FolderTest):
    @classmethod
    def setUpClass(cls):
        cls.doc = doc_sections()
        cls.real = report_text("machine")  # the real collector's, of this Wine
        cls.stub = with_sections(cls.real, NOTHING_FOUND)
        cls.full = with_sections(cls.real, cls.doc)
        cls.plain = report_text("win10")

    def write_fleet(self):
        reports = self.folder("reports")
        write_report(reports, "full.txt", with_line(self.full, "コンピュータ名：", "PC-FULL"))
        write_report(reports, "stub.txt", with_line(self.stub, "コンピュータ名：", "PC-STUB"))
        write_report(reports, "plain.txt", with_line(self.plain, "コンピュータ名：", "PC-PLAIN"))
        return reports

    def test_the_real_collectors_sections_are_the_ones_read(self):
        # The collector writes every section this test replaces, each once.
        for heading in HEADINGS:
            self.assertEqual(1, len(re.findall("^" + re.escape(heading) + "\r\n", self.real, re.M)), heading)
        self.assertNotIn(HEADINGS[0], self.plain)

    def test_ledger_columns(self):
        reports = self.write_fleet()
        code, said = summarize(win(reports))
        self.assertEqual(0, code, said)
        path = os.path.join(reports, "machines.csv")
        rows = read_table(path)
        header = rows[0]
        self.assertEqual(LEDGER_COLUMNS + ["以前の名前"], header[-len(LEDGER_COLUMNS) - 1:],
                         "after every other column but the former names")
        cells = by_column(rows, "コンピュータ")
        # The monitors' column joins the models, here of the one monitor.
        want = {c: value_in(self.doc[HEADINGS[s]], label) for c, (s, label) in LEDGER_LINES.items()}
        self.assertEqual({"メーカ": "LENOVO", "製品名": "20HRCTO1WW", "シリアル番号": "PF0ABCDE",
                          "UUID": "4C4C4544-0042-3510-8052-B4C04F4B4E32", "ＢＩＯＳのバージョン": "N1MET52W (1.37 )",
                          "ＢＩＯＳの日付": "2018/09/20", "プロセッサ": "Intel(R) Core(TM) i5-7300U CPU @ 2.60GHz",
                          "コア数": "2", "モジュールの合計": "16384MB", "ディスクの合計": "476940MB", "モニタ": "DELL U2415"},
                         want, "the contract's lines")
        self.assertEqual(want, {c: cells["PC-FULL"][c] for c in LEDGER_COLUMNS})
        # Nothing found: every column says so; no section: every column is empty.
        self.assertEqual({c: "取得不能" for c in LEDGER_COLUMNS}, {c: cells["PC-STUB"][c] for c in LEDGER_COLUMNS})
        self.assertEqual({c: "" for c in LEDGER_COLUMNS}, {c: cells["PC-PLAIN"][c] for c in LEDGER_COLUMNS})
        # As Calc reads it in Japanese: the columns' headers, and the texts
        # that look like numbers or dates as the table wrote them.
        calc = calc_cells(path, 64)
        self.assertEqual(LEDGER_COLUMNS, [t for _, t in calc[0][len(header) - len(LEDGER_COLUMNS) - 1:len(header) - 1]])
        full = next(r for r in calc if r and r[0][1] == "PC-FULL")
        shown = dict(zip(header, [t for _, t in full]))
        for column in ("UUID", "ＢＩＯＳのバージョン", "プロセッサ", "モジュールの合計", "モニタ"):
            self.assertEqual(want[column], shown[column], column)

    def test_machine_page_sections(self):
        reports = self.write_fleet()
        code, said = summarize(win(reports))
        self.assertEqual(0, code, said)
        pages = tree(os.path.join(reports, "pages"))
        page, text = page_of(pages, "PC-FULL")
        for heading in HEADINGS:
            self.assertIn("<h2>%s</h2>" % heading, text)
        firmware = page.tables["本体とＢＩＯＳの情報"]
        for label, value in (("メーカ", "LENOVO"), ("筐体の種類", "ノート"), ("資産タグ", "No Asset Information"),
                             ("ボードのシリアル番号", "L1HF7AB01CD"), ("取得元", "SMBIOS 3.2")):
            self.assertIn([label, value], firmware)
        self.assertIn(["64ビット対応", "あり"], page.tables["プロセッサの情報"])
        self.assertEqual([["スロット", "容量", "種類", "速度", "メーカ", "部品番号", "シリアル番号"],
                          ["DIMM 0", "8192MB", "DDR4", "2400MHz", "Samsung", "M471A1K43CB1-CRC", "12345678"],
                          ["DIMM 1", "8192MB", "", "", "", "", ""]],
                         page.tables["メモリモジュールの情報"])
        self.assertEqual([["モジュールの合計", "16384MB"], ["システムのメモリ", "16264MB"]], page.tables["メモリの合計"])
        self.assertEqual([["ディスク", "モデル", "容量", "シリアル番号", "接続"],
                          ["0", "Samsung SSD 860 EVO 500GB", "476940MB", "S3Z1NB0K123456A", "SATA"]],
                         page.tables["物理ディスクの情報"])
        self.assertEqual(["1", "Dell", "DELL U2415", "7MT0166B0ABC", "24.1インチ", "2016"], page.tables["モニタ"][1])
        self.assertEqual([["ビデオアダプタ", "ビデオメモリ"], ["Intel(R) HD Graphics 620", "1024MB"]],
                         page.tables["ビデオアダプタ"])
        self.assertEqual([["アダプタ", "アダプタアドレス", "ＩＰアドレス", "ゲートウエイ", "ＤＨＣＰ", "ＤＨＣＰサーバ",
                           "ＤＮＳサーバ"],
                          ["Intel(R) Ethernet Connection I219-LM", "00-40-05-1A-2B-FF", "192.168.0.10 255.255.255.0",
                           "192.168.0.1", "有効", "192.168.0.1", "192.168.0.1"]],
                         page.tables["ネットワークアダプタの情報"])
        check_in_browser(path_of(os.path.join(reports, "pages"), "PC-FULL"), os.path.join(self.dir, "full.png"))

        # Nothing found: the facts say so, each list in a line of its own.
        page, text = page_of(pages, "PC-STUB")
        self.assertIn(["メーカ", "取得不能"], page.tables["本体とＢＩＯＳの情報"])
        for line in ("メモリモジュールの情報：取得不能", "物理ディスクの情報：取得不能", "モニタ：取得不能",
                     "ビデオアダプタ：取得不能", "ネットワークアダプタの情報：取得不能"):
            self.assertIn("<p>%s</p>" % line, text)
        self.assertNotIn("ネットワークアダプタの情報", page.tables)
        # No section: none of them on the page.
        page, text = page_of(pages, "PC-PLAIN")
        for heading in HEADINGS:
            self.assertNotIn(heading, text)

    def test_makers_chart(self):
        reports = self.folder("reports")
        fleet = {"PC-L1": self.full, "PC-L2": self.full,
                 "PC-D1": with_value(with_value(self.full, HEADINGS[0], "  メーカ：", "Dell Inc."), HEADINGS[0],
                                     "  製品名：", "OptiPlex 7050"),
                 "PC-X": with_value(self.full, HEADINGS[0], "  メーカ：", ""),
                 "PC-STUB": self.stub, "PC-PLAIN": self.plain}
        for name, text in fleet.items():
            write_report(reports, name + ".txt", with_line(text, "コンピュータ名：", name))
        code, said = summarize(win(reports))
        self.assertEqual(0, code, said)
        overview = read_page(os.path.join(reports, "summary.html"))
        # Of the machines whose reports give their firmware; a blank maker
        # and one the system could not give are unknown.
        self.assertEqual({"LENOVO": "2", "不明": "2", "Dell Inc.": "1"},
                         {r[0]: r[-1] for r in overview.tables["メーカ"]})
        self.assertEqual({"LENOVO 20HRCTO1WW": "2", "Dell Inc. OptiPlex 7050": "1", "不明 20HRCTO1WW": "1",
                          "不明": "1"}, {r[0]: r[-1] for r in overview.tables["メーカと製品名"]})
        check_in_browser(os.path.join(reports, "summary.html"), os.path.join(self.dir, "overview.png"))
        # A fleet without the sections has no such chart.
        plain = self.folder("plain")
        write_report(plain, "plain.txt", self.plain)
        code, said = summarize(win(plain))
        self.assertEqual(0, code, said)
        self.assertNotIn("メーカ", read_page(os.path.join(plain, "summary.html")).tables)

    def test_part_replaced_is_a_change(self):
        reports = self.folder("reports")
        first = dated(with_line(self.full, "コンピュータ名：", "PC-FULL"), "2026/06/01(月) 09:00:00")
        fw, cpu, modules, disks, monitors = HEADINGS[:5]
        second = with_value(first, fw, "  シリアル番号：", "PF0ZZZZZ")
        second = with_value(second, fw, "  ＢＩＯＳのバージョン：", "N1MET60W (1.45 )")  # an update: no part replaced
        second = with_value(second, cpu, "  名前：", "Intel(R) Core(TM) i7-7600U CPU @ 2.80GHz")
        second = with_value(second, modules, "    シリアル番号：", "87654321")
        second = with_value(second, disks, "    モデル：", "WDC PC SN520 SDAPNUW-512G")
        second = with_value(second, disks, "    シリアル番号：", "1847AB000001")
        second = with_value(second, monitors, "    シリアル番号：", "7MT0177C0XYZ")
        second = dated(second, "2026/07/01(水) 09:00:00")
        # Then the system could give nothing: that replaces no part.
        third = dated(with_line(self.stub, "コンピュータ名：", "PC-FULL"), "2026/08/01(土) 09:00:00")
        write_report(reports, "full.txt", first + second + third)
        code, said = summarize(win(reports))
        self.assertEqual(0, code, said)
        changes = [(c["前回の調査日時"], c["項目"], c["変更前"], c["変更後"])
                   for c in by_rows(read_table(os.path.join(reports, "changes.csv"))) if c["コンピュータ"] == "PC-FULL"]
        was = "2026/06/01 09:00:00"
        self.assertEqual(sorted([
            (was, "本体のシリアル番号", "PF0ABCDE", "PF0ZZZZZ"),
            (was, "プロセッサ", "Intel(R) Core(TM) i5-7300U CPU @ 2.60GHz", "Intel(R) Core(TM) i7-7600U CPU @ 2.80GHz"),
            (was, "メモリモジュール", "DIMM 0：8192MB Samsung M471A1K43CB1-CRC 12345678 / DIMM 1：8192MB",
             "DIMM 0：8192MB Samsung M471A1K43CB1-CRC 87654321 / DIMM 1：8192MB"),
            (was, "ディスク", "Samsung SSD 860 EVO 500GB (S3Z1NB0K123456A)", "WDC PC SN520 SDAPNUW-512G (1847AB000001)"),
            (was, "モニタ", "DELL U2415 (7MT0166B0ABC)", "DELL U2415 (7MT0177C0XYZ)"),
        ]), sorted(c for c in changes if c[1] in ("本体のシリアル番号", "プロセッサ", "メモリモジュール", "ディスク", "モニタ")))
        self.assertFalse([c for c in changes if c[0] == "2026/07/01 09:00:00"
                          and c[1] in ("本体のシリアル番号", "プロセッサ", "メモリモジュール", "ディスク", "モニタ")],
                         "the system giving nothing is no part replaced")

    def test_disks_listed_in_another_order_are_the_same_set(self):
        reports = self.folder("reports")
        two = ("物理ディスクの情報\r\n"
               "  ディスク：0\r\n    モデル：A-SSD\r\n    容量：100MB\r\n    シリアル番号：S1\r\n    接続：SATA\r\n"
               "  ディスク：1\r\n    モデル：B-USB\r\n    容量：200MB\r\n    シリアル番号：S2\r\n    接続：USB\r\n"
               "  ディスクの合計：300MB\r\n\r\n")
        swapped = two.replace("A-SSD", "@").replace("B-USB", "A-SSD").replace("@", "B-USB") \
                     .replace("シリアル番号：S1", "@").replace("シリアル番号：S2", "シリアル番号：S1").replace("@", "シリアル番号：S2")
        base_text = with_line(self.full, "コンピュータ名：", "PC-DISKS")
        first = dated(with_sections(base_text, {HEADINGS[3]: two}), "2026/06/01(月) 09:00:00")
        second = dated(with_sections(base_text, {HEADINGS[3]: swapped}), "2026/07/01(水) 09:00:00")
        write_report(reports, "disks.txt", first + second)
        code, said = summarize(win(reports))
        self.assertEqual(0, code, said)
        items = [c["項目"] for c in by_rows(read_table(os.path.join(reports, "changes.csv")))]
        self.assertNotIn("ディスク", items)

    def test_compare(self):
        reports = self.write_fleet()
        code, said = summarize("/compare", "PC-FULL", "PC-STUB", win(reports))
        self.assertEqual(0, code, said)
        for line in ("  メーカ: PC-FULL「LENOVO」、PC-STUB「取得不能」",
                     "  プロセッサ: PC-FULL「Intel(R) Core(TM) i5-7300U CPU @ 2.60GHz」、PC-STUB「取得不能」",
                     "  ディスク: PC-FULL「Samsung SSD 860 EVO 500GB (S3Z1NB0K123456A)」、PC-STUB「取得不能」",
                     "  ネットワークアダプタ: PC-FULL「Intel(R) Ethernet Connection I219-LM (00-40-05-1A-2B-FF)」、"
                     "PC-STUB「取得不能」"):
            self.assertIn(line, said)
        written = [l[len("書きました: "):] for l in said if l.startswith("書きました: ")]
        self.assertEqual(1, len(written), said)
        path = written[0][2:].replace("\\", "/")
        page = read_page(path)
        for heading in HEADINGS:
            self.assertIn(heading, page.tables)
        self.assertIn(["モニタ", "DELL U2415 (7MT0166B0ABC)", "取得不能", "違い"], page.tables["モニタとビデオアダプタの情報"])
        check_in_browser(path, os.path.join(self.dir, "compare.png"))

    def test_long_lists_are_cut_and_say_so(self):
        reports = self.folder("reports")
        modules = "メモリモジュールの情報\r\n" + "".join(
            "  スロット：DIMM %d\r\n    容量：1024MB\r\n    種類：DDR4\r\n    速度：2400MHz\r\n    メーカ：M\r\n"
            "    部品番号：P\r\n    シリアル番号：%08d\r\n" % (i, i) for i in range(64)) + \
            "  モジュールの合計：65536MB\r\n  システムのメモリ：65000MB\r\n\r\n"
        adapters = "ネットワークアダプタの情報\r\n" + "".join(
            "  アダプタ：NIC %d\r\n    アダプタアドレス：00-00-00-00-00-%02X\r\n    ＤＨＣＰ：無効\r\n" % (i, i) +
            "".join("    ＩＰアドレス：10.0.%d.%d 255.255.0.0\r\n" % (i, k) for k in range(200))
            for i in range(40)) + "\r\n"
        text = with_sections(with_line(self.full, "コンピュータ名：", "PC-BIG"),
                             {HEADINGS[2]: modules, HEADINGS[5]: adapters})
        write_report(reports, "big.txt", text)
        out, full = self.folder("out"), self.folder("full")
        for run in range(2):  # the second through the cache
            code, said = summarize(win(reports), "/o:" + win(out))
            self.assertEqual(0, code, said)
            if run == 0:  # the addresses that no longer fit are told, once for each adapter's
                cuts = [l for l in said if l.startswith("長すぎる一覧は 256 文字までにしました: ")]
                self.assertTrue(cuts and all(l.endswith("「ＩＰアドレス」") for l in cuts), said)
        code, said = summarize(win(reports), "/o:" + win(full), "/full")
        self.assertEqual(0, code, said)
        pages = tree(os.path.join(out, "pages"))
        self.assertEqual(pages, tree(os.path.join(full, "pages")), "the cache gives the same pages")
        page, text = page_of(pages, "PC-BIG")
        kept = page.tables["メモリモジュールの情報"]
        self.assertEqual(1 + 16, len(kept))
        self.assertEqual(["DIMM 15", "00000015"], [kept[-1][0], kept[-1][-1]], "the last kept entry's parts its own")
        self.assertIn("メモリモジュールの情報 64 件のうち、最初の 16 件を示します。", text)
        self.assertIn("ネットワークアダプタの情報 40 件のうち、最初の 16 件を示します。", text)
        addresses = page.tables["ネットワークアダプタの情報"][1][2]
        self.assertTrue(addresses.startswith("10.0.0.0 255.255.0.0、10.0.0.1 255.255.0.0、"), addresses)
        self.assertLessEqual(len(addresses), 256, "a part keeps at most so many characters")
        self.assertIn("65536MB", [c["モジュールの合計"] for c in by_rows(read_table(os.path.join(out, "machines.csv")))])


def by_rows(rows):
    return [dict(zip(rows[0], r)) for r in rows[1:]]


if __name__ == "__main__":
    base.WINE_RUN, base.ZKRSUM, base.REPORTS, SECTIONS_DOC = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1], verbosity=2)
