#!/usr/bin/env python3
"""Splits a file of reports one after another (summary_bench's reports
mode) into a folder of one report a file, r000000.txt on, as the small
share's files are named, and marks the folder made (.made): on the host,
a hundred thousand files take seconds, where a Windows program under Wine
takes minutes.

    split_reports.py FILE FOLDER
"""
import os
import shutil
import sys

HEADER = b'This report is made by software "'


def main():
    path, folder = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        data = f.read()
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    starts = []
    at = data.find(HEADER)
    while at >= 0:
        starts.append(at)
        at = data.find(HEADER, at + 1)
    for i, (begin, end) in enumerate(zip(starts, starts[1:] + [len(data)])):
        with open(os.path.join(folder, "r%06d.txt" % i), "wb") as f:
            f.write(data[begin:end])
    open(os.path.join(folder, ".made"), "wb").close()
    print("%d files made in %s" % (len(starts), folder))


if __name__ == "__main__":
    main()
