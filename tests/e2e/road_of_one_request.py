#!/usr/bin/env python3
"""The road of one request, as a user walks it, in the real program.

The program from the build's program folder runs on a private X display with
WebKit, Monaco, the shell and the JDK all real. The test only moves the
pointer, clicks, presses keys and uses the clipboard, and reads what the
program shows (editor and console texts, copied as a user would copy them)
and what it writes (the project file). A screenshot of each step goes to the
build folder's e2e-screenshots folder.

Usage: road_of_one_request.py <program folder> <screenshot folder>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Display, TimedOut, have_tools, wait_until  # noqa: E402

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
COMMAND_BOX = (51 + 613 + 300, 31 + 589 + 45 + 32)

# The new-project dialog (556 x 328), window-relative.
DIALOG_SIZE = (556, 328)
PROJECT_NAME_BOX = (276, 84)
CLASS_NAME_BOX = (276, 152)
CREATE_BUTTON = (448, 292)

TOAST_SIZE = (288, 50)
SPLASH_SIZE = (521, 300)

# Typed as real keys (xdotool sends the Chinese characters as key symbols),
# on one line, so that the editor's automatic indentation leaves it as it is.
SOURCE = ("创建输入对象包() 类 Doubler{主方法{输出换行(\"请输入一个整数：\")；"
          "创建输入对象() 整数型 n=输入对象 输出换行(\"两倍是：\" + (n*2))；}}")


def read_gbk(path):
    with open(path, "rb") as f:
        return f.read().decode("gbk", "replace")


class Program:
    """One run of the program, from a fresh copy of its folder."""

    def __init__(self, display, workdir):
        self.display = display
        self.folder = os.path.join(workdir, "app")
        if not os.path.exists(self.folder):
            shutil.copytree(APP_DIR, self.folder, symlinks=True)
        env = dict(display.env,
                   UX_SITE_ADDRESS="http://127.0.0.1:9",     # offline
                   UX_DOWNLOAD_ADDRESS="http://127.0.0.1:9",
                   UX_SHELL_FOLDER=workdir,
                   UX_OPENER="/bin/true")                   # no file manager or browser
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


class RoadOfOneRequest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not have_tools():
            raise unittest.SkipTest("needs Xvfb, xdotool, xclip and ImageMagick")
        cls.display = Display()
        cls.workdir = tempfile.mkdtemp(prefix="ux-e2e-")

    @classmethod
    def tearDownClass(cls):
        cls.display.close()
        shutil.rmtree(cls.workdir, ignore_errors=True)

    def shot(self, name):
        self.display.screenshot(os.path.join(SHOTS, name + ".png"))

    # --- reading what the program shows, as a user copies it ---------------

    def copy_from(self, program, place):
        d = self.display
        d.set_clipboard("<nothing copied>")
        program.click(place)
        time.sleep(0.6)  # the editor takes the focus once the click is handled
        d.key("ctrl+a")
        d.key("ctrl+c")
        time.sleep(0.3)
        return d.clipboard()

    def console_text(self, program):
        # A press on the output box flips the command box; two keep it as it was.
        text = self.copy_from(program, OUTPUT_BOX)
        program.click(OUTPUT_BOX)
        return text

    def wait_console(self, program, want, timeout=40):
        return wait_until("the console to show " + want,
                          lambda: want in self.console_text(program), timeout=timeout,
                          interval=1.0)

    def toast_shown(self):
        return self.display.window_of_size(*TOAST_SIZE)

    # --- the walk ------------------------------------------------------------

    def test_walk(self):
        d = self.display
        program = Program(d, self.workdir)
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
            d.click(dx + CLASS_NAME_BOX[0], dy + CLASS_NAME_BOX[1])
            d.type("Doubler")
            d.click(dx + PROJECT_NAME_BOX[0], dy + PROJECT_NAME_BOX[1])
            d.type("demo")
            self.shot("03-new-project")
            d.click(dx + CREATE_BUTTON[0], dy + CREATE_BUTTON[1])
            wait_until("the dialog to close", lambda: not d.window_of_size(*DIALOG_SIZE))
            project = os.path.join(program.folder, "engineering", "demo", "Doubler.ux")
            wait_until("the project file", lambda: os.path.exists(project))
            self.assertEqual(read_gbk(project), "类 Doubler{\r\n    主方法{\r\n\r\n    }\r\n}")

            # 3. Chinese code into the left editor; its Java in the right one.
            program.click(LEFT_EDITOR)
            time.sleep(0.6)  # the editor takes the focus once the click is handled
            d.key("ctrl+a")
            d.type(SOURCE)
            typed = self.copy_from(program, LEFT_EDITOR)
            self.assertEqual(typed, SOURCE)
            java = wait_until(
                "the Java text",
                lambda: (lambda t: t if "Scanner sc=new Scanner(System.in);" in t else None)(
                    self.copy_from(program, RIGHT_EDITOR)),
                timeout=20, interval=0.5)
            self.assertIn("public class Doubler{", java)
            self.assertIn("int n=sc.nextInt();", java)
            self.shot("04-translated")

            # 4. Run; the program asks, a line typed into the command box answers.
            program.click(TOOLBAR["运行"])
            self.wait_console(program, "请输入一个整数")
            program.click(OUTPUT_BOX)              # shows the command box
            program.click(COMMAND_BOX)             # clears its hint
            d.type("21")
            d.key("Return")
            self.wait_console(program, "两倍是：42")
            self.shot("05-run")

            # 5. Stop ends the shell; a second Stop says there is nothing to stop.
            program.click(TOOLBAR["结束"])
            time.sleep(2.5)
            self.assertIsNone(self.toast_shown())
            program.click(TOOLBAR["结束"])
            wait_until("the nothing-to-stop toast", self.toast_shown, timeout=5)
            self.shot("06-stop-toast")

            # 6. Ctrl+S writes the source; reopening shows the same source.
            program.click(LEFT_EDITOR)
            time.sleep(0.6)
            d.key("ctrl+s")
            wait_until("the saved source", lambda: "两倍是" in read_gbk(project))
            saved = read_gbk(project)
            self.assertEqual(saved, SOURCE)
            self.shot("07-saved")
            program.click((TAB[0] + 50, TAB[1] + 16))   # the home page's tab
            program.click(HOME_OPEN_PROJECT)
            chooser = wait_until("the file chooser", lambda: d.windows("."), timeout=10)
            del chooser
            time.sleep(1.0)
            d.key("ctrl+l")
            d.type(project)
            d.key("Return")
            reopened = wait_until(
                "the reopened source",
                lambda: (lambda t: t if "两倍是" in t else None)(
                    self.copy_from(program, LEFT_EDITOR)),
                timeout=20, interval=0.5)
            # Opening appends to a cleared editor: one empty line, then the text.
            self.assertEqual(reopened, "\n" + SOURCE)
            self.shot("08-reopened")
        finally:
            self.shot("zz-walk-last")
            program.stop()

    def test_example_from_the_home_page(self):
        # 7. A new start (Stop ended the shell for good): the first example,
        # loaded from the home page and run.
        d = self.display
        workdir = tempfile.mkdtemp(prefix="ux-e2e-example-", dir=self.workdir)
        program = Program(d, workdir)
        try:
            program.wait_for_main_window()
            program.click(HOME_FIRST_EXAMPLE)
            wait_until("the example's Java text",
                       lambda: "public class HelloWorld{" in self.copy_from(program, RIGHT_EDITOR),
                       timeout=20, interval=0.5)
            program.click(TOOLBAR["运行"])
            self.wait_console(program, "你好，世界！这是我的第一个Java程序。")
            text = self.console_text(program)
            self.assertIn("Ux Java 中文编程，欢迎你！", text)
            self.assertIn("1 + 2 = 3", text)
            self.shot("09-example-run")
            # The picture for the README: both editors and the console.
            program.click(LEFT_EDITOR)
            time.sleep(0.5)
            self.shot("readme-main-window")
        finally:
            program.stop()


if __name__ == "__main__":
    # E2E_ONLY=<test name> runs one test (e.g. for the README's picture).
    only = os.environ.get("E2E_ONLY")
    names = [sys.argv[0]] + (["RoadOfOneRequest." + only] if only else [])
    unittest.main(argv=names, verbosity=2)
