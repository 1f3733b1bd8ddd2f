#!/usr/bin/env python3
"""Every value of a report, walked through the values' table as
value_rows.exe prints it.  For each row that a view shows, its two examples
become reports of their own machines, all in one share, and the real
ZKRSum.exe must show each value wherever its row says: under its header in
machines.csv (the drives: in their letters' columns), on the machine's page
(a fact's label and value, or the entry in its section's table), as an item
of /compare (on the page compare-*.html and on the console) and as a row of
changes.csv.  The second run reads the share through the first run's cache
(some files unchanged, some grown by a report) and must write what a /full
run writes, byte for byte.  Every failure names its row.

    summary_values_e2e.py WINE-RUN ZKRSum.exe value_rows.exe
"""
import json
import os
import re
import subprocess
import sys
import unittest

import summary_e2e as base
from summary_e2e import read_table, summarize, win, write_report
from summary_history_e2e import TableParser, read_page
from summary_cache_e2e import OUTPUTS, USED, tree

VALUE_ROWS = None
# The header of a report as the collector writes it (report_text.h).
HEAD = 'This report is made by software "Zu! Kestova Zuredezadu 1.00"\r\n  in http://www.example.com/zkr/\r\n'
DATES = {"before": "2000/01/15(土) 09:05:03 調査結果", "after": "2000/02/15(火) 09:05:03 調査結果"}
# The rows whose examples name their machine themselves: their machines
# are named by the reports, not by a computer name the test adds.
DATE_LINE = re.compile(r"\d{4}/\d\d/\d\d\(.\) \d\d:\d\d:\d\d 調査結果$")
IDENTITY_ROWS = {"ComputerName", "Identity", "IdentitySource"}
VIEWS = ("header", "fact", "compare", "change", "table")


def value_rows():
    """The rows as value_rows.exe prints them, in their order."""
    done = subprocess.run([base.WINE_RUN, VALUE_ROWS], capture_output=True)
    assert done.returncode == 0, done.stderr
    return [json.loads(line) for line in done.stdout.decode("cp932", errors="strict").splitlines() if line.strip()]


def identity_of(lines):
    """Who a report of these lines is: its computer name, else its host name."""
    for label in ("コンピュータ名：", "  ホスト名："):
        for line in lines.split("\r\n"):
            if line.startswith(label) and line[len(label):]:
                return line[len(label):]
    return None


def report(row, version, name):
    """A report of the row's example of that version: the header, its lines,
    and the machine's computer name when the test names it."""
    sample = row[version]
    if DATE_LINE.match(sample["lines"]):  # the date's example: the header's own line
        text = HEAD + sample["lines"] + "\r\n\r\n"
    else:
        text = HEAD + DATES[version] + "\r\n\r\n" + sample["lines"] + "\r\n\r\n"
    if name:
        text += "コンピュータ名：%s\r\n\r\n" % name
    return text


def drive_cells(shown):
    """{"C:合計(MB)": "2047", ...} of the drives' shown text."""
    return dict(pair.split("=", 1) for pair in shown.split(" "))


def unix(path):
    assert path.startswith("Z:"), path
    return path[2:].replace("\\", "/")


class Machine:
    """One machine of a row: its name, its file and the example it shows
    after the second run."""

    def __init__(self, row, name, file, version):
        self.row, self.name, self.file, self.version = row, name, file, version

    @property
    def shown(self):
        return self.row[self.version]["shown"]


class Values(base.FolderTest):
    def setUp(self):
        super().setUp()
        before = os.environ.get("ZKRSUM_KEY_FOLDER")
        self.addCleanup(lambda: os.environ.update(ZKRSUM_KEY_FOLDER=before) if before is not None
                        else os.environ.pop("ZKRSUM_KEY_FOLDER", None))
        os.environ["ZKRSUM_KEY_FOLDER"] = win(self.folder("key"))
        self.failures = []

    def fail_row(self, row, what):
        self.failures.append("%s (%s): %s" % (row["id"], row["name"], what))

    def write_share(self, rows, reports):
        """The first run's files, and what the second run appends: each row's
        machine of the before example alone, and one whose report changes
        from before to after; a row whose examples name their machine, one
        file of the before report that the after report is appended to.
        The pairs compared, and the machines by name."""
        appended, pairs, machines = {}, [], {}
        for row in rows:
            rid = row["id"]
            if rid in IDENTITY_ROWS:
                one, other = identity_of(row["before"]["lines"]), identity_of(row["after"]["lines"])
                assert one and other and one != other, rid + ": its examples name two machines"
                file = rid + ".txt"
                write_report(reports, file, report(row, "before", None))
                appended[file] = report(row, "after", None)
                pair = (Machine(row, one, file, "before"), Machine(row, other, file, "after"))
            else:
                stays, changes = rid + "-B", rid + "-C"
                write_report(reports, stays + ".txt", report(row, "before", stays))
                write_report(reports, changes + ".txt", report(row, "before", changes))
                appended[changes + ".txt"] = report(row, "after", changes)
                pair = (Machine(row, stays, stays + ".txt", "before"), Machine(row, changes, changes + ".txt", "after"))
            for m in pair:
                assert m.name.lower() not in machines, "two rows' examples name the machine " + m.name
                machines[m.name.lower()] = m
            pairs.append(pair)
        return appended, pairs, machines

    def test_every_value_shown_where_its_row_says_and_back_from_the_cache(self):
        all_rows = value_rows()
        by_id = {r["id"]: r for r in all_rows}
        rows = [r for r in all_rows if any(r[v] for v in VIEWS) and r["cached"]]
        self.assertTrue(rows)
        for row in rows:
            self.assertTrue(row["before"] and row["after"], row["id"] + " is shown but has no example")
        reports, out, full, compared = (self.folder(n) for n in ("reports", "out", "full", "compared"))
        appended, pairs, machines = self.write_share(rows, reports)

        # The first run makes the cache; the second reads through it.
        code, said = summarize(win(reports), "/o:" + win(out))
        self.assertEqual(0, code, said)
        for file, text in appended.items():
            with open(os.path.join(reports, file), "ab") as f:
                f.write(text.encode("cp932"))
        code, said = summarize(win(reports), "/o:" + win(out))
        self.assertEqual(0, code, said)
        files = len(os.listdir(reports))
        used = [USED.match(l).groups() for l in said if USED.match(l)]
        self.assertEqual([(str(files - len(appended)), str(len(appended)), str(len(appended)))], used,
                         "the unchanged files from the cache, the grown ones from their last report")

        # Every value where its row says, as the run through the cache wrote it.
        pages = tree(os.path.join(out, "pages"))
        self.check_machines_csv(out, machines, by_id)
        self.check_pages(pages, machines)
        self.check_changes(out, pairs)
        for a, b in pairs:
            if a.row["compare"]:
                self.check_compare(reports, compared, a, b)

        # And the same tables, overview and pages as a /full run.
        code, full_said = summarize(win(reports), "/o:" + win(full), "/full")
        self.assertEqual(0, code, full_said)
        for name in OUTPUTS:
            with open(os.path.join(out, name), "rb") as a, open(os.path.join(full, name), "rb") as b:
                if a.read() != b.read():
                    self.failures.append(name + " from the cache differs from a /full run's" +
                                         self.cells_differing(out, full, name))
        full_pages = tree(os.path.join(full, "pages"))
        self.assertEqual(sorted(full_pages), sorted(pages))
        differing = [n for n in sorted(pages) if pages[n] != full_pages[n]]
        if differing:
            self.failures.append("%d pages from the cache differ from a /full run's" % len(differing))
        if self.failures:
            self.fail("%d failures:\n" % len(self.failures) + "\n".join(self.failures))

    @staticmethod
    def cells_differing(out, full, name):
        """Of a table: the cells that differ, by their row's first cell and their column."""
        if not name.endswith(".csv"):
            return ""
        a, b = read_table(os.path.join(out, name)), read_table(os.path.join(full, name))
        cells = ["%s %s: %r, /full %r" % (ra[0], head, x, y) for ra, rb in zip(a[1:], b[1:])
                 for head, x, y in zip(a[0], ra, rb) if x != y]
        return ": " + "; ".join(cells[:10]) if cells else " (in its rows' number or order)"

    def check_machines_csv(self, out, machines, by_id):
        rows = read_table(os.path.join(out, "machines.csv"))
        header = rows[0]
        identity, source = by_id["Identity"]["header"], by_id["Source"]["header"]
        cells = {}
        for r in rows[1:]:
            cell = dict(zip(header, r))
            cells[cell[identity].lower()] = cell
        for key, m in machines.items():
            cell = cells.get(key)
            if cell is None:
                self.fail_row(m.row, "machines.csv has no row of %s" % m.name)
                continue
            if not cell[source].endswith("\\" + m.file):
                self.fail_row(by_id["Source"], "%s's file in machines.csv is %r, not %s" % (m.name, cell[source], m.file))
            if not m.row["header"]:
                continue
            want = drive_cells(m.shown) if m.row["store"] == "Drives" else {m.row["header"]: m.shown}
            for column, value in want.items():
                if column not in cell:
                    self.fail_row(m.row, "machines.csv has no column %s" % column)
                elif cell[column] != value:
                    self.fail_row(m.row, "machines.csv shows %r under %s for %s, not %r (%s)"
                                  % (cell[column], column, m.name, value, m.version))

    def check_pages(self, pages, machines):
        titled = {}
        for data in pages.values():
            text = data.decode("utf-8", errors="strict")
            for key, m in machines.items():
                if ("<title>コンピュータ: %s</title>" % m.name) in text:
                    titled[key] = TableParser()
                    titled[key].feed(text)
        for key, m in machines.items():
            page = titled.get(key)
            if page is None:
                self.fail_row(m.row, "no page of %s" % m.name)
                continue
            row = m.row
            if row["fact"] and not any([row["fact"], m.shown] in rows for rows in page.tables.values()):
                self.fail_row(row, "the page of %s has no fact %s「%s」 (%s)" % (m.name, row["fact"], m.shown, m.version))
            if row["table"]:
                table = page.tables.get(row["table"])
                if table is None:
                    self.fail_row(row, "the page of %s has no table %s" % (m.name, row["table"]))
                    continue
                if row["store"] == "Drives":
                    head = table[0]
                    for column, value in drive_cells(m.shown).items():
                        letter, part = column.split(":", 1)
                        if not any(r[0] == letter + ":" and part in head and r[head.index(part)] == value
                                   for r in table[1:]):
                            self.fail_row(row, "the page of %s shows no %s %s (%s)" % (m.name, column, value, m.version))
                elif not any(r and r[0] == m.shown for r in table[1:]):
                    self.fail_row(row, "the page of %s lists no %s in %s (%s)" % (m.name, m.shown, row["table"],
                                                                                   m.version))

    def check_changes(self, out, pairs):
        rows = read_table(os.path.join(out, "changes.csv"))
        header = rows[0]
        changes = [dict(zip(header, r)) for r in rows[1:]]
        for a, b in pairs:
            row = a.row
            if not row["change"]:
                continue
            if row["id"] in IDENTITY_ROWS:
                self.fail_row(row, "a change of a machine's name cannot be told")
                continue
            if row["store"] == "Drives":
                total = next(c for c in drive_cells(a.shown) if "合計" in c)
                want = [(total, drive_cells(a.shown)[total], drive_cells(b.shown)[total])]
            else:
                want = [(row["change"], a.shown, b.shown)]
            mine = [(c["項目"], c["変更前"], c["変更後"]) for c in changes if c["コンピュータ"] == b.name]

            def told(item, was, now):
                # A value compared as its own text (Windows with its build) begins as shown.
                if row["ownChange"]:
                    return any(i == item and (w == was or w.startswith(was + " (")) and
                               (n == now or n.startswith(now + " (")) for i, w, n in mine)
                return (item, was, now) in mine
            for item, was, now in want:
                if not told(item, was, now):
                    self.fail_row(row, "changes.csv has no row %s: %s → %s of %s; it has %s" % (item, was, now, b.name,
                                                                                               mine))

    def check_compare(self, reports, compared, a, b):
        row = a.row
        code, said = summarize("/compare", a.name, b.name, "/o:" + win(compared), win(reports))
        if code != 0:
            self.fail_row(row, "/compare %s %s ended with %d: %s" % (a.name, b.name, code, said))
            return
        if row["store"] == "Drives":
            items = [(c, v, drive_cells(b.shown)[c]) for c, v in drive_cells(a.shown).items()]
        else:
            items = [(row["compare"], a.shown, b.shown)]
        written = [l[len("書きました: "):] for l in said if l.startswith("書きました: ")]
        if len(written) != 1:
            self.fail_row(row, "/compare wrote no page: %s" % said)
            return
        page = read_page(unix(written[0]))
        table = page.tables.get(row["compareSection"])
        for label, va, vb in items:
            if "  %s: %s「%s」、%s「%s」" % (label, a.name, va, b.name, vb) not in said:
                self.fail_row(row, "/compare tells no %s: %s「%s」、%s「%s」: %s" % (label, a.name, va, b.name, vb, said))
            if table is None:
                self.fail_row(row, "the compare page has no table %s" % row["compareSection"])
            elif [label, va, vb, "違い"] not in table:
                self.fail_row(row, "the compare page's %s has no row %s" % (row["compareSection"], [label, va, vb]))


if __name__ == "__main__":
    base.WINE_RUN, base.ZKRSUM, VALUE_ROWS = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
