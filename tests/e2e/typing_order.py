#!/usr/bin/env python3
"""Source typed fast through ibus and its pinyin engine into the left editor
arrives in the order it was typed.

Pinyin words (each committed with a space) are mixed with digits and ASCII
symbols, the way Chinese source is typed, at 20 ms a key, several rounds in
each of ibus's two modes (asynchronous, the default, and synchronous). What
the editor holds is copied out after each round and compared with what was
typed: each pinyin word must have become as many Chinese characters as it
has syllables, in its place between the digits and symbols around it.

Usage: typing_order.py <program folder>
Environment: TYPING_ROUNDS (10 a mode), TYPING_DELAY_MS (20).
"""
import os
import re
import shutil
import sys
import tempfile
import time
import types
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Display, InputMethod, have_tools, wait_until  # noqa: E402
from user_walk import HOME_FIRST_EXAMPLE, LEFT_EDITOR, Program  # noqa: E402

ROUNDS = int(os.environ.get("TYPING_ROUNDS", "10"))
DELAY_MS = int(os.environ.get("TYPING_DELAY_MS", "20"))

# What is typed: a pinyin word and its syllable count, or keys that pass the
# engine as they are. The engine turns ';' into its full-width form.
LINE = [("zhengshuxing", 3), "25", ("gongzuo", 2), "5", ("jintian", 2), "6", ("tianqi", 2),
        "=7+8*9-1;", ("shuzi", 2), "42", ("jieguo", 2), "-3", ("mingtian", 2), "0",
        ("xuesheng", 2), "19;"]
FULL_WIDTH = {";": "；"}


def typed_keys(line):
    return "".join(part[0] + " " if isinstance(part, tuple) else part for part in line)


def arrival_pattern(line):
    """What the editor must hold: each word as Chinese characters, each
    other key as the engine passes it."""
    pieces = []
    for part in line:
        if isinstance(part, tuple):
            pieces.append("[\u4e00-\u9fff]{%d}" % part[1])
        else:
            pieces.append(re.escape("".join(FULL_WIDTH.get(c, c) for c in part)))
    return re.compile("".join(pieces) + r"\Z")


class TypingOrder(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not have_tools():
            raise unittest.SkipTest("needs Xvfb, xdotool, xclip, ImageMagick, dbus-launch and ibus")
        cls.display = Display()
        cls.workdir = tempfile.mkdtemp(prefix="ux-typing-")

    @classmethod
    def tearDownClass(cls):
        cls.display.close()
        shutil.rmtree(cls.workdir, ignore_errors=True)

    def type_rounds(self, mode, extra_env):
        """Types the line ROUNDS times into the left editor of a fresh
        program; returns what each round left there."""
        d = self.display
        home = os.path.join(self.workdir, mode)
        input_method = InputMethod(d, os.path.join(home, "ibus-home"))
        program = Program(d, home, types.SimpleNamespace(
            program_env=dict(input_method.program_env, **extra_env)))
        arrived = []
        try:
            program.wait_for_main_window()
            # The first example puts the editors in front.
            program.click(HOME_FIRST_EXAMPLE)
            wait_until("the example in the left editor",
                       lambda: "HelloWorld" in (self.editor_text(program) or ""), timeout=60,
                       interval=0.5)
            # The engine takes keys only once it has loaded: one word first,
            # typed until the engine shows it holds it.
            self.clear_editor(program)
            input_method.use("libpinyin")
            input_method.type_pinyin(d, "lei", 120)
            d.key("space")
            for n in range(ROUNDS):
                self.clear_editor(program)
                input_method.use("libpinyin")
                started = time.monotonic()
                d.xdotool("type", "--delay", DELAY_MS, typed_keys(LINE))
                text = self.settled_text(program)
                print("%s round %d: %.1f s  %s" % (mode, n + 1, time.monotonic() - started, text),
                      file=sys.stderr, flush=True)
                arrived.append(text)
        finally:
            program.stop()
            input_method.close()
        return arrived

    def editor_text(self, program):
        program.click(LEFT_EDITOR)
        return self.display.copy_all()

    def clear_editor(self, program):
        # A copy with nothing selected takes the empty line and its break.
        def cleared():
            program.click(LEFT_EDITOR)
            self.display.key("ctrl+a", "BackSpace")
            return self.display.copy_all() == "\n"
        wait_until("an empty left editor", cleared, timeout=30, interval=0.5)

    def settled_text(self, program):
        """The editor's text once two reads a second apart agree."""
        last = [None]

        def settled():
            time.sleep(1.0)
            text = self.editor_text(program)
            same = text is not None and text == last[0]
            last[0] = text
            return same
        wait_until("the typed text to settle", settled, timeout=60, interval=0)
        return last[0]

    def check_mode(self, mode, extra_env):
        pattern = arrival_pattern(LINE)
        arrived = self.type_rounds(mode, extra_env)
        wrong = [(n + 1, text) for n, text in enumerate(arrived) if not pattern.match(text)]
        self.assertEqual(wrong, [], "rounds whose text is not what was typed (%s)" %
                         typed_keys(LINE))

    def test_asynchronous_mode(self):
        self.check_mode("async", {})

    def test_synchronous_mode(self):
        self.check_mode("sync", {"IBUS_ENABLE_SYNC_MODE": "1"})


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
