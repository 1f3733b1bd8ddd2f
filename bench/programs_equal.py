#!/usr/bin/env python3
"""Whether two programs tables hold the same rows (program and number of
machines), in whatever order each sorts them: ZKRSum's programs.csv and the
host script's.

    programs_equal.py ZKRSUM.csv SCRIPT.csv

Prints one line; exits 1 when they differ.
"""
import csv
import sys


def rows(path):
    with open(path, encoding="cp932", newline="") as f:
        table = list(csv.reader(f))
    return table[0], sorted(map(tuple, table[1:]))


def main():
    (head_a, a), (head_b, b) = rows(sys.argv[1]), rows(sys.argv[2])
    if head_a == head_b and a == b:
        print("programs.csv: the same %d programs and counts as the script's" % len(a))
        return 0
    only_a, only_b = sorted(set(a) - set(b)), sorted(set(b) - set(a))
    print("programs.csv DIFFERS from the script's: %d rows against %d; only ZKRSum's %s; only the script's %s"
          % (len(a), len(b), only_a[:3], only_b[:3]))
    return 1


if __name__ == "__main__":
    sys.exit(main())
