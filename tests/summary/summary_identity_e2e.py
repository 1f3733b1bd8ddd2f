#!/usr/bin/env python3
"""ZKRSum.exe joins a machine's reports across a change of its name by the
hardware identity of its firmware section (本体とＢＩＯＳの情報's 識別子).
Real reports of ZKR.exe with the section as the collector writes it
(docs/MACHINE-SECTIONS.md) added after their programs, renamed and dated:
a renamed PC is one row, its licence counted once, its former name on its
page and in 以前の名前, not quiet; a placeholder joins nothing; an identity
of two names on one day is named and joins nothing; and a day's re-run from
the cache writes what a /full run writes.

    summary_identity_e2e.py WINE-RUN ZKRSum.exe REPORTS-FOLDER
"""
import datetime
import os
import re
import sys
import unittest

import summary_e2e as base
from summary_e2e import by_column, dated, read_table, report_text, summarize, win, with_line, write_report
from summary_history_e2e import TableParser

UUID = "UUID 4C4C4544-0042-3510-8052-B4C04F4B4E32"
OTHER_UUID = "UUID 03000200-0400-0500-0006-000700080009"
TODAY = datetime.datetime.now().replace(hour=9, minute=0, second=0, microsecond=0)
PROGRAM = "一太郎 10"  # installed on the reports' machine (make_reports)
LICENCES = "製品,保有数,照合\r\n%s,1,\r\n" % PROGRAM
FIRMWARE = ("本体とＢＩＯＳの情報\r\n"
            "  取得元：SMBIOS 3.2\r\n"
            "  メーカ：LENOVO\r\n"
            "  製品名：20HRCTO1WW\r\n"
            "  バージョン：ThinkPad X1 Carbon 5th\r\n"
            "  シリアル番号：PF0ABCDE\r\n"
            "  UUID：4C4C4544-0042-3510-8052-B4C04F4B4E32\r\n"
            "  SKU：LENOVO_MT_20HR_BU_Think_FM_ThinkPad X1 Carbon 5th\r\n"
            "  ファミリ：ThinkPad X1 Carbon 5th\r\n"
            "  ＢＩＯＳのベンダー：LENOVO\r\n"
            "  ＢＩＯＳのバージョン：N1MET52W (1.37 )\r\n"
            "  ＢＩＯＳの日付：2018/09/20\r\n"
            "  ボードのメーカ：LENOVO\r\n"
            "  ボードの製品名：20HRCTO1WW\r\n"
            "  ボードのシリアル番号：L1HF7AB01CD\r\n"
            "  筐体の種類：ノート\r\n"
            "  資産タグ：No Asset Information\r\n"
            "  識別子：%s\r\n"
            "\r\n")
PROGRAMS_HEADING = "アプリケーションの追加と削除情報\r\n"
FORMER = "以前の名前"
RENAMED = "コンピュータ名"  # the item of the change of name


def date_of(days):
    return TODAY - datetime.timedelta(days=days)


def date_line(days):
    when = date_of(days)
    return when.strftime("%Y/%m/%d(") + "月火水木金土日"[when.weekday()] + when.strftime(") %H:%M:%S")


def machine(name, days, identity):
    """The real report as machine `name` made it `days` days ago, its
    firmware section (after its programs, where the collector writes it)
    naming the identity; no section when identity is None."""
    text = dated(with_line(report_text("win2k"), "コンピュータ名：", name), date_line(days))
    if identity is None:
        return text
    programs = text.index(PROGRAMS_HEADING)
    end = text.index("\r\n\r\n", programs) + 4
    return text[:end] + FIRMWARE % identity + text[end:]


def machine_page(out, name):
    """The parsed page of the machine named so."""
    title = "<title>コンピュータ: %s</title>" % name
    for where, _, names in os.walk(os.path.join(out, "pages")):
        for file in names:
            with open(os.path.join(where, file), encoding="utf-8") as f:
                text = f.read()
            if title in text:
                parser = TableParser()
                parser.feed(text)
                return parser
    raise AssertionError("no page of " + name)


class Identity(base.FolderTest):
    def fleet(self, old_identity, new_identity, new_days=0):
        """PC-OLD surveyed 60 and 50 days ago, then (renamed) PC-NEW; OTHER
        today.  Each report a file of its own."""
        reports = self.folder("reports")
        write_report(reports, "old-1.txt", machine("PC-OLD", 60, old_identity))
        write_report(reports, "old-2.txt", machine("PC-OLD", 50, old_identity))
        write_report(reports, "new.txt", machine("PC-NEW", new_days, new_identity))
        write_report(reports, "other.txt", machine("OTHER", 0, OTHER_UUID))
        return reports

    def tables_of(self, reports, out, *options):
        write_report(out, "licenses.csv", LICENCES)
        code, said = summarize(win(reports), "/o", win(out), *options)
        self.assertEqual(0, code, said)
        return said

    def table(self, out, name):
        return read_table(os.path.join(out, name))

    def test_a_renamed_pc_is_one_machine(self):
        reports, out = self.fleet(UUID, UUID), self.folder("out")
        said = self.tables_of(reports, out)
        machines = self.table(out, "machines.csv")
        self.assertEqual(FORMER, machines[0][-1], "the column's place: after every other")
        rows = by_column(machines, "コンピュータ")
        self.assertEqual(["OTHER", "PC-NEW"], sorted(rows))
        self.assertEqual("PC-OLD", rows["PC-NEW"][FORMER])
        self.assertEqual("", rows["OTHER"][FORMER])
        self.assertEqual("3", rows["PC-NEW"]["調査回数"])
        self.assertIn("レポート 4 件（ファイル 4 個）から、コンピュータ 2 台の表を作ります。", said)
        # Counted once: in programs.csv, installed.csv and the licences.
        self.assertIn([PROGRAM, "2"], self.table(out, "programs.csv"))
        installed = [row[0] for row in self.table(out, "installed.csv")[1:] if row[1] == PROGRAM]
        self.assertEqual(["OTHER", "PC-NEW"], installed)
        self.assertEqual([PROGRAM, "1", "2", "-1"], self.table(out, "license-check.csv")[1])
        # Not quiet, though PC-OLD's last report is 50 days old.
        self.assertFalse([line for line in said if "PC-OLD" in line], said)
        # The history across the rename: the change of name is a change.
        changes = [row for row in self.table(out, "changes.csv")[1:] if row[3] == RENAMED]
        self.assertEqual([["PC-NEW", date_of(50).strftime("%Y/%m/%d %H:%M:%S"),
                           date_of(0).strftime("%Y/%m/%d %H:%M:%S"), RENAMED, "PC-OLD", "PC-NEW"]], changes)
        page = machine_page(out, "PC-NEW")
        self.assertIn([FORMER, "PC-OLD"], page.tables["識別"])
        self.assertEqual(3, len(page.tables["レポート"]) - 1)
        self.assertIn(RENAMED, [row[2] for row in page.tables["前回からの変更"][1:]])
        # /compare finds it by its former name.
        code, said = summarize(win(reports), "/o", win(out), "/compare", "PC-OLD", "OTHER")
        self.assertEqual(0, code, said)
        self.assertTrue([line for line in said if "PC-NEW" in line], said)

    def test_a_placeholder_or_no_section_joins_nothing(self):
        for old, new in [("なし", "なし"), ("取得不能", "取得不能"), (None, None), (UUID, "なし")]:
            with self.subTest(old=old, new=new):
                reports, out = self.fleet(old, new), self.folder("out-%s-%s" % (old, new))
                said = self.tables_of(reports, out, "/days", "30")
                machines = self.table(out, "machines.csv")
                self.assertEqual([""] * 3, [row[-1] for row in machines[1:]], "no former name in a fleet never renamed")
                self.assertEqual(["OTHER", "PC-NEW", "PC-OLD"], sorted(by_column(machines, "コンピュータ")))
                self.assertEqual([PROGRAM, "1", "3", "-2"], self.table(out, "license-check.csv")[1])
                self.assertTrue([line for line in said if line.startswith("  PC-OLD（")], said)
                self.assertFalse([row for row in self.table(out, "changes.csv") if row[3] == RENAMED])

    def test_an_identity_of_two_names_on_one_day_is_named_and_unused(self):
        # PC-NEW surveyed on the day PC-OLD was: two machines of one identity.
        reports, out = self.fleet(UUID, UUID, new_days=50), self.folder("out")
        said = self.tables_of(reports, out)
        line = ("識別子「%s」は別々のコンピュータ（PC-NEW、PC-OLD）が同じ日（%s）に名乗っているので、"
                "名前の変更を見分けるのに使いませんでした。" % (UUID, date_of(50).strftime("%Y/%m/%d")))
        self.assertEqual(1, said.count(line), said)
        machines = self.table(out, "machines.csv")
        self.assertEqual([""] * 3, [row[-1] for row in machines[1:]])
        self.assertEqual(["OTHER", "PC-NEW", "PC-OLD"], sorted(by_column(machines, "コンピュータ")))

    def test_a_days_rerun_from_the_cache_writes_what_a_full_run_writes(self):
        key = self.folder("key")
        before = os.environ.get("ZKRSUM_KEY_FOLDER")
        self.addCleanup(lambda: os.environ.update(ZKRSUM_KEY_FOLDER=before) if before is not None
                        else os.environ.pop("ZKRSUM_KEY_FOLDER", None))
        os.environ["ZKRSUM_KEY_FOLDER"] = win(key)
        reports, out, full = self.fleet(UUID, UUID), self.folder("out"), self.folder("full")
        os.remove(os.path.join(reports, "new.txt"))
        self.tables_of(reports, out)
        self.assertEqual(FORMER, self.table(out, "machines.csv")[0][-1])
        self.assertEqual([""] * 2, [row[-1] for row in self.table(out, "machines.csv")[1:]])
        # The next day: the rename's report among the others, read from the cache.
        write_report(reports, "new.txt", machine("PC-NEW", 0, UUID))
        said = self.tables_of(reports, out)
        self.assertTrue([l for l in said if l.startswith("変わっていないファイル 3 個は前回の読み取り結果を使い")], said)
        self.tables_of(reports, full, "/full")
        for name in ["machines.csv", "programs.csv", "installed.csv", "changes.csv", "license-check.csv",
                     "summary.html"]:
            with open(os.path.join(out, name), "rb") as a, open(os.path.join(full, name), "rb") as b:
                self.assertTrue(a.read() == b.read(), name)
        self.assertEqual("PC-OLD", by_column(self.table(out, "machines.csv"), "コンピュータ")["PC-NEW"][FORMER])
        page, full_page = machine_page(out, "PC-NEW"), machine_page(full, "PC-NEW")
        self.assertEqual(full_page.tables, page.tables)
        # PC-NEW's page is made again when its former names change: PC-OLD
        # gone from the share, it has none.
        os.remove(os.path.join(reports, "old-1.txt"))
        os.remove(os.path.join(reports, "old-2.txt"))
        self.tables_of(reports, out)
        self.assertNotIn([FORMER, "PC-OLD"], machine_page(out, "PC-NEW").tables["識別"])


if __name__ == "__main__":
    base.WINE_RUN, base.ZKRSUM, base.REPORTS = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
