#!/usr/bin/env python3
"""ZKRSum.exe says what failed, end to end: a commit whose undoing cannot
put an old table back (the commit paused at one of its steps through the
journal's test hook while another process takes hold of files), a cache
that cannot be written (the tables' folder a small tmpfs that the cache
overflows), and the temporary files of a run killed while it read, removed
by the next run while a file of that pattern another process holds open,
and names that only look like ZKRSum's, stay.

    summary_failures_e2e.py WINE-RUN ZKRSum.exe REPORTS-FOLDER HOLD-FILE.exe
"""
import os
import re
import signal
import subprocess
import sys
import time
import unittest

import summary_e2e as base
import summary_safety_e2e as safety
from summary_e2e import report_text, summarize, win, with_line, write_report
from summary_safety_e2e import fleet, snapshot

NOT_PUT_BACK = "元に戻せませんでした: %s（いまは %s にあります） (エラー %d)"
MIXED = ("表とページは書きませんでした。前の表とページの一部を元に戻せなかったので、フォルダには前のものと今回のものが"
         "混ざっています。戻せなかったものを開いているプログラムを閉じてから、もう一度実行してください（最初に残りを元に"
         "戻します）。")
KEPT = "表とページは書きませんでした（前の表とページはそのままです）。"
CANNOT_WRITE = "書けませんでした: %s (エラー %d)"
UNDONE = "前の実行が表とページを置き換える途中で止まっていたので、置き換える前に戻しました: %s"
CACHE_NOT_WRITTEN = re.compile(r"今回の読み取り結果を書けなかったので、前回の読み取り結果をそのまま残しました: "
                               r"(.*) \(エラー (\d+)\)$")
TEMPORARY = re.compile(r"ZK[SO][0-9A-F]{1,4}\.tmp")
SHARING_VIOLATION = 32
DISK_FULL = 112  # ERROR_DISK_FULL: what Wine gives for a write to a full tmpfs


def lines(raw):
    return [line for line in raw.decode("cp932").replace("\r\n", "\n").split("\n") if line]


def wait_for(condition, what, seconds=60):
    for _ in range(int(seconds / 0.02)):
        if condition():
            return
        time.sleep(0.02)
    raise AssertionError("waited in vain: " + what)


def copies(folder, machine, count):
    """count files of one machine's same report: the cache holds each file's reading, the tables one row."""
    text = with_line(report_text("win2k"), "コンピュータ名：", machine)
    for i in range(count):
        write_report(folder, "%s-%04d.txt" % (machine, i), text)


class Failures(base.FolderTest):
    hold = safety.Safety.hold

    def paused_run(self, reports, out):
        """A run that pauses once the first step of its commit is taken: the
        run, and the file whose removal lets it go on."""
        paused = os.path.join(self.dir, "paused")
        run = subprocess.Popen([base.WINE_RUN, base.ZKRSUM, win(reports), "/o", win(out), "/nopages"],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               env=dict(os.environ, ZKRSUM_TEST_PAUSE_AT="1;" + win(paused)))
        self.addCleanup(run.kill)
        wait_for(lambda: os.path.exists(paused) or run.poll() is not None, "the commit's pause")
        self.assertTrue(os.path.exists(paused), "the commit paused")
        return run, paused

    def test_an_undoing_that_cannot_put_a_table_back_names_it_and_fails(self):
        reports, out = self.folder("reports"), self.folder("out")
        fleet(reports, ["PC-A", "PC-B"])
        for _ in range(2):
            code, said = summarize(win(reports), "/o", win(out), "/nopages")
            self.assertEqual(0, code, said)
        fleet(reports, ["PC-C"])
        before = snapshot(out)
        # The commit waits once its first step, the old machines.prev.csv
        # set aside, is taken.
        run, paused = self.paused_run(reports, out)
        aside = [name for name in os.listdir(out) if name.startswith("ZKO") and TEMPORARY.fullmatch(name)]
        self.assertEqual(1, len(aside), os.listdir(out))
        aside = os.path.join(out, aside[0])
        with open(aside, "rb") as f:
            self.assertEqual(before["machines.prev.csv"], f.read())
        # Another program takes hold of it, so that it cannot be moved back,
        # and of the file the next step sets aside, which then fails.
        let_aside_go = self.hold(aside)
        let_go = self.hold(os.path.join(out, "programs.prev.csv"))
        os.remove(paused)
        raw, _ = run.communicate(timeout=300)
        said = lines(raw)
        self.assertEqual(1, run.returncode, said)
        self.assertIn(CANNOT_WRITE % (win(os.path.join(out, "programs.prev.csv")), SHARING_VIOLATION), said)
        self.assertIn(NOT_PUT_BACK % (win(os.path.join(out, "machines.prev.csv")), win(aside), SHARING_VIOLATION),
                      said)
        self.assertEqual(MIXED, said[-1])
        self.assertNotIn(KEPT, said)
        self.assertFalse(os.path.exists(os.path.join(out, "machines.prev.csv")))
        self.assertTrue(os.path.exists(os.path.join(out, "ZKRSum.journal")), "the undoing is left to the next run")
        # Once the files are let go, any start on the folder puts the rest back.
        let_aside_go()
        let_go()
        code, said = summarize("/compare", "PC-A", "PC-X", "/o", win(out), win(reports))
        self.assertIn(UNDONE % win(os.path.join(out, "ZKRSum.journal")), said)
        self.assertEqual(before, snapshot(out), "the old outputs, whole again")

    def test_a_commit_undone_whole_still_says_the_old_outputs_are_kept(self):
        reports, out = self.folder("reports"), self.folder("out")
        fleet(reports, ["PC-A"])
        for _ in range(2):
            self.assertEqual(0, summarize(win(reports), "/o", win(out), "/nopages")[0])
        before = snapshot(out)
        run, paused = self.paused_run(reports, out)
        let_go = self.hold(os.path.join(out, "programs.prev.csv"))
        os.remove(paused)
        raw, _ = run.communicate(timeout=300)
        said = lines(raw)
        self.assertEqual(1, run.returncode, said)
        self.assertEqual(KEPT, said[-1])
        self.assertFalse([line for line in said if line.startswith("元に戻せませんでした")], said)
        let_go()
        self.assertEqual(before, snapshot(out))

    def mount_small(self, path, size):
        """A tmpfs of that size at path, for this test."""
        os.makedirs(path)
        done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", path], capture_output=True)
        if done.returncode:
            self.skipTest("no tmpfs can be mounted here: " + done.stderr.decode(errors="replace"))
        self.addCleanup(subprocess.run, ["umount", "-l", path], capture_output=True)

    def test_a_cache_that_cannot_be_written_is_named_and_the_run_says_so(self):
        reports, out = self.folder("reports"), os.path.join(self.dir, "out")
        self.mount_small(out, "256k")
        fleet(reports, ["PC-A"])
        code, said = summarize(win(reports), "/o", win(out), "/nopages")
        self.assertEqual(0, code, said)
        cache = os.path.join(out, "ZKRSum.cache")
        with open(cache, "rb") as f:
            old = f.read()
        copies(reports, "PC-B", 1000)  # a cache larger than the folder holds
        code, said = summarize(win(reports), "/o", win(out), "/nopages")
        self.assertEqual(2, code, said)
        named = [m for m in map(CACHE_NOT_WRITTEN.match, said) if m]
        self.assertEqual(1, len(named), said)
        self.assertEqual(win(cache), named[0].group(1))
        self.assertEqual(DISK_FULL, int(named[0].group(2)))
        with open(cache, "rb") as f:
            self.assertEqual(old, f.read(), "the last run's cache stays")
        machines = base.read_table(os.path.join(out, "machines.csv"))
        self.assertEqual(["PC-A", "PC-B"], sorted(base.cells_of(machines, "コンピュータ")))
        self.assertEqual([], [name for name in os.listdir(out) if TEMPORARY.fullmatch(name)])
        # With room again, the cache is written and used.
        subprocess.run(["mount", "-o", "remount,size=16m", out], check=True)
        self.assertEqual(0, summarize(win(reports), "/o", win(out), "/nopages")[0])
        with open(cache, "rb") as f:
            self.assertNotEqual(old, f.read())

    def kill_while_reading(self, reports, out):
        """Starts a run and kills its process once its first temporary file stands in out; that file's name."""
        marker = os.path.basename(self.dir).encode()
        run = subprocess.Popen([base.WINE_RUN, base.ZKRSUM, win(reports), "/o", win(out)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(run.kill)
        made = []

        def started():
            made[:] = [name for name in os.listdir(out) if TEMPORARY.fullmatch(name)]
            return made or run.poll() is not None
        wait_for(started, "the run's temporary file")
        self.assertTrue(made, "the run made a temporary file before it ended")
        killed = 0
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    cmdline = f.read()
                if b"ZKRSum" in cmdline and marker in cmdline and \
                        os.path.basename(os.readlink("/proc/%s/exe" % pid)).startswith("wine"):
                    os.kill(int(pid), signal.SIGKILL)
                    killed += 1
            except OSError:
                pass
        self.assertEqual(1, killed, "the run's process")
        run.wait(60)
        # The system lets the lock go with the process.
        wait_for(lambda: not os.path.exists(os.path.join(out, "ZKRSum.lock")), "the lock let go")
        return made[0]

    def test_the_temporary_files_of_a_killed_run_go_but_one_held_open_and_look_alikes_stay(self):
        reports, out = self.folder("reports"), self.folder("out")
        copies(reports, "PC-A", 2000)
        left = self.kill_while_reading(reports, out)
        self.assertTrue(os.path.exists(os.path.join(out, left)), "the killed run left its file")
        # A file of the pattern another process holds open; the
        # administrator's files that only look like ZKRSum's; a folder of
        # the new files' pattern, which no run makes.
        held = "ZKS1.tmp" if left != "ZKS1.tmp" else "ZKS2.tmp"
        let_go = self.hold(os.path.join(out, held))
        mine = ["ZKSnotes.tmp", "ZKS12345.tmp", "ZKO.tmp", "zkrs1.tmp", "ZKS1.txt"]
        for name in mine:
            write_report(out, name, "the administrator's")
        os.makedirs(os.path.join(out, "ZKS3F.tmp", "inside"))
        write_report(os.path.join(out, "ZKS3F.tmp", "inside"), "a.txt", "not a run's")
        code, said = summarize(win(reports), "/o", win(out), "/nopages")
        self.assertEqual(0, code, said)
        names = os.listdir(out)
        self.assertNotIn(left, names)
        for name in [held, "ZKS3F.tmp"] + mine:
            self.assertIn(name, names)
        self.assertTrue(os.path.exists(os.path.join(out, "ZKS3F.tmp", "inside", "a.txt")))
        # Let go, it is one a stopped run left: the next run removes it.
        let_go()
        self.assertEqual(0, summarize(win(reports), "/o", win(out), "/nopages")[0])
        self.assertNotIn(held, os.listdir(out))


if __name__ == "__main__":
    base.WINE_RUN, base.ZKRSUM, base.REPORTS, safety.HOLD_FILE = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1], verbosity=2)
