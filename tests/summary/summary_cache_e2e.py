#!/usr/bin/env python3
"""ZKRSum.exe's cache of its last reading (ZKRSum.cache) end to end.  A share
of real reports (made by ZKR.exe, and copies of them under other names and
dates) changes at random between runs: reports appended whole or cut and
finished later, edits in the middle, renames, deletions, new files, files
cut short.  After each change the run that uses the cache must write every
table, summary.html and the pages tree byte for byte as a /full run into
another folder does.  A cache that is cut, has a byte flipped or is of
another version, and one made for other inputs, are ignored with their line;
so is one edited and sealed again without the key (of the administrator's
own folder: each test has its own, through ZKRSUM_KEY_FOLDER).

    summary_cache_e2e.py WINE-RUN ZKRSum.exe REPORTS-FOLDER
"""
import os
import random
import re
import shutil
import struct
import sys
import time
import unittest

import summary_e2e as base
from summary_e2e import FolderTest, dated, report_text, summarize, win, with_line, without_lines

OUTPUTS = ["machines.csv", "programs.csv", "installed.csv", "changes.csv", "summary.html"]
USED = re.compile(r"^変わっていないファイル (\d+) 個は前回の読み取り結果を使い、(\d+) 個を読みました"
                  r"（うち伸びたファイル (\d+) 個は前回の最後のレポートから）。$")
CORRUPT = "前回の読み取り結果が壊れているので使わず、すべてのファイルを読みます: %s"
OTHER_VERSION = "前回の読み取り結果は別の版の ZKRSum のものなので使わず、すべてのファイルを読みます: %s"
OTHER_INPUTS = "前回の読み取り結果は別の入力のものなので使わず、すべてのファイルを読みます: %s"


MASK = (1 << 64) - 1


def siphash(key, data):
    """SipHash-2-4 of the bytes under the 16-byte key, as ZKRSum seals its cache."""
    k0, k1 = struct.unpack("<QQ", key)
    v = [k0 ^ 0x736f6d6570736575, k1 ^ 0x646f72616e646f6d, k0 ^ 0x6c7967656e657261, k1 ^ 0x7465646279746573]
    rotl = lambda x, b: ((x << b) | (x >> (64 - b))) & MASK

    def rounds(n):
        for _ in range(n):
            v[0] = (v[0] + v[1]) & MASK; v[1] = rotl(v[1], 13) ^ v[0]; v[0] = rotl(v[0], 32)
            v[2] = (v[2] + v[3]) & MASK; v[3] = rotl(v[3], 16) ^ v[2]
            v[0] = (v[0] + v[3]) & MASK; v[3] = rotl(v[3], 21) ^ v[0]
            v[2] = (v[2] + v[1]) & MASK; v[1] = rotl(v[1], 17) ^ v[2]; v[2] = rotl(v[2], 32)

    whole = len(data) - len(data) % 8
    words = list(struct.unpack("<%dQ" % (whole // 8), data[:whole]))
    words.append(int.from_bytes(data[whole:], "little") | ((len(data) & 0xFF) << 56))
    for m in words:
        v[3] ^= m
        rounds(2)
        v[0] ^= m
    v[2] ^= 0xFF
    rounds(4)
    return v[0] ^ v[1] ^ v[2] ^ v[3]


def fnv1a(data):
    """The plain hash that sealed the cache of earlier versions."""
    h = 14695981039346656037
    for b in data:
        h = ((h ^ b) * 1099511628211) & MASK
    return h


def tree(folder):
    """{path below the folder: bytes} of every file in it."""
    files = {}
    for where, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(where, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


def anonymous(text):
    """The report with nothing that names its machine: its file names it."""
    text = without_lines(text, "コンピュータ名：", "  ホスト名：")
    return re.sub(r"^  [0-9A-F]{2}(-[0-9A-F]{2}){5}\r\n", "", text, flags=re.M)


class Share:
    """Report files as lists of pieces (a report's text, its encoding, where
    it is cut), changed at random and written whole after each change."""

    def __init__(self, folder, rng):
        self.folder, self.rng = folder, rng
        self.files = {}
        self.made = self.dates = 0
        self.bases = [report_text(v) for v in base.VERSIONS]

    def report(self):
        rng = self.rng
        text = self.rng.choice(self.bases)
        # Now and then by a clock gone wrong: whether a report is dated
        # ahead is the run's to tell from its date, whatever the cache holds.
        self.dates += 1
        year = {3: "2038", 7: "9999"}.get(self.dates % 9, "2001")
        text = dated(text, "%s/%02d/%02d(月) %02d:%02d:%02d" % (
            year, rng.randint(1, 12), rng.randint(1, 28), rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59)))
        if rng.random() < 0.1:
            return anonymous(text)
        return with_line(text, "コンピュータ名：", "PC-C%02d" % rng.randint(0, 9))

    def piece(self, cut=False):
        encoding = "utf-8" if self.rng.random() < 0.15 else "cp932"
        text = self.report()
        return {"text": text, "encoding": encoding,
                "cut": self.rng.randint(1, len(text.encode(encoding)) - 1) if cut else None}

    def write(self, name):
        data = b""
        for p in self.files[name]:
            raw = p["raw"] if "raw" in p else p["text"].encode(p["encoding"])
            data += raw[:p["cut"]] if p.get("cut") else raw
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(data)

    def new(self):
        self.made += 1
        name = "r%03d.txt" % self.made
        self.files[name] = [self.piece() for _ in range(self.rng.randint(1, 3))]
        return name

    # The changes, each on a file picked at random; each returns the file to write, or None.
    def append(self, name):
        self.files[name].append(self.piece())
        return name

    def append_cut(self, name):
        self.files[name].append(self.piece(cut=True))
        return name

    def finish_cut(self, name):
        last = self.files[name][-1]
        if last.get("cut"):
            last["cut"] = None  # the rest of the report the collector was writing
        else:
            self.files[name].append(self.piece())
        return name

    def edit(self, name):
        whole = [p for p in self.files[name] if "text" in p and "ユーザ名：" in p["text"]]
        if not whole:
            return self.append(name)
        p = self.rng.choice(whole)
        p["text"] = with_line(p["text"], "ユーザ名：", "u%d" % self.rng.randint(0, 999))
        return name

    def same_size_edit(self, name):
        for p in self.files[name]:
            if "text" in p and re.search(r"^メモリー：\d", p["text"], re.M):
                digits = re.search(r"^メモリー：(\d)", p["text"], re.M)
                other = str((int(digits.group(1)) + 1) % 10 or 1)
                p["text"] = p["text"][:digits.start(1)] + other + p["text"][digits.end(1):]
                return name
        return self.append(name)

    def shorten(self, name):
        path = os.path.join(self.folder, name)
        with open(path, "rb") as f:
            data = f.read()
        self.files[name] = [{"raw": data[:self.rng.randint(0, max(0, len(data) - 1))]}]
        return name

    def rename(self, name):
        self.made += 1
        new = "n%03d.txt" % self.made
        os.rename(os.path.join(self.folder, name), os.path.join(self.folder, new))
        self.files[new] = self.files.pop(name)
        return None

    def delete(self, name):
        os.remove(os.path.join(self.folder, name))
        del self.files[name]
        return None

    def touch(self, name):
        os.utime(os.path.join(self.folder, name))
        return None

    CHANGES = ["append", "append", "append", "append_cut", "finish_cut", "finish_cut", "edit", "same_size_edit",
               "shorten", "rename", "delete", "touch", "new"]

    def change(self, kind=None, changed=()):
        """One change, to a file not in changed: between two runs a file
        changes once.  (Only the bytes just before a file's old end tell
        that it only grew: an edit of the same size further back, and bytes
        appended after it, are taken for growth by design.)"""
        kind = kind or self.rng.choice(self.CHANGES)
        names = sorted(set(self.files) - set(changed))
        if kind == "new" or not names:
            name = self.new()
            self.write(name)
            return name, "new"
        name = self.rng.choice(names)
        written = getattr(self, kind)(name)
        if written:
            self.write(written)
        return written or name, kind

    def changes(self, first):
        """A few changes, the first of that kind; their kinds."""
        changed, kinds = [], []
        for kind in [first] + [None] * self.rng.randint(0, 2):
            name, kind = self.change(kind, changed)
            changed.append(name)
            kinds.append(kind)
        return kinds


class Cache(FolderTest):
    def setUp(self):
        super().setUp()
        self.use_key(self.folder("key"))

    def use_key(self, folder):
        """The key of the runs from now on: that of folder (made there at the first run)."""
        before = os.environ.get("ZKRSUM_KEY_FOLDER")
        self.addCleanup(lambda: os.environ.update(ZKRSUM_KEY_FOLDER=before) if before is not None
                        else os.environ.pop("ZKRSUM_KEY_FOLDER", None))
        os.environ["ZKRSUM_KEY_FOLDER"] = win(folder)
        self.key_folder = folder

    def run_both(self, reports, out, full, *extra):
        """The run that may use the cache into out, a /full run into full
        (both with the options extra);
        both must write the same bytes, and the run before's pages are kept
        as pages.prev.  The first run's lines."""
        before = tree(os.path.join(out, "pages"))
        self.started = time.time()
        code, said = summarize(win(reports), "/o:" + win(out), *extra)
        if before:
            self.assertTrue(before == tree(os.path.join(out, "pages.prev")), "pages.prev")
        full_code, full_said = summarize(win(reports), "/o:" + win(full), "/full", *extra)
        self.assertEqual(full_code, code, said)
        self.assertFalse(any(USED.match(l) for l in full_said), full_said)
        # The same lines, but those naming the folder written and the cache's own.
        def lines(said, folder):
            return sorted(l for l in said if win(folder) not in l and not USED.match(l))
        self.assertEqual(lines(full_said, full), lines(said, out))
        for name in OUTPUTS:
            with open(os.path.join(out, name), "rb") as a, open(os.path.join(full, name), "rb") as b:
                self.assertTrue(a.read() == b.read(), name)
        pages, full_pages = tree(os.path.join(out, "pages")), tree(os.path.join(full, "pages"))
        self.assertEqual(sorted(full_pages), sorted(pages))
        self.assertEqual([n for n in sorted(pages) if pages[n] != full_pages[n]], [])
        self.assertEqual(sorted(os.listdir(os.path.join(full, "pages"))), sorted(os.listdir(os.path.join(out, "pages"))))
        return said

    def pages_kept(self, out):
        """The pages of out's last run that it did not write."""
        folder = os.path.join(out, "pages")
        return sum(os.stat(os.path.join(folder, n)).st_mtime < self.started for n in tree(folder))

    def test_random_changes_give_the_tables_of_a_full_run(self):
        reports, out, full = self.folder("reports"), self.folder("out"), self.folder("full")
        share = Share(reports, random.Random(23))
        for _ in range(6):
            share.write(share.new())
        self.run_both(reports, out, full)
        served = read = resumed = kept = 0
        kinds = set()
        for round in range(36):
            # Every kind of change once first, then any.
            first = Share.CHANGES[round] if round < len(Share.CHANGES) else None
            changes = share.changes(first)
            kinds.update(changes)
            with self.subTest(round=round, changes=changes):
                said = self.run_both(reports, out, full)
                used = [USED.match(l) for l in said if USED.match(l)]
                self.assertEqual(1, len(used), said)
                served += int(used[0].group(1))
                read += int(used[0].group(2))
                resumed += int(used[0].group(3))
                kept += self.pages_kept(out)
                self.assertEqual(len(share.files), int(used[0].group(1)) + int(used[0].group(2)))
        self.assertEqual(set(Share.CHANGES), kinds)
        self.assertGreater(served, read, "most files come from the cache")
        self.assertGreater(resumed, 5, "files that grew are read from their last report")
        self.assertGreater(kept, 30, "pages that did not change are not written again")

    def test_a_page_is_made_again_when_what_it_shows_from_elsewhere_changes(self):
        """A page is kept unmade while nothing it shows changed; but a
        machine's page also prints how many machines have each of its
        programs and what is unusual about it against the fleet, and a
        program's page its licences.  Each of those changing, with the
        machine's own report as it was, gives the pages of a /full run and
        changes the page it should."""
        reports, out, full = self.folder("reports"), self.folder("out"), self.folder("full")
        base_text = report_text("win98")

        def machine(name, day, programs=()):
            text = dated(with_line(base_text, "コンピュータ名：", name), "2001/03/%02d(月) 10:00:00" % day)
            heading = "アプリケーションの追加と削除情報\r\n"
            at = text.index(heading) + len(heading)
            text = text[:at] + "".join("  %s\r\n" % p for p in programs) + text[at:]
            base.write_report(reports, name + ".txt", text)

        machine("PC-A", 20, ["Shared Tool"])
        machine("PC-B", 10)
        machine("PC-C", 12)

        def page_of(folder, title):
            pages = tree(os.path.join(folder, "pages"))
            found = [n for n, b in pages.items() if ("<title>%s</title>" % title).encode("utf-8") in b]
            self.assertEqual(1, len(found), title)
            return pages[found[0]]

        def licences():
            for folder in (out, full):
                with open(os.path.join(folder, "licenses.csv"), "wb") as f:
                    f.write("製品,保有数\r\nShared Tool,1\r\n".encode("cp932"))

        extra = []
        # Three runs: the third finds the first's pages in pages.prev/ with their digests.
        for _ in range(3):
            self.run_both(reports, out, full)
        self.assertEqual(len(tree(os.path.join(out, "pages"))), self.pages_kept(out), "nothing changed: all kept")
        cases = [
            ("another machine gets a program this one has", lambda: machine("PC-B", 10, ["Shared Tool"]),
             "コンピュータ: PC-A"),
            ("a machine becomes quiet by /days", lambda: extra.extend(["/days", "5"]), "コンピュータ: PC-B"),
            ("the program is in licenses.csv", licences, "プログラム: Shared Tool"),
        ]
        for what, change, title in cases:
            with self.subTest(what):
                # Twice before: pages.prev/ then holds the pages as they were.
                self.run_both(reports, out, full, *extra)
                self.run_both(reports, out, full, *extra)
                before = page_of(full, title)
                change()
                self.run_both(reports, out, full, *extra)
                self.assertNotEqual(before, page_of(full, title), "the case changes the page")
                self.assertGreater(self.pages_kept(out), 0, "the other pages are kept")

    def test_an_unchanged_file_is_not_opened(self):
        reports, out = self.folder("reports"), self.folder("out")
        path = os.path.join(reports, "a.txt")
        text = with_line(report_text("win98"), "ユーザ名：", "before")
        base.write_report(reports, "a.txt", text)
        summarize(win(reports), "/o:" + win(out))
        # The same size and time with other bytes: only a read would see them.
        stamp = os.stat(path)
        base.write_report(reports, "a.txt", with_line(text, "ユーザ名：", "after!"))
        os.utime(path, ns=(stamp.st_atime_ns, stamp.st_mtime_ns))
        code, said = summarize(win(reports), "/o:" + win(out))
        self.assertEqual(0, code, said)
        self.assertIn("変わっていないファイル 1 個は前回の読み取り結果を使い、0 個を読みました（うち伸びたファイル 0 個は前回の最後のレポートから）。", said)
        users = base.cells_of(base.read_table(os.path.join(out, "machines.csv")), "ユーザ名")
        self.assertEqual(["before"], users)
        # /full reads it, and writes the cache anew.
        code, said = summarize(win(reports), "/o:" + win(out), "/full")
        self.assertEqual(0, code, said)
        self.assertFalse(any(USED.match(l) for l in said), said)
        self.assertEqual(["after!"], base.cells_of(base.read_table(os.path.join(out, "machines.csv")), "ユーザ名"))
        code, said = summarize(win(reports), "/o:" + win(out))
        self.assertIn("変わっていないファイル 1 個は前回の読み取り結果を使い、0 個を読みました（うち伸びたファイル 0 個は前回の最後のレポートから）。", said)
        self.assertEqual(["after!"], base.cells_of(base.read_table(os.path.join(out, "machines.csv")), "ユーザ名"))

    def test_a_broken_cache_is_ignored_with_its_line(self):
        reports, out, full = self.folder("reports"), self.folder("out"), self.folder("full")
        share = Share(reports, random.Random(5))
        for _ in range(4):
            share.write(share.new())
        cache = os.path.join(out, "ZKRSum.cache")
        self.run_both(reports, out, full)
        with open(cache, "rb") as f:
            good = f.read()
        rng = random.Random(7)
        flipped = lambda at: good[:at] + bytes([good[at] ^ (1 << rng.randint(0, 7))]) + good[at + 1:]
        cases = [
            ("cut at its end", good[:-1], CORRUPT),
            ("cut in the middle", good[:len(good) // 2], CORRUPT),
            ("cut to its mark", good[:16], CORRUPT),
            ("empty", b"", CORRUPT),
            ("a byte of a report flipped", flipped(len(good) // 3), CORRUPT),
            ("a byte of the index flipped", flipped(len(good) - 40), CORRUPT),
            ("a byte of the hash flipped", flipped(len(good) - 1), CORRUPT),
            ("a byte of the mark flipped", flipped(3), CORRUPT),
            ("another version", good[:16] + bytes([good[16] + 1]) + good[17:], OTHER_VERSION),
        ]
        for what, data, line in cases:
            with self.subTest(what):
                # A change too, so that a trusted cache would show.
                share.change("append")
                with open(cache, "wb") as f:
                    f.write(data)
                said = self.run_both(reports, out, full)
                self.assertIn(line % win(cache), said)
                self.assertFalse(any(USED.match(l) for l in said), said)
                # The run wrote a sound cache: the next one uses it.
                said = self.run_both(reports, out, full)
                self.assertTrue(any(USED.match(l) for l in said), said)

    def test_a_cache_sealed_again_without_the_key_is_refused(self):
        self.assertEqual(0x726fdb47dd0e0e31, siphash(bytes(range(16)), b""))  # the reference's first vector
        self.assertEqual(0xa129ca6149be45e5, siphash(bytes(range(16)), bytes(range(15))))
        reports, out, full = self.folder("reports"), self.folder("out"), self.folder("full")
        share = Share(reports, random.Random(31))
        for _ in range(4):
            share.write(share.new())
        cache = os.path.join(out, "ZKRSum.cache")
        self.run_both(reports, out, full)
        key_path = os.path.join(self.key_folder, "cache.key")
        with open(key_path, "rb") as f:
            key = f.read()
        self.assertEqual(16, len(key))
        self.assertEqual(["cache.key"], os.listdir(self.key_folder))
        self.assertFalse(os.path.exists(os.path.join(out, "cache.key")), "the key is never beside the tables")

        def forged(seal):
            """The cache with a machine of its reports renamed to one no report holds, sealed again."""
            with open(cache, "rb") as f:
                good = f.read()
            name = sorted(set(re.findall(rb"PC-C\d\d", good)))[0]
            body = good[:-8].replace(name, b"PC-X99")
            return body + struct.pack("<Q", seal(body))

        def machines(folder):
            return base.cells_of(base.read_table(os.path.join(folder, "machines.csv")), "コンピュータ")

        cases = [
            ("the plain hash of earlier versions", fnv1a),
            ("SipHash under no key", lambda body: siphash(bytes(16), body)),
            ("SipHash under a key of its own", lambda body: siphash(os.urandom(16), body)),
        ]
        for what, seal in cases:
            with self.subTest(what):
                share.change("append")
                data = forged(seal)
                with open(cache, "wb") as f:
                    f.write(data)
                said = self.run_both(reports, out, full)
                self.assertIn(CORRUPT % win(cache), said)
                self.assertFalse(any(USED.match(l) for l in said), said)
                self.assertNotIn("PC-X99", machines(out))
                # The cache written then is sound, and holds no forgery.
                with open(cache, "rb") as f:
                    self.assertNotIn(b"PC-X99", f.read())
                said = self.run_both(reports, out, full)
                self.assertTrue(any(USED.match(l) for l in said), said)
        # Sealed with the key, the same forgery is believed: the key alone keeps it out.
        data = forged(lambda body: siphash(key, body))
        with open(cache, "wb") as f:
            f.write(data)
        code, said = summarize(win(reports), "/o:" + win(out))
        self.assertTrue(any(USED.match(l) for l in said), said)
        self.assertIn("PC-X99", machines(out))
        summarize(win(reports), "/o:" + win(out), "/full")
        # Another administrator's runs, of their own key, refuse this one's cache and write their own.
        with open(key_path, "rb") as f:
            self.assertEqual(key, f.read(), "the key is made once")
        self.use_key(self.folder("other-key"))
        share.change("append")
        said = self.run_both(reports, out, full)
        self.assertIn(CORRUPT % win(cache), said)
        said = self.run_both(reports, out, full)
        self.assertTrue(any(USED.match(l) for l in said), said)
        with open(os.path.join(self.key_folder, "cache.key"), "rb") as f:
            self.assertNotEqual(key, f.read())

    def test_a_cache_of_other_inputs_is_ignored(self):
        reports, more, out, full = self.folder("reports"), self.folder("more"), self.folder("out"), self.folder("full")
        share = Share(reports, random.Random(11))
        share.write(share.new())
        base.write_report(more, "m.txt", report_text("nt40"))
        cache = os.path.join(out, "ZKRSum.cache")
        self.run_both(reports, out, full)
        for inputs in ([win(reports), win(more)], [win(more), win(reports)], [win(os.path.join(more, "m.txt"))]):
            with self.subTest(inputs=inputs):
                code, said = summarize(*inputs, "/o:" + win(out))
                self.assertEqual(0, code, said)
                self.assertIn(OTHER_INPUTS % win(cache), said)
                self.assertFalse(any(USED.match(l) for l in said), said)
        # The same inputs spelled otherwise are the same inputs.
        summarize(win(reports), "/o:" + win(out))
        code, said = summarize(win(reports).lower() + "\\", "/o:" + win(out))
        self.assertTrue(any(USED.match(l) for l in said), said)

    def test_usage_names_full(self):
        code, said = summarize("/?")
        self.assertEqual(0, code)
        self.assertTrue(any(l.startswith("  /full ") for l in said), said)
        self.assertIn("[/full]", said[0])


if __name__ == "__main__":
    base.WINE_RUN, base.ZKRSUM, base.REPORTS = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
