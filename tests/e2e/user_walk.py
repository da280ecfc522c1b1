#!/usr/bin/env python3
"""A new user's first project, walked in the real program.

The program from the build's program folder runs on a private X display with
WebKit, Monaco, the shell and the JDK all real. The test only moves the
pointer, clicks, presses keys and uses the clipboard, and reads what the
program shows (editor and console texts, copied as a user would copy them)
and what it writes (the project file). It runs as on a Chinese desktop: in the
zh_CN.UTF-8 locale, with the program's folder under a folder named in
Chinese, and with ibus and its pinyin engine as the input method. Texts go
in whole through the clipboard and are read back before they are confirmed;
only what the input method must see is typed, and what arrived is read back
and looked for on the screen. Every wait polls for the state it needs. A
screenshot of each step goes to the build folder's e2e-screenshots folder.

Usage: user_walk.py <program folder> <screenshot folder>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (Display, InputMethod, command_name, descendants, have_tools,  # noqa: E402
                     pixels_changed, wait_until)

APP_DIR = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "build/app"
SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else "build/e2e-screenshots"

MAIN_TITLE = "^Ux Java 中文编程$"
MAIN_SIZE = (1391, 780)

# Places in the main window (window-relative centres), from its form and the
# layout at its own size.
TOOLBAR = {"新建": (68, 15), "编译": (129, 15), "运行": (190, 15), "保存": (251, 15),
           "结束": (312, 15), "插件": (373, 15), "转换": (434, 15), "帮助": (495, 15)}
TAB = (50, 31)                       # the tab control
HOME_NEW_PROJECT = (50 + 63 + 40, 31 + 128 + 8)
HOME_OPEN_PROJECT = (50 + 63 + 50, 31 + 152 + 8)
HOME_FIRST_EXAMPLE = (50 + 64 + 60, 31 + 312 + 8)
LEFT_EDITOR = (51 + 300, 67 + 250)
RIGHT_EDITOR = (646 + 400, 67 + 250)
OUTPUT_BOX = (51 + 300, 31 + 589 + 8 + 40)
# A second place in the output box: two presses at one place in quick
# succession are a double click, which opens the output window.
OUTPUT_BOX_AGAIN = (OUTPUT_BOX[0] + 60, OUTPUT_BOX[1])
COMMAND_BOX = (51 + 613 + 300, 31 + 589 + 45 + 32)
# What the screen shows of them: the left editor's first lines, the command box.
LEFT_EDITOR_TOP = (51, 67, 590, 120)
COMMAND_BOX_AREA = (51 + 613, 31 + 589 + 25, 590, 60)

# The new-project dialog (556 x 328), window-relative.
DIALOG_SIZE = (556, 328)
PROJECT_NAME_BOX = (276, 84)
CLASS_NAME_BOX = (276, 152)
CREATE_BUTTON = (448, 292)

START = time.monotonic()

TOAST_SIZE = (288, 50)
SPLASH_SIZE = (521, 300)

# Pasted on one line, so that the editor's automatic indentation leaves it as
# it is, except for its first keyword, which is typed through the input
# method: "lei" and a space make 类.
SOURCE_HEAD = "创建输入对象包() "
KEYWORD, KEYWORD_PINYIN = "类", "lei"
SOURCE_TAIL = (" Doubler{主方法{输出换行(\"请输入一个整数：\")；"
               "创建输入对象() 整数型 n=输入对象 输出换行(\"两倍是：\" + (n*2))；"
               "输出换行(\"你叫什么名字？\")；全局变量 name=sc.next()；"
               "输出换行(\"你好😀，\" + name)；}}")
SOURCE = SOURCE_HEAD + KEYWORD + SOURCE_TAIL
# The name the program asks for, typed through the input method.
NAME_PINYIN = "zhongwen"
# A folder of a Chinese desktop, which holds the program's folder (with a
# blank, as a user may name one).
CHINESE_FOLDER = "我的 桌面"


def read_local(path):
    """A project file: the local code page, GBK held as GB18030."""
    with open(path, "rb") as f:
        return f.read().decode("gb18030", "replace")


class Program:
    """One run of the program, from a fresh copy of its folder."""

    def __init__(self, display, workdir, input_method):
        self.display = display
        self.folder = os.path.join(workdir, CHINESE_FOLDER, "app")
        if not os.path.exists(self.folder):
            shutil.copytree(APP_DIR, self.folder, symlinks=True)
        env = dict(display.env,
                   UX_SITE_ADDRESS="http://127.0.0.1:9",     # offline
                   UX_DOWNLOAD_ADDRESS="http://127.0.0.1:9",
                   UX_SHELL_FOLDER=workdir,
                   UX_OPENER="/bin/true",                   # no file manager or browser
                   LANG="zh_CN.UTF-8",
                   **input_method.program_env)
        for name in ("LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE"):
            env.pop(name, None)
        self.log = open(os.path.join(workdir, "program.log"), "ab")
        self.process = subprocess.Popen([os.path.join(self.folder, "ux-java")], env=env,
                                        stdout=self.log, stderr=self.log, cwd=workdir)
        self.main = None

    def wait_for_main_window(self, timeout=60):
        windows = wait_until("the main window",
                             lambda: self.display.windows(MAIN_TITLE), timeout=timeout)
        self.main = windows[0]
        wait_until("the main window at its size",
                   lambda: self.display.geometry(self.main)[2:] == MAIN_SIZE, timeout=10)
        return self.main

    def at(self, place):
        x, y, _, _ = self.display.geometry(self.main)
        return x + place[0], y + place[1]

    def click(self, place):
        self.display.click(*self.at(place))

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
        self.log.close()


class UserWalk(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not have_tools():
            raise unittest.SkipTest("needs Xvfb, xdotool, xclip, ImageMagick, dbus-launch and ibus")
        # Without the locale the program would quietly run in the C one.
        locales = subprocess.run(["locale", "-a"], stdout=subprocess.PIPE).stdout.decode().lower()
        if not {"zh_cn.utf8", "zh_cn.utf-8"} & set(locales.split()):
            raise AssertionError("the zh_CN.UTF-8 locale is missing (tools/setup.sh makes it)")
        cls.display = Display()
        cls.workdir = tempfile.mkdtemp(prefix="ux-e2e-")
        cls.input_method = InputMethod(cls.display, os.path.join(cls.workdir, "ibus-home"))

    @classmethod
    def tearDownClass(cls):
        cls.input_method.close()
        cls.display.close()
        shutil.rmtree(cls.workdir, ignore_errors=True)

    def shot(self, name):
        self.display.screenshot(os.path.join(SHOTS, name + ".png"))
        print("%7.1f s  %s" % (time.monotonic() - START, name), file=sys.stderr, flush=True)

    # --- putting texts in and reading them back, as a user would -----------

    def copy_from(self, click):
        """Clicks a place and copies everything there; None when nothing
        arrived (the place had no text, or the focus was not there yet)."""
        click()
        return self.display.copy_all()

    def text_at(self, what, click, want, timeout=30):
        """Polls a place until its copied text passes want(text); returns
        the last text seen in the failure."""
        seen = []

        def check():
            text = self.copy_from(click)
            seen.append(text)
            return text if text is not None and want(text) else None
        try:
            return wait_until(what, check, timeout=timeout, interval=0.3)
        except AssertionError as e:
            raise AssertionError("%s; last seen: %r" % (e, seen[-1] if seen else None))

    def paste_into(self, what, click, text, timeout=30):
        """Replaces the text at a place with the whole text, and checks that
        it arrived as it is before anything confirms it."""
        d = self.display

        def attempt():
            click()
            d.key("ctrl+a")
            d.paste(text)
            return d.copy_all() == text
        try:
            wait_until(what, attempt, timeout=timeout, interval=0.3)
        except AssertionError as e:
            raise AssertionError("%s; last seen: %r" % (e, d.copy_all()))

    def console_text(self, program):
        # A press on the output box flips the command box; two keep it as it
        # was, and the second drops the selection the copy made.
        text = self.copy_from(lambda: program.click(OUTPUT_BOX))
        program.click(OUTPUT_BOX_AGAIN)
        return text or ""

    def wait_console(self, program, want, timeout=40):
        return wait_until("the console to show " + want,
                          lambda: want in self.console_text(program), timeout=timeout,
                          interval=1.0)

    def answer(self, program, line):
        """Puts a line into the command box, which must be shown, and sends
        it with Enter."""
        # Each press on the output box shows or hides the command box, and
        # the output box takes a paste too: the walk keeps count of the
        # presses, as a line pasted into the console would never be answered.
        self.paste_into("the answer in the command box", lambda: program.click(COMMAND_BOX), line)
        self.display.key("Return")

    def type_pinyin(self, what, program, click, area, pinyin, want):
        """Types pinyin and, once the engine holds all of it, a space (the
        first candidate) at a place through the pinyin engine; checks that
        the place's text passes want(text) and that its picture changed.
        Returns the text."""
        d = self.display
        x, y = program.at(area[:2])
        click()
        self.input_method.use("libpinyin")
        before = d.pixels(x, y, area[2], area[3])
        self.input_method.type_pinyin(d, pinyin, 120)
        d.key("space")
        # A character typed changes a hundred pixels or more; a blink of the
        # cursor some dozens.
        wait_until(what + " on the screen",
                   lambda: pixels_changed(before, d.pixels(x, y, area[2], area[3])) > 100,
                   timeout=20, interval=0.3)
        return self.text_at(what, click, want)

    def toast_shown(self):
        return self.display.window_of_size(*TOAST_SIZE)

    def shell_processes(self, program):
        return [pid for pid in descendants(program.process.pid)
                if command_name(pid) in ("ux-shell", "java", "javac")]

    # --- the walk ------------------------------------------------------------

    def test_walk(self):
        d = self.display
        program = Program(d, self.workdir, self.input_method)
        try:
            # 1. The splash, then the main window laid out; offline, so the
            # network toast shows.
            wait_until("the splash", lambda: d.window_of_size(*SPLASH_SIZE), timeout=30)
            self.shot("01-splash")
            program.wait_for_main_window()
            self.assertIsNone(d.window_of_size(*SPLASH_SIZE))
            self.shot("02-main-window")

            # 2. A new project through the dialog, into a fresh folder.
            program.click(HOME_NEW_PROJECT)
            dialog = wait_until("the new-project dialog",
                                lambda: d.window_of_size(*DIALOG_SIZE))
            dx, dy, _, _ = d.geometry(dialog)
            self.paste_into("the class name", lambda: d.click(dx + CLASS_NAME_BOX[0],
                                                              dy + CLASS_NAME_BOX[1]), "Doubler")
            self.paste_into("the project name", lambda: d.click(dx + PROJECT_NAME_BOX[0],
                                                                dy + PROJECT_NAME_BOX[1]), "demo")
            self.shot("03-new-project")
            d.click(dx + CREATE_BUTTON[0], dy + CREATE_BUTTON[1])
            wait_until("the dialog to close", lambda: not d.window_of_size(*DIALOG_SIZE))
            project = os.path.join(program.folder, "engineering", "demo", "Doubler.ux")
            wait_until("the project file", lambda: os.path.exists(project))
            self.assertEqual(read_local(project), "类 Doubler{\r\n    主方法{\r\n\r\n    }\r\n}")

            # 3. Chinese code into the left editor, its first keyword typed
            # through the pinyin engine; its Java in the right one.
            self.paste_into("the source in the left editor",
                            lambda: program.click(LEFT_EDITOR), SOURCE_HEAD + SOURCE_TAIL)

            def before_the_keyword():
                program.click(LEFT_EDITOR)
                d.key("ctrl+Home", *["Right"] * len(SOURCE_HEAD))
            self.type_pinyin("the typed keyword in the left editor", program, before_the_keyword,
                             LEFT_EDITOR_TOP, KEYWORD_PINYIN, lambda t: t == SOURCE)
            java = self.text_at("the Java text", lambda: program.click(RIGHT_EDITOR),
                                lambda t: "Scanner sc=new Scanner(System.in);" in t)
            self.assertIn("public class Doubler{", java)
            self.assertIn("int n=sc.nextInt();", java)
            self.shot("04-translated")

            # 4. Run; the program asks, a line put into the command box answers.
            program.click(TOOLBAR["运行"])
            self.wait_console(program, "请输入一个整数")
            program.click(OUTPUT_BOX)              # shows the command box
            self.answer(program, "21")
            self.wait_console(program, "两倍是：42")
            # The name it asks for next, typed in Chinese through the pinyin
            # engine.
            self.wait_console(program, "你叫什么名字？")
            name = self.type_pinyin("the typed name in the command box", program,
                                    lambda: program.click(COMMAND_BOX), COMMAND_BOX_AREA,
                                    NAME_PINYIN, lambda t: t and all("一" <= c <= "鿿" for c in t))
            self.display.key("Return")
            self.wait_console(program, "你好😀，" + name)
            self.shot("05-run")

            # 5. Stop ends the shell without a toast; a second Stop says there
            # is nothing to stop.
            self.assertTrue(self.shell_processes(program))
            program.click(TOOLBAR["结束"])
            wait_until("the shell to end", lambda: not self.shell_processes(program), timeout=10)
            self.assertIsNone(self.toast_shown())
            program.click(TOOLBAR["结束"])
            wait_until("the nothing-to-stop toast", self.toast_shown, timeout=5)
            self.shot("06-stop-toast")

            # Run works again after Stop: a new shell, and the program's
            # question in a console that no longer holds the first run.
            program.click(TOOLBAR["运行"])
            wait_until("the second run's question",
                       lambda: (lambda t: "请输入一个整数" in t and "两倍是：42" not in t)(
                           self.console_text(program)), timeout=40, interval=1.0)
            self.answer(program, "5")              # the command box is still shown
            self.wait_console(program, "两倍是：10")
            self.shot("06b-run-after-stop")

            # 6. Ctrl+S writes the source; reopening shows the same source.
            def save():
                program.click(LEFT_EDITOR)
                d.key("ctrl+s")
                return wait_until("the saved source", lambda: "两倍是" in read_local(project),
                                  timeout=3)
            wait_until("a save", lambda: self._passes(save), timeout=30)
            self.assertEqual(read_local(project), SOURCE)
            self.shot("07-saved")
            program.click((TAB[0] + 50, TAB[1] + 16))   # the home page's tab
            before = set(d.all_windows())
            program.click(HOME_OPEN_PROJECT)
            chooser = wait_until("the file chooser",
                                 lambda: [w for w in d.all_windows() if w not in before],
                                 timeout=10)[0]

            def location():
                # Ctrl+L opens the chooser's location entry and selects what
                # it holds; the paste replaces it.
                d.xdotool("windowfocus", "--sync", chooser)
                d.key("ctrl+l")
            self.paste_into("the project's path in the file chooser", location, project)
            d.key("Return")
            reopened = self.text_at("the reopened source", lambda: program.click(LEFT_EDITOR),
                                    lambda t: t.lstrip("\n") == SOURCE)
            # Opening appends to a cleared editor: one empty line, then the text.
            self.assertEqual(reopened, "\n" + SOURCE)
            self.shot("08-reopened")
        finally:
            self.shot("zz-walk-last")
            program.stop()

    @staticmethod
    def _passes(step):
        try:
            return step()
        except AssertionError:
            return False

    def test_example_from_the_home_page(self):
        # 7. A new start: the first example, loaded from the home page and run.
        d = self.display
        workdir = tempfile.mkdtemp(prefix="ux-e2e-example-", dir=self.workdir)
        program = Program(d, workdir, self.input_method)
        try:
            program.wait_for_main_window()
            program.click(HOME_FIRST_EXAMPLE)
            self.text_at("the example's Java text", lambda: program.click(RIGHT_EDITOR),
                         lambda t: "public class HelloWorld{" in t)
            program.click(TOOLBAR["运行"])
            self.wait_console(program, "你好，世界！这是我的第一个Java程序。")
            text = self.console_text(program)
            self.assertIn("Ux Java 中文编程，欢迎你！", text)
            self.assertIn("1 + 2 = 3", text)
            self.shot("09-example-run")
            # The picture for the README: both editors and the console as a
            # user sees them, without the selections the copies left; a click
            # in each editor drops its selection, and the cursor goes to the
            # first line, which is empty, so that no word is highlighted.
            for editor in (RIGHT_EDITOR, LEFT_EDITOR):
                program.click(editor)
                d.key("ctrl+Home")
            self.shot("readme-main-window")
        finally:
            self.shot("zz-example-last")
            program.stop()


if __name__ == "__main__":
    # E2E_ONLY=<test name> runs one test (e.g. for the README's picture).
    only = os.environ.get("E2E_ONLY")
    names = [sys.argv[0]] + (["UserWalk." + only] if only else [])
    unittest.main(argv=names, verbosity=2)
