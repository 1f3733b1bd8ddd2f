#!/usr/bin/env python3
"""ZKRSum.exe's page names under long output folders, end to end.  Real
ZKR.exe reports renamed to machines of 130 characters (two that differ only
in their last one, one of double-byte characters) with programs of 130
characters, summarised into an output folder of 150 characters: every table
and every page written, each page's path within Windows' 259 characters,
every link leading to a page, run after run under the same names.  Under a
folder too long for a long name's page, only those pages are missing, each
named on the console, and the run ends with 2.

    summary_names_e2e.py WINE-RUN ZKRSum.exe REPORTS-FOLDER
"""
import os
import re
import sys
import unittest

import summary_e2e as base
import summary_history_e2e as hist
from summary_e2e import TABLES, read_table, report_text, summarize, win, with_line, write_report
from summary_pages_e2e import crawl, links_of, walk, with_program

PATH_LIMIT = 259  # MAX_PATH, less its terminator
LONGEST_PAGES_FOLDER = "\\ZKO0000.tmp\\"  # longer than pages.new and pages.prev: an old set on its way out
LONG_A = "LONG-" + "N" * 124 + "1"
LONG_B = "LONG-" + "N" * 124 + "2"
LONG_WIDE = "漢" * 130
PROGRAM_A = "Program " + "x" * 121 + "1"
PROGRAM_B = "Program " + "x" * 121 + "2"
SHORT_PROGRAM = "Short Tool"
# Each machine and its programs.
MACHINES = {"PC-SHORT": [SHORT_PROGRAM], LONG_A: [PROGRAM_A, PROGRAM_B], LONG_B: [PROGRAM_A],
            LONG_WIDE: [PROGRAM_B, SHORT_PROGRAM]}


class Names(base.FolderTest):
    def out_folder(self, length):
        """A new folder whose Windows path (Z:\\...) has length characters."""
        path = self.folder("out")
        assert len(win(path)) + 2 <= length
        while len(win(path)) < length:
            # Each step a separator and a name of at least one character.
            rest = length - len(win(path)) - 1
            path = os.path.join(path, "d" * (rest if rest <= 40 else min(40, rest - 2)))
        os.makedirs(path)
        self.assertEqual(length, len(win(path)))
        return path

    def write_reports(self):
        reports = self.folder("reports")
        for i, (name, programs) in enumerate(MACHINES.items()):
            text = with_line(report_text("win2k"), "コンピュータ名：", name)
            for program in programs:
                text = with_program(text, program)
            write_report(reports, "r%d.txt" % i, text)
        return reports

    def check_links(self, out, unwritten=()):
        """Every link from summary.html leads to a page, but those to the
        pages left unwritten; every page is reached; the pages."""
        reached, dead = crawl(out)
        pages = walk(os.path.join(out, "pages"))
        self.assertEqual(set(pages.values()), reached - {os.path.join(out, "summary.html")}, "no page unreached")
        self.assertEqual(set(unwritten), {heading_of_link(page, link) for page, link in dead})
        for name, path in pages.items():
            rel = os.path.relpath(path, os.path.join(out, "pages")).replace("/", "\\")
            self.assertLessEqual(len(win(out)) + len(LONGEST_PAGES_FOLDER) + len(rel), PATH_LIMIT, rel)
            self.assertRegex(name, r"^[mp]-[A-Za-z0-9_]+\.html$")
            self.assertIn("../../summary.html", links_of(path).links)
        return {links_of(path).heading: os.path.relpath(path, out) for path in pages.values()}

    def test_a_long_folder_gives_every_table_and_page(self):
        reports = self.write_reports()
        out = self.out_folder(150)
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(0, code, said)
        for name in TABLES + ["summary.html", "pages"]:
            self.assertIn("書きました: %s\\%s" % (win(out), name), said)
        machines = read_table(os.path.join(out, "machines.csv"))
        self.assertEqual(sorted(MACHINES), sorted(row[0] for row in machines[1:]))
        headings = self.check_links(out)
        # A page per machine and per program, two for each two names that
        # differ only at their ends.
        programs = programs_of(out)
        self.assertLessEqual({PROGRAM_A, PROGRAM_B, SHORT_PROGRAM}, set(programs))
        self.assertEqual({"コンピュータ: " + m for m in MACHINES} | {"プログラム: " + p for p in programs}, set(headings))
        self.assertEqual(len(headings), len({path.lower() for path in headings.values()}), "no two in one file")
        overview = links_of(os.path.join(out, "summary.html")).named
        for heading, path in headings.items():
            name = heading.split(": ", 1)[1]
            self.assertEqual(path.replace(os.sep, "/"), overview[name], name)
        program = hist.read_page(os.path.join(out, overview[PROGRAM_B]))
        self.assertEqual([LONG_A, LONG_WIDE], sorted(r[0] for r in program.tables["インストールされているコンピュータ"][1:]))
        # The same names, the same files: the next runs keep each page's
        # file (bookmarks), and the old sets go whole.
        first = {h: read_bytes(os.path.join(out, p)) for h, p in headings.items()}
        for _ in range(2):
            code, said = summarize(win(reports), "/o", win(out))
            self.assertEqual(0, code, said)
            self.assertEqual(headings, self.check_links(out))
            self.assertEqual(first, {h: read_bytes(os.path.join(out, p)) for h, p in headings.items()})
            self.assertEqual(sorted(walk(os.path.join(out, "pages"))), sorted(walk(os.path.join(out, "pages.prev"))))
        self.assertEqual(sorted(TABLES + ["ZKRSum.cache", "ZKRSum.files", "pages", "pages.prev", "summary.html", "summary.prev.html"] +
                                [t.replace(".csv", ".prev.csv") for t in TABLES]),
                         sorted(os.listdir(out)), "nothing left aside")

    def test_a_folder_too_long_for_long_names_costs_their_pages_only(self):
        reports = self.write_reports()
        out = self.out_folder(215)
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(2, code, said)
        for name in TABLES + ["summary.html", "pages"]:
            self.assertIn("書きました: %s\\%s" % (win(out), name), said)
        # Told one by one: those whose paths would be too long, among them
        # every page of a long name.
        told = {}
        for line in said:
            found = re.match("^" + re.escape("ページを書けませんでした（表を書くフォルダが長く、パスが Windows の上限の "
                                             "259 文字を超えます）: ") + r"(.*)、(.*)$", line)
            if found:
                told[found.group(1)] = found.group(2)
        self.assertLessEqual({"コンピュータ: " + m for m in (LONG_A, LONG_B, LONG_WIDE)} |
                             {"プログラム: " + p for p in (PROGRAM_A, PROGRAM_B)}, set(told))
        for heading, path in told.items():
            self.assertRegex(path, "^" + re.escape(win(out) + "\\pages\\") + r"[0-9A-F]{2}\\[mp]-[A-Za-z0-9_]+\.html$")
            longest = path.replace("\\pages\\", LONGEST_PAGES_FOLDER, 1)
            self.assertGreater(len(longest), PATH_LIMIT, heading)
        self.assertIn("書けなかったページが %d 個あります（表とほかのページは書きました。そのページへのリンクは開けません）。"
                      "/o で、もっと短いパスのフォルダを指定してください。" % len(told), said)
        machines = read_table(os.path.join(out, "machines.csv"))
        self.assertEqual(sorted(MACHINES), sorted(row[0] for row in machines[1:]))
        # Every other page written, the links to those left out leading nowhere.
        headings = self.check_links(out, unwritten=told)
        self.assertLessEqual({"コンピュータ: PC-SHORT", "プログラム: " + SHORT_PROGRAM}, set(headings))
        programs = programs_of(out)
        self.assertEqual({"コンピュータ: " + m for m in MACHINES} | {"プログラム: " + p for p in programs},
                         set(headings) | set(told))


def programs_of(out):
    """The programs of programs.csv, as their pages name them (the table
    writes a quote before a cell that a spreadsheet would take for a formula)."""
    names = [row[0] for row in read_table(os.path.join(out, "programs.csv"))[1:]]
    return [n[1:] if n.startswith("'=") else n for n in names]


def heading_of_link(page, link):
    """What the cell of a link that leads nowhere names, as its page's heading would."""
    parser = links_of(page)
    for text, target in parser.named.items():
        if target == link:
            kind = "プログラム: " if "/p-" in link else "コンピュータ: "
            return kind + text
    raise AssertionError(link)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


if __name__ == "__main__":
    base.WINE_RUN, base.ZKRSUM, base.REPORTS = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
