#!/usr/bin/env python3
"""How ZKRSum.exe ends, by how it was started.  It ends by itself, with its
exit code, in a terminal whose screen was just cleared (Wine's console on a
Unix terminal: the console is the program's alone but its window is never
shown), under a batch file that runs cls first (typed in a terminal, and as
a scheduled task's batch in a console of its own), with no console at all
and in a hidden console (how a scheduled task runs); started alone in a
console of its own, as a double click starts it, it says so and waits for
a key, which the driver then sends through the console.  Every start has a
time limit, so that a run that waits fails the test instead of blocking it.

    summary_console_e2e.py WINE-RUN ZKRSum.exe console_start.exe
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

WINE_RUN = ZKRSUM = CONSOLE_START = None
PRESS_A_KEY = "何かキーを押すと閉じます。"


def win(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def report(computer, program):
    lines = ['This report is made by software "Zu! Kestova Zuredezadu 1.00"', "  in http://www.example.com/zkr/",
             "2000/01/15(土) 09:05:03 調査結果", "",
             "ＯＳ：Windows98", "  MajorVersion：4", "  MinorVersion：10", "  BuildNumber：2222", "",
             "コンピュータ名：" + computer, "", "メモリー：63MB", "",
             "アプリケーションの追加と削除情報", "  " + program, ""]
    return "".join(line + "\r\n" for line in lines).encode("cp932")


class Starts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="zkrsum-console-")
        cls.reports = os.path.join(cls.dir, "reports")
        os.makedirs(cls.reports)
        for computer, program in [("PC-A", "一太郎"), ("PC-B", "花子")]:
            with open(os.path.join(cls.reports, computer + ".txt"), "wb") as f:
                f.write(report(computer, program))
        # The prefix made and its server up before the first timed start.
        subprocess.run([WINE_RUN, ZKRSUM, "/?"], capture_output=True, timeout=300)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, True)

    def out(self, name):
        """A fresh folder for the tables of one run."""
        path = os.path.join(self.dir, name)
        shutil.rmtree(path, True)
        os.makedirs(path)
        return path

    def batch(self, name, *commands):
        """A batch file of the commands, CR LF, in the test's folder."""
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write("".join(c + "\r\n" for c in ["@echo off", *commands]).encode("cp932"))
        return win(path)

    # In a terminal: tmux gives Wine a Unix terminal for its console.
    def in_terminal(self, command, seconds=60):
        """Runs the shell command in a fresh tmux terminal; the terminal's
        text once "EXIT=<code>" shows, or at the time limit."""
        if not shutil.which("tmux"):
            self.fail("tmux is missing: scripts/setup.sh installs it")
        build = os.environ.get("ZKR_BUILD_DIR", os.path.dirname(os.path.dirname(os.path.abspath(ZKRSUM))))
        script = os.path.join(self.dir, "terminal.sh")
        with open(script, "w") as f:
            # The display every other program of the prefix has (scripts/wine-run's,
            # started by setUpClass): a program of the prefix's server started
            # without one would leave the other tests' windows without theirs.
            display = os.environ.get("DISPLAY") or ":" + os.environ.get("ZKR_DISPLAY", "87")
            f.write("export WINEPREFIX=%s/wineprefix WINEARCH=win32 WINEDEBUG=-all LC_ALL=ja_JP.UTF-8 "
                    "LANG=ja_JP.UTF-8 WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY=%s\n%s\necho EXIT=$?\nsleep 600\n"
                    % (build, display, command))
        session = "zkrsum-console-%d" % os.getpid()
        env = dict(os.environ, LC_ALL="ja_JP.UTF-8", LANG="ja_JP.UTF-8")
        subprocess.run(["tmux", "-u", "new-session", "-d", "-s", session, "-x", "200", "-y", "50", "bash " + script],
                       check=True, env=env)
        try:
            deadline = time.time() + seconds
            while True:
                text = subprocess.run(["tmux", "capture-pane", "-p", "-t", session], capture_output=True,
                                      env=env).stdout.decode("utf-8", "replace")
                if "EXIT=" in text or time.time() > deadline:
                    return text
                time.sleep(0.2)
        finally:
            subprocess.run(["tmux", "kill-session", "-t", session], capture_output=True)

    def assertEnded(self, text, code):
        self.assertFalse(PRESS_A_KEY in text, "it waits for a key:\n" + text.rstrip())
        self.assertIn("EXIT=%d" % code, text, "it did not end by itself:\n" + text)

    def test_in_a_cleared_terminal_it_ends_by_itself(self):
        # `clear` puts the cursor at the top left, where the console of a
        # double click has it too.
        text = self.in_terminal("clear; wine '%s' /?" % ZKRSUM)
        self.assertEnded(text, 0)
        self.assertIn("使い方: ZKRSum.exe", text)
        out = self.out("terminal")
        text = self.in_terminal("clear; wine '%s' /o '%s' '%s'" % (ZKRSUM, win(out), win(self.reports)))
        self.assertEnded(text, 0)
        self.assertIn("書きました: %s\\machines.csv" % win(out), text)
        text = self.in_terminal("clear; wine '%s' /o '%s' '%s' '%s'"
                                % (ZKRSUM, win(out), win(self.reports), win(self.dir + "/none")))
        self.assertEnded(text, 2)

    def test_under_a_batch_after_cls_it_ends_by_itself(self):
        out = self.out("batch")
        # /compare's second machine after an option.
        bat = self.batch("daily.bat", "cls",
                         '"%s" /compare PC-A /o "%s" PC-B "%s"' % (win(ZKRSUM), win(out), win(self.reports)),
                         "echo ZKRSUM=%ERRORLEVEL%", "exit /b %ERRORLEVEL%")
        text = self.in_terminal("wine cmd /c '%s'" % bat)
        self.assertEnded(text, 0)
        self.assertIn("ZKRSUM=0", text)
        self.assertTrue(os.path.exists(os.path.join(out, "compare-PC_2DA-PC_2DB.html")), os.listdir(out))

    # Started by the driver, which waits for it with a time limit.
    def start(self, mode, *args, seconds=20):
        done = subprocess.run([WINE_RUN, CONSOLE_START, mode, str(seconds), *args], capture_output=True,
                              timeout=seconds + 60)
        return done.stdout.decode("utf-8", "replace").replace("\r\n", "\n").split("\n")

    def test_as_a_scheduled_job_it_ends_with_its_exit_code(self):
        out = self.out("scheduled")
        bat = self.batch("task.bat", "cls", '"%s" /o "%s" "%s"' % (win(ZKRSUM), win(out), win(self.reports)),
                         "exit /b %ERRORLEVEL%")
        unread = self.batch("unread.bat", "cls", '"%s" /o "%s" "%s" "%s"'
                            % (win(ZKRSUM), win(out), win(self.reports), win(self.dir + "/none")),
                            "exit /b %ERRORLEVEL%")
        cases = [
            # mode, arguments, exit code
            ("detached", [win(ZKRSUM), "/o", win(out), win(self.reports)], 0),
            ("detached", [win(ZKRSUM), "/x", win(self.reports)], 1),
            ("detached", [win(ZKRSUM), "/o", win(out), win(self.reports), win(self.dir + "/none")], 2),
            ("hidden", [win(ZKRSUM), "/o", win(out), win(self.reports)], 0),
            ("hidden", [win(ZKRSUM), "/?"], 0),
            ("hidden", [win(ZKRSUM), "/o", win(out), win(self.reports), win(self.dir + "/none")], 2),
            # A task that runs the batch file, in a console of its own that is shown.
            ("newconsole", ["cmd", "/c", bat], 0),
            ("newconsole", ["cmd", "/c", unread], 2),
        ]
        for mode, args, code in cases:
            said = self.start(mode, *args)
            self.assertEqual("ended %d" % code, said[0], (mode, args, said))
        self.assertTrue(os.path.exists(os.path.join(out, "machines.csv")))

    def test_alone_in_a_console_of_its_own_it_waits_for_a_key(self):
        out = self.out("double-click")
        started = time.time()
        said = self.start("newconsole", win(ZKRSUM), "/o", win(out), win(self.reports), seconds=6)
        self.assertGreater(time.time() - started, 6)
        self.assertEqual(["running", "screen:"], said[:2], said)
        screen = said[2:said.index("key sent")]
        self.assertIn("書きました: %s\\machines.csv" % win(out), screen)
        self.assertEqual(PRESS_A_KEY, screen[-1], screen)
        # The key the driver sent through the console ends it.
        self.assertEqual("ended 0", said[said.index("key sent") + 1], said)


if __name__ == "__main__":
    WINE_RUN, ZKRSUM, CONSOLE_START = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
