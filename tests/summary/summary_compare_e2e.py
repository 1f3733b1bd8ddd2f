#!/usr/bin/env python3
"""ZKRSum.exe /compare end to end, on real ZKR.exe reports (edited copies: a
machine renamed, its memory changed, one program gone and one added): the
console's differences item by item and program by program, the page
compare-<idA>-<idB>.html read back with Python's HTML parser, checked by tidy
and drawn by headless Chromium, and no table written; a name not found, with
what comes near it.  And the reading's progress line: seen in a terminal
(tmux) while thousands of reports are read, erased at the end, and absent
when the output goes to a file.

    summary_compare_e2e.py WINE-RUN ZKRSum.exe REPORTS-FOLDER
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import summary_e2e as base
from summary_e2e import TABLES, VERSIONS, expected_cells, report_text, summarize, win, with_line, write_report
from summary_history_e2e import check_in_browser, read_page

A, B, AB = "PC-A", "経理-PC2", "PC-AB"
# The items in the order of a report's sections, as the console lists them.
ITEM_ORDER = ["メーカー", "モデル", "OSの種類", "Windows", "バージョン", "サービス情報", "IEバージョン", "コンピュータ名",
              "ユーザ名", "画面の解像度", "メモリー(MB)"]
PROGRAMS_HEADING = "アプリケーションの追加と削除情報\r\n"


def page_id(name):
    """The pages' file-name rule, written out for the names of these tests."""
    return "".join(chr(b) if chr(b).isascii() and chr(b).isalnum() else "_%02X" % b for b in name.encode("cp932"))


def with_program_replaced(text, old, new):
    """The report with one line of its program list replaced."""
    at = text.index(PROGRAMS_HEADING)
    line = "\r\n  %s\r\n" % old
    where = text.index(line, at)
    return text[:where] + "\r\n  %s\r\n" % new + text[where + len(line):]


def oracle(version, computer):
    """What the report says of each item, from its text."""
    cells = expected_cells(report_text(version))
    kind, windows, number, service = VERSIONS[version]
    cells.update({"OSの種類": kind, "Windows": windows, "バージョン": number, "サービス情報": service,
                  "コンピュータ名": computer})
    return cells


class Compare(base.FolderTest):
    def write_fleet(self):
        reports = self.folder("reports")
        write_report(reports, "a.txt", with_line(report_text("win98"), "コンピュータ名：", A))
        b = with_line(with_line(report_text("win2k"), "コンピュータ名：", B), "メモリー：", "512MB")
        write_report(reports, "b.txt", with_program_replaced(b, "一太郎 10", "Adobe Reader 9"))
        write_report(reports, "ab.txt", with_line(report_text("win95"), "コンピュータ名：", AB))
        return reports

    def test_two_machines_found(self):
        reports = self.write_fleet()
        # Names as typed, in any ASCII case; the rows' spelling is shown.
        code, said = summarize("/compare", "pc-a", "経理-pc2", win(reports))
        self.assertEqual(0, code, said)
        a, b = oracle("win98", A), oracle("win2k", B)
        b["メモリー(MB)"] = "512"
        drives = sorted({k for k in list(a) + list(b) if re.match(r"[A-Z]:(合計|空き)\(MB\)$", k)},
                        key=lambda k: (k[0], "空き" in k))
        items = [name for name in ITEM_ORDER + drives if a.get(name, "（なし）") != b.get(name, "（なし）")]
        self.assertIn("メモリー(MB)", items)
        self.assertEqual(
            ["%s（%s）と %s（%s）の最新のレポートの違い:" % (A, a["調査日時"], B, b["調査日時"])] +
            ["  %s: %s「%s」、%s「%s」" % (n, A, a.get(n, "（なし）"), B, b.get(n, "（なし）")) for n in items] +
            ["%s にないプログラム 1 個（%s にはあります）:" % (B, A), "  一太郎 10",
             "%s にないプログラム 1 個（%s にはあります）:" % (A, B), "  Adobe Reader 9"] +
            ["書きました: %s\\compare-%s-%s.html" % (win(reports), page_id(A), page_id(B))], said)
        for table in TABLES + ["summary.html"]:
            self.assertFalse(os.path.exists(os.path.join(reports, table)), table)

        path = os.path.join(reports, "compare-PC_2DA-_8Co_97_9D_2DPC2.html")  # 経 is 8C 6F, 理 97 9D
        page = read_page(path)
        self.assertEqual(["項目", A, B, "違い"], page.tables["ＯＳ"][0])
        self.assertIn(["Windows", "Windows 98", "Windows 2000", "違い"], page.tables["ＯＳ"])
        self.assertIn(["メモリー(MB)", a["メモリー(MB)"], "512", "違い"], page.tables["メモリー"])
        self.assertIn(["調査日時", a["調査日時"], b["調査日時"], ""], page.tables["レポート"])
        programs = page.tables["アプリケーションの追加と削除情報: プログラム"]
        marked = [row[0] for caption, rows in page.tables.items() if caption != "レポート"
                  for row in rows[1:] if row[-1] == "違い" and rows is not programs]
        self.assertEqual(items, marked, "the page marks what the console tells")
        self.assertEqual(["Adobe Reader 9", "一太郎 10"], sorted(row[0] for row in programs[1:] if row[-1] == "違い"))
        self.assertIn(["一太郎 10", "○", "（なし）", "違い"], programs)
        self.assertIn(["Adobe Reader 9", "（なし）", "○", "違い"], programs)
        self.assertIn(["Microsoft Office 2000", "○", "○", ""], programs)
        with open(path, encoding="utf-8") as f:
            self.assertIn('<a href="summary.html">', f.read())
        check_in_browser(path, os.path.join(os.environ.get("ZKR_BUILD_DIR", self.dir), "summary-compare.png"))

    def test_a_machine_not_found_is_named_with_what_comes_near(self):
        reports = self.write_fleet()
        code, said = summarize("/compare", "pc", B, win(reports))
        self.assertEqual((1, ["比べるコンピュータが見つかりません: pc", "  似た名前のコンピュータ: PC-A、PC-AB、経理-PC2",
                              "比べませんでした。"]), (code, said))
        self.assertEqual(["a.txt", "ab.txt", "b.txt"], sorted(os.listdir(reports)), "nothing written")


PROGRESS = re.compile(r"読んでいます: [\d,]+ / 12,000 ファイル（[\d.]+ [KMG]B）")


class Progress(unittest.TestCase):
    """Twelve thousand reports: reading them takes more than a second."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="zkrsum-progress-")
        cls.reports = os.path.join(cls.dir, "reports")
        os.makedirs(cls.reports)
        text = report_text("win98")
        for i in range(12000):
            write_report(cls.reports, "r%05d.txt" % i, with_line(text, "コンピュータ名：", "PC-%05d" % i))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, True)

    def test_shown_in_a_terminal_and_erased(self):
        if not shutil.which("tmux"):
            self.fail("tmux is missing: scripts/setup.sh installs it")
        summarize("/?")  # the prefix made and its server up
        build = os.environ.get("ZKR_BUILD_DIR", os.path.dirname(os.path.dirname(os.path.abspath(base.ZKRSUM))))
        # wine-run puts the output through a file; here it goes to the terminal.
        script = os.path.join(self.dir, "run.sh")
        with open(script, "w") as f:
            f.write("export WINEPREFIX=%s/wineprefix WINEARCH=win32 WINEDEBUG=-all LC_ALL=ja_JP.UTF-8 "
                    "LANG=ja_JP.UTF-8 WINEDLLOVERRIDES=mscoree,mshtml=\n"
                    "wine '%s' /compare PC-00001 PC-00002 '%s'\necho EXIT=$?\nsleep 600\n"
                    % (build, base.ZKRSUM, win(self.reports)))
        session = "zkrsum-progress-%d" % os.getpid()
        env = dict(os.environ, LC_ALL="ja_JP.UTF-8", LANG="ja_JP.UTF-8")
        subprocess.run(["tmux", "-u", "new-session", "-d", "-s", session, "-x", "200", "-y", "40", "bash " + script],
                       check=True, env=env)
        self.addCleanup(subprocess.run, ["tmux", "kill-session", "-t", session], capture_output=True)

        def pane():
            return subprocess.run(["tmux", "capture-pane", "-p", "-t", session], capture_output=True,
                                  env=env).stdout.decode("utf-8", "replace")

        seen, deadline = [], time.time() + 120
        while time.time() < deadline:
            text = pane()
            seen += [m.group(0) for m in PROGRESS.finditer(text) if not seen or seen[-1] != m.group(0)]
            if "EXIT=" in text:  # a terminal's run ends by itself (summary_console_e2e.py)
                break
            time.sleep(0.1)
        self.assertTrue(seen, "no progress line in the terminal:\n" + pane())
        counts = [int(s.split()[1].replace(",", "")) for s in seen]
        self.assertEqual(sorted(counts), counts)
        final = pane()
        self.assertIn("EXIT=0", final)
        self.assertIn("書きました: ", final)
        self.assertNotIn("読んでいます", final, "the line is erased at the end")

    def test_absent_when_the_output_is_a_file(self):
        started = time.time()
        done = subprocess.run([base.WINE_RUN, base.ZKRSUM, "/compare", "PC-00001", "PC-00002", win(self.reports)],
                              capture_output=True)  # wine-run writes the output into a file first
        self.assertGreater(time.time() - started, 1.5, "reading took long enough to show progress")
        self.assertEqual(0, done.returncode)
        output = done.stdout + done.stderr
        self.assertNotIn("読んでいます".encode("cp932"), output)
        self.assertNotIn(b"\r", output.replace(b"\r\n", b""))


if __name__ == "__main__":
    base.WINE_RUN, base.ZKRSUM, base.REPORTS = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
