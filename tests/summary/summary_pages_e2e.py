#!/usr/bin/env python3
"""ZKRSum.exe's pages end to end.  A fleet of real ZKR.exe reports over
several survey days (the history test's machine and its copies, a report of
each pretended Windows), and edited copies: machines named CON, a/b:c, 100
double-byte characters and one name in two cases, a machine with dial-up
entries, one with C: nearly full, two programs whose names differ only in
case.  A link checker starts at summary.html and follows every link of every
page; tidy and headless Chromium look at the pages as their readers get
them; the pages' tables are read back with Python's HTML parser.

    summary_pages_e2e.py WINE-RUN ZKRSum.exe REPORTS-FOLDER HISTORY-FILE
"""
import html.parser
import os
import re
import shutil
import sys
import unittest
import urllib.parse

import summary_e2e as base
import summary_history_e2e as hist
from summary_e2e import report_text, summarize, win, with_line, write_report
from summary_history_e2e import date_line, date_text, read_page

WIDE = "漢" * 100
# Machines made of the reports of each Windows: name, days before the
# history's newest report, and the edit of its text.
DIAL_UP = ["会社", "自宅 <テスト> & \"引用\""]


def with_dial_up(text, entries):
    heading = "ダイアルアップネットワーク情報\r\n"
    return text.replace(heading + "\r\n", heading + "".join("  %s\r\n" % e for e in entries) + "\r\n", 1)


def with_c_free(text, free):
    new, n = re.subn(r"(  Cドライブ：.*\r\n(?:    ボリュームラベル.*\r\n)?    合計：)(\d+)MB 使用：\d+MB 空き：\d+MB",
                     lambda m: "%s%sMB 使用：%dMB 空き：%dMB" % (m.group(1), m.group(2), int(m.group(2)) - free, free),
                     text, count=1)
    assert n == 1
    return new


def with_program(text, name):
    heading = "アプリケーションの追加と削除情報\r\n"
    return text.replace(heading, heading + "  %s\r\n" % name, 1)


class LinkParser(html.parser.HTMLParser):
    """Every link of a page ({text: link} too), its heading, and whatever
    would fetch or run anything."""

    def __init__(self):
        super().__init__()
        self.links, self.outside, self.named = [], [], {}
        self.text = self.heading = None

    def handle_data(self, data):
        if self.text is not None:
            self.text += data

    def handle_endtag(self, tag):
        if tag == "a" and self.text is not None:
            self.named[self.text] = self.links[-1]
        if tag == "h1":
            self.heading = self.text
        if tag in ("a", "h1"):
            self.text = None

    def handle_starttag(self, tag, attrs):
        if tag in ("a", "h1"):
            self.text = ""
        attrs = dict(attrs)
        if tag in ("script", "link", "img", "iframe", "object", "embed"):
            self.outside.append(tag)
        for name in ("src", "srcset", "action", "background"):
            if name in attrs:
                self.outside.append(name)
        if any(name.startswith("on") for name in attrs):
            self.outside.append("event handler")
        if "href" in attrs:
            self.links.append(attrs["href"])


def crawl(folder):
    """Every page reached from summary.html, and the links that lead nowhere."""
    start = os.path.join(folder, "summary.html")
    reached, dead, todo = set(), [], [start]
    while todo:
        page = todo.pop()
        if page in reached:
            continue
        reached.add(page)
        parser = LinkParser()
        with open(page, "rb") as f:
            text = f.read().decode("utf-8", errors="strict")
        parser.feed(text)
        assert not parser.outside, (page, parser.outside)
        assert "url(" not in text and "@import" not in text, page
        for link in parser.links:
            parts = urllib.parse.urlsplit(link)
            assert not parts.scheme and not parts.netloc and not link.startswith("/"), (page, link)
            target = os.path.normpath(os.path.join(os.path.dirname(page), urllib.parse.unquote(parts.path)))
            if not target.startswith(folder + os.sep) or not os.path.isfile(target):
                dead.append((page, link))
            else:
                todo.append(target)
    return reached, dead


class Pages(base.FolderTest):
    setUpClass = classmethod(hist.History.setUpClass.__func__)
    write_history = hist.History.write_fleet

    def write_fleet(self):
        """The reports' folders, and the folder of the pages."""
        reports, old, _ = self.write_history()
        made = {
            # name: (days before the newest report, edit)
            "PC-WIN95": (3, lambda t: t),
            "PC-NT40": (5, lambda t: with_dial_up(t, DIAL_UP)),
            "PC-FULL": (2, lambda t: with_c_free(t, 100)),
            "CON": (1, lambda t: with_program(t, "tool x")),
            "a/b:c": (1, lambda t: with_program(t, "TOOL X")),
            WIDE: (4, lambda t: t),
        }
        for name, (days, edit) in made.items():
            version = "win95" if name == "PC-WIN95" else "nt40" if name == "PC-NT40" else "win2k"
            text = edit(base.dated(with_line(report_text(version), "コンピュータ名：", name), date_line(days)))
            write_report(reports, "made-%d.txt" % len(os.listdir(reports)), text)
        # One machine by two spellings of its name, on two days.
        case = [base.dated(with_line(report_text("win98"), "コンピュータ名：", n), date_line(d))
                for n, d in [("Pc-Case", 9), ("PC-CASE", 2)]]
        write_report(reports, "case.txt", "".join(case))
        return reports, old

    def run_fleet(self):
        reports, old = self.write_fleet()
        out = self.folder("out")
        code, said = summarize(win(reports), win(old), "/o", win(out))
        self.assertEqual(0, code, said)
        self.reports = reports
        return out, said

    def test_every_page_reached_and_no_link_dead(self):
        out, said = self.run_fleet()
        pages = os.path.join(out, "pages")
        self.assertIn("書きました: %s\\pages" % win(out), said)
        self.assertFalse(os.path.exists(os.path.join(out, "pages.new")), "the new set moved into place")
        reached, dead = crawl(out)
        self.assertEqual([], dead)
        files = walk(pages)
        self.assertEqual(set(files.values()), reached - {os.path.join(out, "summary.html")}, "no page unreached")
        # A page per machine of machines.csv, and per program of programs.csv.
        machines = base.read_table(os.path.join(out, "machines.csv"))
        programs = base.read_table(os.path.join(out, "programs.csv"))
        names = sorted(files)
        self.assertEqual(len(machines) - 1, len([n for n in names if n.startswith("m-")]))
        self.assertEqual(len(programs) - 1, len([n for n in names if n.startswith("p-")]))
        for name, path in files.items():
            with self.subTest(page=name):
                self.assertRegex(name, r"^[mp]-[A-Za-z0-9_]{1,100}\.html$")
                self.assertRegex(os.path.relpath(path, pages), r"^[0-9A-F]{2}/")
                self.assertIn("../../summary.html", links_of(path).links, "each page leads back")
                tidy = hist.subprocess.run(["tidy", "-errors", "-q", path], capture_output=True)
                self.assertEqual(0, tidy.returncode, tidy.stderr.decode("utf-8", "replace"))
        # Names that are no file names, or too long to be one, are safe ones.
        for name, page in [("CON", "m-CON_D.html"), ("a/b:c", "m-A_2FB_3AC.html"), ("PC-CASE", "m-PC_2DCASE.html")]:
            self.assertIn(page, names, name)
            self.assertEqual("コンピュータ: " + name, links_of(files[page]).heading)
        wide = [n for n in names if n.startswith("m-_8A_BF")]
        self.assertEqual(1, len(wide), names)
        self.assertLessEqual(len(wide[0]) - len("m-.html"), 100)
        # Two programs whose names differ only in case: two pages that a
        # file system without case keeps apart.
        tools = [n for n in names if n.lower().startswith("p-tool_20x")]
        self.assertEqual(2, len(tools), names)
        self.assertEqual(2, len({n.lower() for n in tools}))

    def test_what_the_pages_say(self):
        out, said = self.run_fleet()
        files = walk(os.path.join(out, "pages"))
        overview = read_page(os.path.join(out, "summary.html"))
        self.assertIn("インストール台数の多いプログラム", overview.tables)
        labels = [row[0] for row in overview.tables["IE"]]
        self.assertTrue(labels and all(l.startswith("IE ") for l in labels), labels)
        listed = overview.tables["コンピュータの一覧"]
        self.assertEqual(["コンピュータ", "Windows", "IE", "最終調査日時", "最終調査からの日数", "注意"], listed[0])
        rows = {r[0]: r for r in listed[1:]}
        self.assertIn("C: の空きが 10% 未満", rows["PC-FULL"][5])
        self.assertIn("名前の重複の疑い", rows["PC-TWIN"][5])
        self.assertIn("30 日以上レポートがない", rows["PC-QUIET"][5])

        # The history's machine: its reports, the changes between them.
        page = read_page(files["m-PC_2DHIST.html"])
        reports = page.tables["レポート"]
        self.assertEqual(["調査日時", "レポートファイル", "行"], reports[0])
        self.assertEqual([[date_text(d), win(self.reports) + "\\PC-HIST.txt"] for d in hist.RUN_DAYS],
                         [r[:2] for r in reports[1:]])
        self.assertEqual("1", reports[1][2])
        changes = [r[1:] for r in hist.History.expected_changes(self, {"PC-TWIN": [self.runs[0]]}) if r[0] == "PC-HIST"]
        self.assertEqual(changes, page.tables["前回からの変更"][1:])
        identity = dict(page.tables["識別"])
        self.assertEqual(("PC-HIST", "PC-HIST", "コンピュータ名"), (identity["コンピュータ"], identity["コンピュータ名"],
                                                                identity["識別"]))
        self.assertIn("Windows 10", dict(page.tables["ＯＳ"])["Windows"])
        self.assertEqual(sorted(["Microsoft Office 2000", "一太郎 10", "画像ビューア 2.0"]),
                         sorted(r[0] for r in page.tables["アプリケーションの追加と削除情報"][1:]))

        # A report of every section: printers with the default marked, drives with bars.
        nt = read_page(files["m-PC_2DNT40.html"])
        self.assertEqual([["プリンタ", "通常使うプリンタ"], ["Canon 2F", ""], ["経理部 LP-9000", "○"]],
                         nt.tables["プリンタ情報"])
        self.assertEqual([["接続"]] + [[e] for e in DIAL_UP], nt.tables["ダイアルアップネットワーク情報"])
        self.assertTrue(any(r[0] == "C:" and r[3].startswith("使用 ") for r in nt.tables["ドライブ情報"]))
        full = read_page(files["m-PC_2DFULL.html"])
        self.assertIn("C: の空きが 10% 未満", [r[0] for r in full.tables["ほかのコンピュータと比べて"]])

        # A program's pages: where it is, since when, where it went.
        program = links_of(os.path.join(out, "summary.html")).named
        self.assertRegex(program["画像ビューア 2.0"], r"^pages/[0-9A-F]{2}/p-_89_E6")
        viewer = read_page(os.path.join(out, program["画像ビューア 2.0"]))
        self.assertEqual([["コンピュータ", "Windows", "最初に現れた調査日時"], ["PC-HIST", "Windows 10", date_text(hist.RUN_DAYS[1])]],
                         viewer.tables["インストールされているコンピュータ"])
        agent = read_page(os.path.join(out, program["007 Agent"]))
        having = {r[0]: r[2] for r in agent.tables["インストールされているコンピュータ"][1:]}
        self.assertNotIn("PC-HIST", having)
        self.assertEqual("最初のレポートから", having["PC-TWIN"])
        self.assertEqual([["コンピュータ", "削除された調査日時"], ["PC-HIST", date_text(hist.RUN_DAYS[2])]],
                         agent.tables["削除されたコンピュータ"])
        # One machine by two spellings: one page, both reports in its history.
        case = read_page(files["m-PC_2DCASE.html"])
        self.assertEqual(3, len(case.tables["レポート"]))

        build = os.environ.get("ZKR_BUILD_DIR", out)
        for path, picture in [(os.path.join(out, "summary.html"), "summary-pages-overview.png"),
                              (files["m-PC_2DNT40.html"], "summary-pages-machine.png"),
                              (os.path.join(out, program["007 Agent"]), "summary-pages-program.png")]:
            hist.check_in_browser(path, os.path.join(build, picture))

    def test_a_failed_commit_keeps_the_old_pages_whole(self):
        reports, old = self.write_fleet()
        out = self.folder("out")
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(0, code, said)
        pages = os.path.join(out, "pages")
        before = contents(pages)
        # The second run keeps the first's pages as pages.prev.
        code, said = summarize(win(reports), win(old), "/o", win(out))
        self.assertEqual(0, code, said)
        self.assertEqual(before, contents(os.path.join(out, "pages.prev")))
        now = contents(pages)
        # A file where the kept set goes: nothing is replaced, and the console says so.
        shutil.rmtree(os.path.join(out, "pages.prev"))
        write_report(out, "pages.prev", "not a folder")
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(1, code, said)
        self.assertIn("書けませんでした: %s\\pages.prev (エラー 5)" % win(out), said)
        self.assertEqual("表とページは書きませんでした（前の表とページはそのままです）。", said[-1])
        self.assertEqual(now, contents(pages))
        self.assertFalse(os.path.exists(os.path.join(out, "pages.new")))


def walk(folder):
    """{name: path} of the files in a folder and its folders."""
    return {n: os.path.join(d, n) for d, _, names in os.walk(folder) for n in names}


def contents(folder):
    """{path below the folder: bytes} of its files."""
    files = {}
    for path in walk(folder).values():
        with open(path, "rb") as f:
            files[os.path.relpath(path, folder)] = f.read()
    return files


def links_of(path):
    parser = LinkParser()
    with open(path, "rb") as f:
        parser.feed(f.read().decode("utf-8"))
    return parser


if __name__ == "__main__":
    base.WINE_RUN, base.ZKRSUM, base.REPORTS, hist.HISTORY = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1], verbosity=2)
