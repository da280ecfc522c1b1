#!/usr/bin/env python3
"""Nothing the IDE started runs on after the IDE is gone.

The real program runs on a private X display; a line typed into its command
box starts, in the hidden shell, a program that loops and has a child. Then
the IDE is ended from outside (SIGTERM, as a logout does; SIGKILL; its X
server lost), and no process of the shell's tree may be left. Every wait
polls with a generous deadline; the time the tree took to go is printed.

Usage: ide_end_test.py <program folder>
"""
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import Display, command_name, descendants, have_tools, wait_until  # noqa: E402

APP_DIR = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "build/app"

MAIN_TITLE = "^Ux Java 中文编程$"
MAIN_SIZE = (1391, 780)
# Window-relative places: the home page's first example (it brings up the
# editor page, with the console), the output box (a press shows the
# command box) and the command box.
HOME_FIRST_EXAMPLE = (50 + 64 + 60, 31 + 312 + 8)
LEFT_EDITOR = (51 + 300, 67 + 250)
OUTPUT_BOX = (51 + 300, 31 + 589 + 8 + 40)
COMMAND_BOX = (51 + 613 + 300, 31 + 589 + 45 + 32)
# A program that loops, with a child of its own.
LOOP = "sh -c 'sleep 600 & while :; do :; done'"


def alive(pid):
    """Present and not a zombie."""
    try:
        with open("/proc/%d/stat" % pid, "rb") as f:
            stat = f.read()
    except OSError:
        return False
    return stat[stat.rindex(b")") + 2:].split()[0] not in (b"Z", b"X")


class IdeEnd(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not have_tools():
            raise unittest.SkipTest("needs Xvfb, xdotool, xclip, ImageMagick and GTK's Python")

    def start(self):
        self.display = Display()
        self.workdir = tempfile.mkdtemp(prefix="ux-ide-end-")
        env = dict(self.display.env,
                   UX_SITE_ADDRESS="http://127.0.0.1:9",
                   UX_DOWNLOAD_ADDRESS="http://127.0.0.1:9",
                   UX_SHELL_FOLDER=self.workdir,
                   UX_OPENER="/bin/true")
        self.log = open(os.path.join(self.workdir, "program.log"), "ab")
        self.ide = subprocess.Popen([os.path.join(APP_DIR, "ux-java")], env=env, cwd=self.workdir,
                                    stdout=self.log, stderr=self.log)
        self.main = wait_until("the main window",
                               lambda: self.display.windows(MAIN_TITLE), timeout=120)[0]
        wait_until("the main window at its size",
                   lambda: self.display.geometry(self.main)[2:] == MAIN_SIZE, timeout=30)

    def finish(self):
        if self.ide.poll() is None:
            self.ide.kill()
            self.ide.wait()
        self.log.close()
        self.display.close()

    def at(self, place):
        x, y, _, _ = self.display.geometry(self.main)
        return x + place[0], y + place[1]

    def shell_tree(self):
        """ux-shell below the IDE and everything below it."""
        for pid in descendants(self.ide.pid):
            if command_name(pid) == "ux-shell":
                return [pid] + descendants(pid)
        return []

    def loop_tree(self):
        tree = self.shell_tree()
        return tree if {"sleep", "sh"} <= {command_name(p) for p in tree} else None

    def run_loop(self):
        """Types the looping program into the command box and sends it;
        returns the shell's tree once the loop and its child run."""
        d = self.display

        def example_open():
            # The home page may still be loading when the window shows: a
            # click before it is lost. Once the example is open, the place
            # lies in the left editor.
            d.click(*self.at(HOME_FIRST_EXAMPLE))
            time.sleep(1)
            d.click(*self.at(LEFT_EDITOR))
            return "HelloWorld" in (d.copy_all() or "")
        wait_until("the first example in the left editor", example_open, timeout=120, interval=0.5)

        def sent():
            # Each press on the output box shows or hides the command box,
            # and the output box takes a paste too: a line that started
            # nothing went there, and the next press shows the command box.
            time.sleep(1)                       # not a double click on the box
            d.click(*self.at(OUTPUT_BOX))
            d.click(*self.at(COMMAND_BOX))
            d.key("ctrl+a")
            d.paste(LOOP)
            if d.copy_all() != LOOP:
                return None
            d.key("Return")
            try:
                return wait_until("the loop and its child", self.loop_tree, timeout=15)
            except AssertionError:
                return None
        try:
            return wait_until("the loop sent through the command box", sent, timeout=180)
        except AssertionError as e:
            raise AssertionError("%s; the shell's tree: %s" % (
                e, [command_name(p) for p in self.shell_tree()]))

    def test_nothing_is_left(self):
        endings = {
            "SIGTERM": lambda: self.ide.send_signal(signal.SIGTERM),
            "SIGKILL": lambda: self.ide.send_signal(signal.SIGKILL),
            "X server lost": lambda: self.display.server.kill(),
        }
        for name, end in endings.items():
            with self.subTest(name):
                self.start()
                try:
                    tree = self.run_loop()
                    began = time.monotonic()
                    end()
                    wait_until("the shell's tree to go",
                               lambda: not any(alive(p) for p in tree), timeout=60)
                    print("%s: the tree of %d processes went in %.2f s"
                          % (name, len(tree), time.monotonic() - began), file=sys.stderr)
                    # The IDE itself ends too; on SIGTERM as a close ends it.
                    self.ide.wait(timeout=60)
                    if name == "SIGTERM":
                        self.assertEqual(self.ide.returncode, 0)
                finally:
                    self.finish()


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
