#!/usr/bin/env python3
"""Writes the keyword table into the Chinese README, between its two marker
lines, from the table the rewrite itself uses (printed by the built
ux-keyword-table program). With --check it writes nothing and fails when the
README's table differs, showing the difference.

Usage: keyword_table.py [--check] [--printer PATH] [--readme PATH]
"""
import argparse
import difflib
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BEGIN = "<!-- keyword-table:begin (tools/keyword_table.py writes this table) -->"
END = "<!-- keyword-table:end -->"


def printed_table(printer):
    if not os.path.exists(printer):
        subprocess.run(["cmake", "--build", os.path.dirname(printer), "--target",
                        "ux-keyword-table"], check=True)
    return subprocess.run([printer], check=True, stdout=subprocess.PIPE).stdout.decode("utf-8")


def split_readme(text, path):
    """The README as the part before the table, the table, and the rest."""
    if text.count(BEGIN) != 1 or text.count(END) != 1 or text.index(BEGIN) > text.index(END):
        raise SystemExit("%s: needs one line %r and, after it, one line %r" % (path, BEGIN, END))
    head, rest = text.split(BEGIN + "\n", 1)
    table, tail = rest.split(END, 1)
    return head, table, tail


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--printer", default=os.path.join(ROOT, "build", "ux-keyword-table"))
    ap.add_argument("--readme", default=os.path.join(ROOT, "README.zh-CN.md"))
    args = ap.parse_args()

    want = printed_table(args.printer)
    with open(args.readme, encoding="utf-8") as f:
        text = f.read()
    head, have, tail = split_readme(text, args.readme)
    if have == want:
        return 0
    if args.check:
        sys.stdout.writelines(difflib.unified_diff(
            have.splitlines(True), want.splitlines(True),
            "README's keyword table", "the rewrite's keyword table"))
        print("The README's keyword table differs from the rewrite's; "
              "run python3 tools/keyword_table.py to write it.")
        return 1
    with open(args.readme, "w", encoding="utf-8") as f:
        f.write(head + BEGIN + "\n" + want + END + tail)
    print("%s: keyword table written" % args.readme)
    return 0


if __name__ == "__main__":
    sys.exit(main())
