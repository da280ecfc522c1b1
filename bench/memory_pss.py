#!/usr/bin/env python3
"""Memory of the real program: the proportional set size (PSS) of ux-java
and every process below it (the web and network processes, the shell),
summed, on a private X display with the site refused. Read twice per run:
idle, once the main window has been up for a while, and with the editors
shown (the first example loaded from the home page, translated and drawn).

With a second program folder (a reference build, e.g. of the commit before
a change) both are measured in turns in the same run and the ratios are
printed; the machines are shared, so only that comparison is fair.

Usage: memory_pss.py [program folder] [reference folder] [runs]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from desktop import Display, have_tools, wait_until  # noqa: E402

APP_DIR = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "app")
REFERENCE = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2] else None
RUNS = int(sys.argv[3]) if len(sys.argv) > 3 else 3

MAIN_TITLE = "^Ux Java 中文编程$"
REFUSED = "http://127.0.0.1:9"
HOME_FIRST_EXAMPLE = (50 + 64 + 60, 31 + 312 + 8)  # window-relative, as the e2e walk clicks it
SETTLE_S = 8  # pages loaded, the example translated and drawn, caches calmed


def parents():
    table = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                stat = f.read()
            # The name may hold blanks: the fields after it follow the last ')'.
            table[int(name)] = int(stat[stat.rindex(")") + 2:].split()[1])
        except (OSError, ValueError):
            continue
    return table


def tree(root):
    table = parents()
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo += [p for p, parent in table.items() if parent == pid]
    return found


def pss_kb(pid):
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def comm(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return "?"


def measure(root):
    """Total PSS in MB and the processes by name."""
    pids = tree(root)
    by_name = {}
    total = 0
    for pid in pids:
        kb = pss_kb(pid)
        total += kb
        name = comm(pid)
        count, kbs = by_name.get(name, (0, 0))
        by_name[name] = (count + 1, kbs + kb)
    return total / 1024.0, by_name


def end(process):
    kids = tree(process.pid)[1:]
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    for pid in kids:
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass


def one_run(display, folder, workdir):
    env = dict(display.env, UX_SITE_ADDRESS=REFUSED, UX_DOWNLOAD_ADDRESS=REFUSED,
               UX_SHELL_FOLDER=workdir, UX_OPENER="/bin/true")
    with open(os.path.join(workdir, "program.log"), "ab") as log:
        process = subprocess.Popen([os.path.join(folder, "ux-java")], env=env, cwd=workdir,
                                   stdout=log, stderr=log)
        try:
            main = wait_until("the main window", lambda: display.windows(MAIN_TITLE), timeout=60)[0]
            time.sleep(SETTLE_S)
            idle, _ = measure(process.pid)
            x, y, _, _ = display.geometry(main)
            display.click(x + HOME_FIRST_EXAMPLE[0], y + HOME_FIRST_EXAMPLE[1])
            time.sleep(SETTLE_S)
            shown, by_name = measure(process.pid)
            return idle, shown, by_name
        finally:
            end(process)


def describe(by_name):
    return ", ".join("%s x%d %.0f MB" % (name, count, kb / 1024.0)
                     for name, (count, kb) in sorted(by_name.items(), key=lambda i: -i[1][1]))


def main():
    if not have_tools():
        print("needs Xvfb and xdotool")
        return 2
    programs = [("program", APP_DIR)] + ([("reference", REFERENCE)] if REFERENCE else [])
    for _, folder in programs:
        if not os.path.exists(os.path.join(folder, "ux-java")):
            print("no program at " + folder + ": build first")
            return 2
    workdir = tempfile.mkdtemp(prefix="ux-memory-")
    display = Display()
    try:
        copies = {}
        for name, folder in programs:
            copies[name] = os.path.join(workdir, name)
            shutil.copytree(folder, copies[name], symlinks=True)
        results = {}
        # In turns, so a change in the machine's load hits both.
        for i in range(RUNS):
            for name, _ in programs:
                idle, shown, by_name = one_run(display, copies[name], workdir)
                results.setdefault(name, []).append((idle, shown))
                print("  run %d  %-9s idle %6.0f MB, editors shown %6.0f MB  (%s)"
                      % (i + 1, name, idle, shown, describe(by_name)), flush=True)
        print()
        print("PSS of ux-java and all its descendants, median of %d runs" % RUNS)
        medians = {}
        for name, _ in programs:
            idle = statistics.median(r[0] for r in results[name])
            shown = statistics.median(r[1] for r in results[name])
            medians[name] = (idle, shown)
            print("  %-9s idle %6.0f MB   editors shown %6.0f MB" % (name, idle, shown))
        if REFERENCE:
            (pi, ps), (ri, rs) = medians["program"], medians["reference"]
            print("  program / reference: idle %.2fx, editors shown %.2fx   (goal: shown <= 0.67x)"
                  % (pi / ri, ps / rs))
        return 0
    finally:
        display.close()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
