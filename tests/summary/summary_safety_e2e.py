#!/usr/bin/env python3
"""ZKRSum.exe touches only what it wrote, end to end: links where its
folders should be or inside them (Unix symbolic links, which Wine shows as
reparse points), the administrator's own files in its pages' folders, a
commit killed at every one of its steps, temporary files that killed runs
left, a second run at once (the lock held by another process), tables and
the cache held open.  Nothing outside the tables' folder is read, written
or removed; the old outputs stay whole whenever a run stops.

    summary_safety_e2e.py WINE-RUN ZKRSum.exe REPORTS-FOLDER HOLD-FILE.exe
"""
import os
import shutil
import subprocess
import sys
import time
import unittest

import summary_e2e as base
from summary_e2e import report_text, summarize, win, with_line, write_report

HOLD_FILE = None
LINK = "%s はリンク（ジャンクションまたはシンボリックリンク）なので、たどりも消しもしません。何も書かずに終わります。"
NOT_OURS = ("%s は ZKRSum が書いたものではないので、動かしも消しもしません。ほかの場所へ移してから実行してください。"
            "何も書かずに終わります。")
BUSY = "ほかの ZKRSum が %s に書いているところなので、何もせずに終わります。その実行が終わってから、もう一度実行してください。"
FINISHED = "前の実行が表とページを置き換える途中で止まっていたので、置き換えを終えました: %s"
CACHE_HELD = "前回の読み取り結果を別のプログラムが開いているので、今回の読み取り結果は書きませんでした: %s"
KILLED = 9  # the exit code the commit's test hook ends the process with


def snapshot(folder, skip=()):
    """{path below the folder: bytes} of every file, and every folder as None."""
    seen = {}
    for top, dirs, names in os.walk(folder):
        for name in dirs + names:
            path = os.path.join(top, name)
            rel = os.path.relpath(path, folder)
            if rel.split(os.sep)[0] in skip:
                continue
            if os.path.islink(path):
                seen[rel] = ("link", os.readlink(path))
            elif os.path.isdir(path):
                seen[rel] = None
            else:
                with open(path, "rb") as f:
                    seen[rel] = f.read()
    return seen


def fleet(folder, names, version="win2k"):
    for name in names:
        write_report(folder, name + ".txt", with_line(report_text(version), "コンピュータ名：", name))


class Safety(base.FolderTest):
    def run_twice(self, name="case"):
        """A tables' folder after two runs (pages and pages.prev both there), its reports and an outside folder."""
        reports, out, outside = (self.folder(os.path.join(name, part)) for part in ("reports", "out", "outside"))
        write_report(outside, "keep.txt", "the intranet's own page")
        fleet(reports, ["PC-A", "PC-B"])
        for _ in range(2):
            code, said = summarize(win(reports), "/o", win(out))
            self.assertEqual(0, code, said)
        return reports, out, outside

    def assert_refused(self, reports, out, outside, line):
        before, away = snapshot(out), snapshot(outside)
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(1, code, said)
        self.assertIn(line, said)
        self.assertEqual(before, snapshot(out), "the old outputs are whole")
        self.assertEqual(away, snapshot(outside), "nothing outside the folder is touched")
        self.assertTrue(os.path.exists(os.path.join(outside, "keep.txt")))

    def test_no_link_is_followed(self):
        # (where the link stands, below the tables' folder)
        for where in ["pages", "pages.prev", "pages.new", os.path.join("pages", "0A"),
                      os.path.join("pages.prev", "0B"), "ZKO1F.tmp"]:
            with self.subTest(where=where):
                reports, out, outside = self.run_twice(where.replace(os.sep, "_"))
                path = os.path.join(out, where)
                if os.path.isdir(path):
                    shutil.rmtree(path)
                os.symlink(outside, path)
                self.assert_refused(reports, out, outside, LINK % win(path))

    def test_the_administrators_own_files_are_kept(self):
        # (where the file stands, the runs before, what the run names: the file or the folder it stands in)
        for where, runs, named in [(os.path.join("pages.new", "notes.txt"), 0, None),
                                   (os.path.join("pages.prev", "notes.txt"), 0, None),
                                   (os.path.join("pages", "mine", "a.txt"), 2, os.path.join("pages", "mine")),

                                   (os.path.join("pages.prev", "0A", "m-PC_2DA.html"), 1, None)]:
            with self.subTest(where=where):
                reports, out = self.folder("r-%d" % runs), self.folder("o-%s" % where.replace(os.sep, "_"))
                fleet(reports, ["PC-A", "PC-B"])
                for _ in range(runs):
                    self.assertEqual(0, summarize(win(reports), "/o", win(out))[0])
                path = os.path.join(out, where)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                if os.path.exists(path):
                    os.remove(path)  # a page's name that the record does not list
                write_report(os.path.dirname(path), os.path.basename(path), "mine")
                outside = self.folder("outside")
                write_report(outside, "keep.txt", "the intranet's own page")
                self.assert_refused(reports, out, outside, NOT_OURS % win(os.path.join(out, named or where)))
                with open(path, "rb") as f:
                    self.assertEqual(b"mine", f.read())
                shutil.rmtree(os.path.join(out, named)) if named else os.remove(path)
                code, said = summarize(win(reports), "/o", win(out))
                self.assertEqual(0, code, said)
                shutil.rmtree(out)

    def test_a_file_put_among_the_pages_goes_with_them_and_is_named_there(self):
        # pages/ is looked at one level deep (it moves whole); the next run,
        # which would drop pages.prev/, names what is not its own there.
        reports, out, outside = self.run_twice()
        mine = os.path.join(out, "pages", "0A")
        os.makedirs(mine, exist_ok=True)
        write_report(mine, "read me.txt", "mine")
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(0, code, said)
        moved = os.path.join(out, "pages.prev", "0A", "read me.txt")
        self.assert_refused(reports, out, outside, NOT_OURS % win(moved))
        with open(moved, "rb") as f:
            self.assertEqual(b"mine", f.read())

    def test_a_commit_killed_at_any_step_is_finished_by_the_next_start(self):
        # Three machines: each subfolder of pages is joined into pages.new/.
        # With a fourth that has many programs of its own, most subfolders
        # of program pages are kept whole, and the new set is made of
        # pages.prev/ instead.
        for case, programs in (("few", 0), ("many", 400)):
            with self.subTest(case):
                self.kill_at_every_step(case, programs)

    def kill_at_every_step(self, case, programs):
        reports, first = self.folder(os.path.join(case, "reports")), self.folder(os.path.join(case, "first"))
        fleet(reports, ["PC-A", "PC-B", "PC-C"])
        if programs:
            heading = "アプリケーションの追加と削除情報\r\n"
            text = with_line(report_text("win2k"), "コンピュータ名：", "PC-Z")
            at = text.index(heading) + len(heading)
            write_report(reports, "PC-Z.txt",
                         text[:at] + "".join("  Tool %03d\r\n" % i for i in range(programs)) + text[at:])
        self.assertEqual(0, summarize(win(reports), "/o", win(first))[0])
        self.assertEqual(0, summarize(win(reports), "/o", win(first))[0])
        # The second day: a machine gone, one new, one changed.
        os.remove(os.path.join(reports, "PC-C.txt"))
        fleet(reports, ["PC-D"])
        fleet(reports, ["PC-A"], version="win98")
        clean = os.path.join(self.dir, case, "clean")
        shutil.copytree(first, clean, symlinks=True)
        self.assertEqual(0, summarize(win(reports), "/o", win(clean))[0])
        new = snapshot(clean, skip=("ZKRSum.cache",))
        old = snapshot(first, skip=("ZKRSum.cache",))
        self.assertNotEqual(old, new)
        again = os.path.join(self.dir, case, "again")
        shutil.copytree(clean, again, symlinks=True)
        self.assertEqual(0, summarize(win(reports), "/o", win(again), "/full")[0])
        full = snapshot(again, skip=("ZKRSum.cache",))
        step = 0
        while True:
            out = os.path.join(self.dir, case, "kill-%d" % step)
            shutil.copytree(first, out, symlinks=True)
            done = subprocess.run([base.WINE_RUN, base.ZKRSUM, win(reports), "/o", win(out)], capture_output=True,
                                  env=dict(os.environ, ZKRSUM_TEST_KILL_AT=str(step)))
            if done.returncode == 0:
                break
            with self.subTest(step=step):
                self.assertEqual(KILLED, done.returncode)
                self.assertTrue(os.path.exists(os.path.join(out, "ZKRSum.journal")))
                # Any start on the folder finishes the commit first, a comparison too.
                code, said = summarize("/compare", "PC-A", "PC-X", "/o", win(out), win(reports))
                self.assertIn(FINISHED % win(os.path.join(out, "ZKRSum.journal")), said)
                self.assertEqual(new, snapshot(out, skip=("ZKRSum.cache",)), "the new outputs, whole")
                code, said = summarize(win(reports), "/o", win(out))
                self.assertEqual(0, code, said)
                self.assertEqual(full, snapshot(out, skip=("ZKRSum.cache",)), "the next run is a /full run's")
            shutil.rmtree(out)
            step += 1
        self.assertGreater(step, 20, "every step of the commit was tried")

    def test_temporary_files_of_stopped_runs_go_and_nothing_else(self):
        reports, out = self.folder("reports"), self.folder("out")
        fleet(reports, ["PC-A"])
        write_report(out, "ZKS1A2B.tmp", "a table half written")
        write_report(out, "ZKO3.tmp", "an old table set aside")
        os.makedirs(os.path.join(out, "ZKO4C.tmp", "0A"))
        write_report(os.path.join(out, "ZKO4C.tmp", "0A"), "m-PC.html", "an old page set aside")
        os.makedirs(os.path.join(out, "pages.new", "0A"))
        write_report(os.path.join(out, "pages.new", "0A"), "m-PC.html", "a page of a run that stopped")
        for mine in ["ZKSnotes.tmp", "ZKO.txt", "my.tmp"]:
            write_report(out, mine, "the administrator's")
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(0, code, said)
        left = sorted(os.listdir(out))
        for gone in ["ZKS1A2B.tmp", "ZKO3.tmp", "ZKO4C.tmp", "pages.new", "ZKRSum.lock", "ZKRSum.journal"]:
            self.assertNotIn(gone, left)
        for mine in ["ZKSnotes.tmp", "ZKO.txt", "my.tmp"]:
            self.assertIn(mine, left)

    def hold(self, path):
        """Another program holding the file open without sharing, until the test ends."""
        release = path + ".release"
        holder = subprocess.Popen([base.WINE_RUN, HOLD_FILE, win(path), win(release)], stdout=subprocess.DEVNULL)
        for _ in range(600):
            if os.path.exists(release + ".held") or holder.poll() is not None:
                break
            time.sleep(0.05)
        self.assertTrue(os.path.exists(release + ".held"), "the file is held")

        def let_go():
            if os.path.exists(release + ".held"):
                write_report(os.path.dirname(release), os.path.basename(release), "")
                holder.wait(60)
                os.remove(release)
                os.remove(release + ".held")
        self.addCleanup(let_go)
        return let_go

    def test_a_second_run_at_once_is_refused_in_words(self):
        reports, out, outside = self.run_twice()
        self.hold(os.path.join(out, "ZKRSum.lock"))
        self.assert_refused(reports, out, outside, BUSY % win(out))

    def test_windows_9x_lets_the_lock_go_at_the_end(self):
        # Windows 9x knows no file removed as it closes: the run removes its
        # lock itself, and a second run still finds it held.
        reports, out, outside = self.run_twice()
        exe = os.path.join(self.dir, "ZKRSum95.exe")
        shutil.copy(base.ZKRSUM, exe)
        subprocess.run([base.WINE_RUN, "reg", "add", r"HKCU\Software\Wine\AppDefaults\ZKRSum95.exe", "/v",
                        "Version", "/d", "win95", "/f"], check=True, capture_output=True)
        self.addCleanup(subprocess.run, [base.WINE_RUN, "reg", "delete",
                                         r"HKCU\Software\Wine\AppDefaults\ZKRSum95.exe", "/f"], capture_output=True)
        fleet(reports, ["PC-C"])
        done = subprocess.run([base.WINE_RUN, exe, win(reports), "/o", win(out)], capture_output=True)
        self.assertEqual(0, done.returncode, done.stdout.decode("cp932"))
        self.assertFalse(os.path.exists(os.path.join(out, "ZKRSum.lock")))
        self.hold(os.path.join(out, "ZKRSum.lock"))
        done = subprocess.run([base.WINE_RUN, exe, win(reports), "/o", win(out)], capture_output=True)
        self.assertEqual(1, done.returncode)
        self.assertIn(BUSY % win(out), (done.stdout + done.stderr).decode("cp932"))

    def test_a_table_held_open_keeps_every_old_output_and_a_held_cache_is_left_out(self):
        reports, out, outside = self.run_twice()
        fleet(reports, ["PC-C"])
        let_go = self.hold(os.path.join(out, "programs.csv"))
        before = snapshot(out)
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(1, code, said)
        self.assertIn("書けませんでした: %s (エラー 32)" % win(os.path.join(out, "programs.csv")), said)
        self.assertEqual(before, snapshot(out))
        let_go()
        self.hold(os.path.join(out, "ZKRSum.cache"))
        code, said = summarize(win(reports), "/o", win(out))
        self.assertEqual(0, code, said)
        self.assertIn(CACHE_HELD % win(os.path.join(out, "ZKRSum.cache")), said)
        machines = base.read_table(os.path.join(out, "machines.csv"))
        self.assertEqual(["PC-A", "PC-B", "PC-C"], sorted(base.cells_of(machines, "コンピュータ")))


if __name__ == "__main__":
    base.WINE_RUN, base.ZKRSUM, base.REPORTS, HOLD_FILE = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1], verbosity=2)
