#!/usr/bin/env python3
"""ZKRSum.exe's history end to end.  One machine's file, appended to by the
real ZKR.exe in runs between which its prefix copy changed (history-prefix.sh:
a program installed, one removed, drive R: grown, Windows 2000 became
Windows 10), its reports dated days apart; beside it edited copies: a name
used by two machines, adapters changed once or back after long, machines
gone quiet, and a cut copy dated between two whole reports.  Every table is
read back with Python's csv module and checked row by row, and the page's
tables with Python's HTML parser.

    summary_history_e2e.py WINE-RUN ZKRSum.exe HISTORY-FILE
"""
import datetime
import html.parser
import os
import re
import subprocess
import sys
import tempfile
import unittest

import summary_e2e as base
from summary_e2e import by_column, cells_of, dated, read_table, summarize, win, with_line, write_report

HISTORY = None
NEWEST = datetime.datetime(2001, 4, 30, 12, 0, 0)  # the newest report of the set
# The runs of history-prefix.sh, days before NEWEST; the cut copy between
# the second and the third.
RUN_DAYS = [28, 21, 14, 7]
CUT_DAYS = 18
A = ["02-00-5E-00-0A-01"]
B = ["02-00-5E-00-0B-02", "02-00-5E-00-0B-01"]  # listed out of order: a set is sorted
A_SET, B_SET = " ".join(sorted(A)), " ".join(sorted(B))
# Copies of the first run under other names: (days before NEWEST, adapters,
# user name or None for the report's own) of each report.
COPIES = {
    "PC-TWIN": [(14, A, None), (7, B, None), (0, A, "suzuki")],  # A, B, A in a fortnight: two machines
    "PC-NIC": [(60, A, None), (51, B, None), (29, B, None)],  # changed once and stayed: new hardware
    "PC-BACK": [(88, A, None), (79, B, None), (10, A, None)],  # A back after 78 days: a card repaired
    "PC-QUIET": [(40, A, None)],
    "PC-EDGE": [(30, A, None)],  # exactly the 30 days
}


def date_text(days):
    """The tables' date of the day `days` before NEWEST."""
    return (NEWEST - datetime.timedelta(days=days)).strftime("%Y/%m/%d %H:%M:%S")


def days_ago(days):
    """How many days before today the tables count for the day `days` before NEWEST."""
    return (datetime.date.today() - (NEWEST - datetime.timedelta(days=days)).date()).days


def quiet_line(name, days):
    return "  %s（最新の調査 %s、%d 日前）" % (name, date_text(days), days_ago(days))


def quiet_caption(days):
    return "最新のレポートより %s 日以上前からレポートのないコンピュータ" % days


QUIET_HEADER = ["コンピュータ", "最新の調査日時", "最終調査からの日数"]


def date_line(days):
    """The report's date line (without 調査結果) of that day."""
    when = NEWEST - datetime.timedelta(days=days)
    return when.strftime("%Y/%m/%d(") + "月火水木金土日"[when.weekday()] + when.strftime(") %H:%M:%S")


def split_reports(text):
    return [r for r in re.split(r"(?m)^(?=This report is made by software )", text) if r]


def section(text, heading):
    """The indented lines of a section, without their indent."""
    found = re.search("^" + re.escape(heading) + r"\r\n((?:  [^\r\n]*\r\n)*)", text, re.M)
    return [line[2:] for line in found.group(1).split("\r\n") if line] if found else []


def with_adapters(text, addresses):
    heading = "Netbios によるＭａｃアドレスの列挙\r\n"
    at = text.index(heading) + len(heading)
    end = text.index("\r\n\r\n", at - 2) + 2
    return text[:at] + "".join("  %s\r\n" % a for a in addresses) + text[end:]


def drive_total(text, letter):
    return re.search(r"^  %sドライブ：.*\r\n(?:    ボリュームラベル.*\r\n)?    合計：(\d+)MB" % letter, text,
                     re.M).group(1)


class TableParser(html.parser.HTMLParser):
    """The page's data tables: {caption: rows of cells}, and its whole text."""

    def __init__(self):
        super().__init__()
        self.tables, self.text = {}, ""
        self.rows = self.cell = self.caption = None

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.rows, self.caption = [], ""
        elif tag == "caption":
            self.cell = ""
        elif tag == "tr" and self.rows is not None:
            self.rows.append([])
        elif tag in ("td", "th"):
            self.cell = ""

    def handle_endtag(self, tag):
        if tag == "caption":
            self.caption, self.cell = self.cell, None
        elif tag in ("td", "th") and self.rows:
            self.rows[-1].append(self.cell)
            self.cell = None
        elif tag == "table":
            self.tables[self.caption] = self.rows
            self.rows = None

    def handle_data(self, data):
        self.text += data
        if self.cell is not None:
            self.cell += data


def read_page(path):
    with open(path, "rb") as f:
        page = f.read().decode("utf-8", errors="strict")
    assert '<meta charset="utf-8">' in page
    parser = TableParser()
    parser.feed(page)
    return parser


def check_in_browser(path, picture):
    """The page as its readers get it: tidy finds no error in it, and headless
    Chromium draws it (the picture is left for a person to look at)."""
    tidy = subprocess.run(["tidy", "-errors", "-q", path], capture_output=True)
    assert tidy.returncode == 0, tidy.stderr.decode("utf-8", "replace")
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--window-size=1200,1600"]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.append("--no-sandbox")  # Chromium will not start as root without it
    with tempfile.TemporaryDirectory(prefix="zkrsum-chromium-") as profile:
        subprocess.run(["chromium", *flags, "--user-data-dir=" + profile, "--screenshot=" + picture,
                        "file://" + os.path.abspath(path)], check=True, capture_output=True, timeout=120)
    with open(picture, "rb") as f:
        assert f.read(8) == b"\x89PNG\r\n\x1a\n", picture


class History(base.FolderTest):
    @classmethod
    def setUpClass(cls):
        with open(HISTORY, "rb") as f:
            cls.runs = [with_line(r, "コンピュータ名：", "PC-HIST") for r in split_reports(f.read().decode("cp932"))]

    def write_fleet(self):
        """The reports' folders; the texts of each machine's whole reports, oldest first."""
        reports, old = self.folder("reports"), self.folder("old")
        texts = {"PC-HIST": [dated(r, date_line(d)) for r, d in zip(self.runs, RUN_DAYS)]}
        write_report(reports, "PC-HIST.txt", "".join(texts["PC-HIST"]))
        # Last month's copy of the share, taken while the machine was writing:
        # cut after its first program, with less memory and R: grown early.
        cut = with_line(dated(self.runs[2], date_line(CUT_DAYS)), "メモリー：", "512MB")
        programs = cut.index("アプリケーションの追加と削除情報\r\n")
        write_report(old, "PC-HIST.txt", cut[:cut.index("\r\n", cut.index("\r\n", programs) + 2) + 2])
        for name, reports_of in COPIES.items():
            texts[name] = []
            for days, adapters, user in reports_of:
                text = with_adapters(with_line(dated(self.runs[0], date_line(days)), "コンピュータ名：", name), adapters)
                texts[name].append(with_line(text, "ユーザ名：", user) if user else text)
            write_report(reports, name + ".txt", "".join(texts[name]))
        return reports, old, texts

    def expected_changes(self, texts):
        root = re.search(r"^ユーザ名：(.*)\r$", texts["PC-TWIN"][0], re.M).group(1)
        d = RUN_DAYS
        return [
            ["PC-BACK", date_text(88), date_text(79), "アダプタアドレス", A_SET, B_SET],
            ["PC-BACK", date_text(79), date_text(10), "アダプタアドレス", B_SET, A_SET],
            ["PC-HIST", date_text(d[0]), date_text(d[1]), "プログラムの追加", "", "画像ビューア 2.0"],
            ["PC-HIST", date_text(d[1]), date_text(d[2]), "R:合計(MB)", "64", "96"],
            ["PC-HIST", date_text(d[1]), date_text(d[2]), "プログラムの削除", "007 Agent", ""],
            ["PC-HIST", date_text(d[2]), date_text(d[3]), "Windows", "Windows 2000 (5.0.2195)", "Windows 10 (10.0.18362)"],
            ["PC-HIST", date_text(d[2]), date_text(d[3]), "サービスパック", "Service Pack 4", ""],
            ["PC-NIC", date_text(60), date_text(51), "アダプタアドレス", A_SET, B_SET],
            ["PC-TWIN", date_text(14), date_text(0), "ユーザ名", root, "suzuki"],
        ]

    def test_the_history_of_a_fleet(self):
        sizes = [drive_total(r, "R") for r in self.runs]
        self.assertEqual(["64", "64", "96", "96"], sizes, "drive R: grown between the runs (history-prefix.sh "
                                                          "needs root for its tmpfs)")
        reports, old, texts = self.write_fleet()
        code, said = summarize(win(reports), win(old))
        self.assertEqual(0, code, said)
        for line in ["途中で切れたレポートです: %s\\PC-HIST.txt の 1 行目から" % win(old),
                     "最新のレポート（%s）より 30 日以上前からレポートのないコンピュータ 2 台:" % date_text(0),
                     quiet_line("PC-EDGE", 30), quiet_line("PC-QUIET", 40),
                     "同じ名前の別のコンピュータがあるようです: PC-TWIN（アダプタアドレス %s / %s）" % (A_SET, B_SET)]:
            self.assertIn(line, said)
        quiet = said.index(quiet_line("PC-EDGE", 30))
        self.assertFalse(said[quiet + 2].startswith("  "), "two quiet machines, no more")
        self.assertFalse(any("PC-NIC" in l or "PC-BACK" in l for l in said), said)
        for table in base.TABLES + ["changes.csv", "summary.html"]:
            self.assertIn("書きました: %s\\%s" % (win(reports), table), said)

        # changes.csv: the pairs of whole reports only, the cut copy in none.
        changes = read_table(os.path.join(reports, "changes.csv"))
        self.assertEqual(["コンピュータ", "前回の調査日時", "調査日時", "項目", "変更前", "変更後"], changes[0])
        expected = self.expected_changes(texts)
        self.assertEqual(expected, changes[1:])

        # machines.csv: each machine's newest whole report and its history.
        rows = read_table(os.path.join(reports, "machines.csv"))
        self.assertEqual(sorted(list(COPIES) + ["PC-HIST"]), cells_of(rows, "コンピュータ"))
        machines = by_column(rows, "コンピュータ名")
        figures = {  # 調査回数, 前回からの変更, 名前の重複の疑い
            "PC-BACK": ("3", "1", ""), "PC-EDGE": ("1", "", ""), "PC-HIST": ("4", "2", ""),
            "PC-NIC": ("3", "0", ""), "PC-QUIET": ("1", "", ""), "PC-TWIN": ("3", "1", A_SET + " / " + B_SET)}
        for name, (count, changed, shared) in figures.items():
            with self.subTest(machine=name):
                cell = machines[name]
                newest = texts[name][-1]
                days = min(d for d, _, _ in COPIES[name]) if name in COPIES else RUN_DAYS[-1]
                adapters = section(newest, "Netbios によるＭａｃアドレスの列挙")
                self.assertEqual((count, changed, shared), (cell["調査回数"], cell["前回からの変更"], cell["名前の重複の疑い"]))
                self.assertEqual((date_text(days), "○", " ".join(adapters), win(reports) + "\\" + name + ".txt"),
                                 (cell["調査日時"], cell["完全"], cell["アダプタアドレス"], cell["レポートファイル"]))
                self.assertEqual(str(days_ago(days)), cell["最終調査からの日数"])
                self.assertEqual(str(len(section(newest, "アプリケーションの追加と削除情報"))),
                                 cell["インストール済みプログラム数"])
                self.assertEqual(drive_total(newest, "R"), cell["R:合計(MB)"])
        hist = machines["PC-HIST"]
        self.assertEqual(("Windows 10", "10.0.18362", ""), (hist["Windows"], hist["バージョン"], hist["サービス情報"]))
        self.assertEqual(B, machines["PC-NIC"]["アダプタアドレス"].split(" "), "as its report lists them")

        # programs.csv and installed.csv: of the newest reports only.
        newest = {name: texts[name][-1] for name in figures}
        held = {name: section(text, "アプリケーションの追加と削除情報") for name, text in newest.items()}
        self.assertEqual(["Microsoft Office 2000", "一太郎 10", "画像ビューア 2.0"], sorted(held["PC-HIST"]))
        programs = read_table(os.path.join(reports, "programs.csv"))
        counts = {}
        for names in held.values():
            for program in names:
                counts[program] = counts.get(program, 0) + 1
        self.assertEqual(sorted([p, str(n)] for p, n in counts.items()), sorted(programs[1:]))
        installed = read_table(os.path.join(reports, "installed.csv"))
        self.assertEqual(sorted([name, p, machines[name]["調査日時"]] for name, names in held.items() for p in names),
                         sorted(installed[1:]))
        self.assertEqual(sorted(figures), sorted(set(r[0] for r in installed[1:])))
        self.assertEqual([r[0] for r in installed[1:]], sorted(r[0] for r in installed[1:]), "by computer")

        # summary.html: the same figures and lists.
        check_in_browser(os.path.join(reports, "summary.html"),
                         os.path.join(os.environ.get("ZKR_BUILD_DIR", reports), "summary-page.png"))
        page = read_page(os.path.join(reports, "summary.html"))
        self.assertIn("コンピュータ6台", page.text)
        self.assertIn("レポート15件", page.text)  # the whole reports: 4 + 3 + 3 + 3 + 1 + 1
        self.assertIn("最新のレポート" + date_text(0), page.text)
        self.assertEqual([QUIET_HEADER, ["PC-EDGE", date_text(30), str(days_ago(30))],
                          ["PC-QUIET", date_text(40), str(days_ago(40))]], page.tables[quiet_caption(30)])
        self.assertEqual([["コンピュータ", "アダプタアドレス"], ["PC-TWIN", A_SET + " / " + B_SET]],
                         page.tables["名前の重複の疑い"])
        since = (NEWEST - datetime.timedelta(days=30)).strftime("%Y/%m/%d 00:00:00")
        recent = [r for r in expected if r[2] >= since]
        self.assertEqual(changes[:1] + recent, page.tables["最新のレポートまでの 30 日間の変更"])
        self.assertLess(len(recent), len(expected), "older changes are left out")

    def test_days_option(self):
        reports, old, texts = self.write_fleet()
        cases = [
            # arguments, quiet machines
            (["/days", "50"], []),
            (["/days:40"], [("PC-QUIET", 40)]),
            (["/days", "29"], [("PC-EDGE", 30), ("PC-NIC", 29), ("PC-QUIET", 40)]),
        ]
        for args, quiet in cases:
            with self.subTest(args=args):
                days = args[-1].split(":")[-1]
                out = self.folder("out" + days)
                code, said = summarize(*args, win(reports), win(old), "/o", win(out))
                self.assertEqual(0, code, said)
                listed = [l for l in said if l.startswith(("最新のレポート（", "  "))]
                header = ["最新のレポート（%s）より %s 日以上前からレポートのないコンピュータ %d 台:"
                          % (date_text(0), days, len(quiet))] if quiet else []
                self.assertEqual(header + [quiet_line(n, d) for n, d in quiet], listed)
                page = read_page(os.path.join(out, "summary.html"))
                rows = [[n, date_text(d), str(days_ago(d))] for n, d in quiet] or [["該当なし"]]
                self.assertEqual([QUIET_HEADER] + rows, page.tables[quiet_caption(days)])
                # The option changes the quiet list only.
                self.assertEqual(self.expected_changes(texts), read_table(os.path.join(out, "changes.csv"))[1:])

    def test_a_report_read_twice_counts_once(self):
        reports, old, texts = self.write_fleet()
        out, copy = self.folder("out"), self.folder("copy")
        with open(os.path.join(reports, "PC-HIST.txt"), "rb") as f:
            write_report(copy, "PC-HIST.txt", f.read())
        # The same file named again: read once.  A copy of it elsewhere: its
        # reports counted once each.
        code, said = summarize(win(reports), win(old), win(reports) + "\\PC-HIST.txt", win(copy), "/o", win(out))
        self.assertEqual(0, code, said)
        self.assertIn("前の入力と同じファイルなので読みとばしました: %s\\PC-HIST.txt" % win(reports), said)
        self.assertIn("同じコンピュータの、調査日時も中身も同じレポート 4 件は、1 件として数えました。", said)
        self.assertIn("同じコンピュータの古いレポート 9 件は履歴にだけ使いました。", said)  # 15 whole, 6 rows
        machines = by_column(read_table(os.path.join(out, "machines.csv")), "コンピュータ名")
        self.assertEqual(("4", "2"), (machines["PC-HIST"]["調査回数"], machines["PC-HIST"]["前回からの変更"]))
        self.assertEqual(win(copy) + "\\PC-HIST.txt", machines["PC-HIST"]["レポートファイル"], "the one read last")
        self.assertEqual(self.expected_changes(texts), read_table(os.path.join(out, "changes.csv"))[1:])
        self.assertIn("レポート15件", read_page(os.path.join(out, "summary.html")).text)

    def test_two_reports_at_one_time(self):
        # The newest report and an edited one of the same second, in one
        # file in either order: the one read later makes the row, the
        # console names both, and no change is dated between them.
        newest = dated(self.runs[-1], date_line(0))
        edited = with_line(newest, "ユーザ名：", "intruder")
        older = dated(self.runs[0], date_line(7))
        for first, second in [(newest, edited), (edited, newest)]:
            with self.subTest(first_user=re.search(r"^ユーザ名：(.*)\r$", first, re.M).group(1)):
                reports = self.folder("same-%d" % (first is edited))
                write_report(reports, "PC-HIST.txt", older + first + second)
                code, said = summarize(win(reports))
                self.assertEqual(0, code, said)
                path = win(reports) + "\\PC-HIST.txt"
                at = [1 + older.count("\r\n"), 1 + older.count("\r\n") + first.count("\r\n")]
                self.assertIn("PC-HIST の同じ調査日時（%s）に違うレポートがあります: %s の %d 行目と %s の %d 行目"
                              "（後に読んだものを使いました）" % (date_text(0), path, at[0], path, at[1]), said)
                machines = by_column(read_table(os.path.join(reports, "machines.csv")), "コンピュータ")
                expected_user = re.search(r"^ユーザ名：(.*)\r$", second, re.M).group(1)
                self.assertEqual(("2", expected_user), (machines["PC-HIST"]["調査回数"], machines["PC-HIST"]["ユーザ名"]))
                changes = read_table(os.path.join(reports, "changes.csv"))[1:]
                self.assertTrue(changes)
                self.assertEqual([], [c for c in changes if c[1] == c[2]], "no change between equal times")
                self.assertEqual({(date_text(7), date_text(0))}, {(c[1], c[2]) for c in changes})

    def test_a_clock_years_ahead_misleads_no_one(self):
        # Nine machines surveyed in the last days; a tenth whose clock says
        # 9999/12/31; PC-01 surveyed again by a clock gone to 2038, PC-02
        # again tomorrow (a clock a little fast: sound); PC-OLD quiet.
        today = datetime.date.today()
        def line(day, time="09:00:00"):
            return day.strftime("%Y/%m/%d(") + "月火水木金土日"[day.weekday()] + ") " + time
        def text(day, time="09:00:00"):
            return day.strftime("%Y/%m/%d ") + time
        def report(name, date):
            return dated(with_line(self.runs[0], "コンピュータ名：", name), date)
        tomorrow, old = today + datetime.timedelta(days=1), today - datetime.timedelta(days=40)
        reports, out = self.folder("reports"), self.folder("out")
        names = ["PC-%02d" % i for i in range(1, 10)]
        for i, name in enumerate(names):
            write_report(reports, name + ".txt", report(name, line(today - datetime.timedelta(days=i))))
        memory = re.search(r"^メモリー：(\d+)MB\r$", self.runs[0], re.M).group(1)
        first = report("PC-01", line(today))
        write_report(reports, "PC-01.txt",
                     first + with_line(report("PC-01", "2038/01/19(火) 03:14:08"), "メモリー：", "1MB"))
        write_report(reports, "PC-02.txt", report("PC-02", line(today - datetime.timedelta(days=1))) +
                     report("PC-02", line(tomorrow, "23:59:59")))
        write_report(reports, "PC-CLOCK.txt", report("PC-CLOCK", line(datetime.date(9999, 12, 31), "23:59:59")))
        write_report(reports, "PC-OLD.txt", report("PC-OLD", line(old)))
        ahead = ("調査日時が明日より後のレポートです（コンピュータの時計の誤りとみて、ほかのレポートより新しいとはしません）: "
                 "%s の %d 行目「%s」")
        r = win(reports) + "\\"
        told = [ahead % (r + "PC-01.txt", first.count("\r\n") + 3, "2038/01/19 03:14:08"),
                ahead % (r + "PC-CLOCK.txt", 3, "9999/12/31 23:59:59")]
        outputs = {}
        for run in ["read", "from the cache"]:
            with self.subTest(run=run):
                code, said = summarize(win(reports), "/o", win(out))
                self.assertEqual(0, code, said)
                self.assertEqual(told, [l for l in said if l.startswith("調査日時が明日より後")])
                cached = any(l.startswith("変わっていないファイル 11 個は") for l in said)
                self.assertEqual(run == "from the cache", cached, said)
                # The quiet rule counts from tomorrow's report: PC-OLD only.
                heading = "最新のレポート（%s）より 30 日以上前からレポートのないコンピュータ 1 台:"
                self.assertEqual([heading % text(tomorrow, "23:59:59"), "  PC-OLD（最新の調査 %s、40 日前）" % text(old)],
                                 [l for l in said if l.startswith(("最新のレポート（", "  "))])
                machines = by_column(read_table(os.path.join(out, "machines.csv")), "コンピュータ")
                self.assertEqual(sorted(names + ["PC-CLOCK", "PC-OLD"]), sorted(machines))
                for name, date, count in [("PC-01", text(today), "2"), ("PC-02", text(tomorrow, "23:59:59"), "2"),
                                          ("PC-CLOCK", "9999/12/31 23:59:59", "1")]:
                    self.assertEqual((date, count, "○"),
                                     (machines[name]["調査日時"], machines[name]["調査回数"], machines[name]["完全"]), name)
                self.assertEqual(memory, machines["PC-01"]["メモリー(MB)"], "PC-01 as of its report of now")
                # The report of 2038 stays in PC-01's history.
                self.assertEqual([["PC-01", text(today), "2038/01/19 03:14:08", "メモリー(MB)", memory, "1"]],
                                 read_table(os.path.join(out, "changes.csv"))[1:])
                page = read_page(os.path.join(out, "summary.html"))
                self.assertIn("最新のレポート" + text(tomorrow, "23:59:59"), page.text)
                self.assertEqual([QUIET_HEADER, ["PC-OLD", text(old), "40"]], page.tables[quiet_caption(30)])
                listed = {row[0]: row[-1] for row in page.tables["コンピュータの一覧"][1:]}
                self.assertEqual({"PC-OLD"}, {n for n, flags in listed.items() if "30 日以上レポートがない" in flags})
                self.assertEqual({"PC-CLOCK"}, {n for n, flags in listed.items() if "調査日時が未来" in flags})
                outputs[run] = {}
                for name in ["machines.csv", "changes.csv", "summary.html"]:
                    with open(os.path.join(out, name), "rb") as f:
                        outputs[run][name] = f.read()
        self.assertTrue(outputs["read"] == outputs["from the cache"], "the cache decides nothing of a date")

    def test_console_refuses_a_wrong_days(self):
        reports, _, _ = self.write_fleet()
        for days in ["0", "x", "-3", "123456"]:
            with self.subTest(days=days):
                code, said = summarize("/days", days, win(reports))
                self.assertEqual((1, "/days の後に、1 以上の日数を書いてください。"), (code, said[0]))
        self.assertFalse(os.path.exists(os.path.join(reports, "changes.csv")), "no table written")


if __name__ == "__main__":
    base.WINE_RUN, base.ZKRSUM, HISTORY = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
