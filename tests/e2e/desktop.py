"""A private X display and the real input tools of a desktop session.

The end-to-end test drives the real program only through these: pointer
clicks and key presses (xdotool), the clipboard (xclip) and screenshots
(ImageMagick's import), and an input method (ibus). Texts go in whole
through the clipboard; only what an input method must see is typed. Every
wait polls with a deadline.
"""
import os
import shutil
import subprocess
import threading
import time

SYSTEM_PYTHON = "/usr/bin/python3"
# GTK's double-click time is 400 ms; a little more, to be clear of it.
DOUBLE_CLICK_TIME = 0.6
CLIPBOARD_OWNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "clipboard_owner.py")


class TimedOut(AssertionError):
    pass


def wait_until(what, check, timeout=20.0, interval=0.1):
    """Polls check() until it returns something true; returns that."""
    deadline = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            raise TimedOut("timed out waiting for " + what)
        time.sleep(interval)


class Display:
    """An Xvfb server of our own, so nothing else on the machine can take
    the pointer or the keyboard focus while the test types."""

    def __init__(self, width=1600, height=1000):
        read_fd, write_fd = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
             "%dx%dx24" % (width, height), "-nolisten", "tcp"],
            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as f:
            while not number.endswith(b"\n"):
                chunk = f.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.width, self.height = width, height

    def close(self):
        if self.owns_clipboard():
            self._clipboard_owner.kill()
        self.server.terminate()
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()

    # --- tools -------------------------------------------------------------

    def run(self, *args, input_bytes=None, timeout=30):
        return subprocess.run(list(args), env=self.env, input=input_bytes,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout, check=False)

    def xdotool(self, *args):
        return self.run("xdotool", *[str(a) for a in args]).stdout.decode().strip()

    def windows(self, name_regex):
        """Visible windows whose title matches."""
        out = self.xdotool("search", "--onlyvisible", "--name", name_regex)
        return [w for w in out.split() if w]

    def all_windows(self):
        out = self.xdotool("search", "--onlyvisible", "--name", ".*")
        return [w for w in out.split() if w]

    def geometry(self, window):
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def window_of_size(self, width, height):
        for w in self.all_windows():
            try:
                if self.geometry(w)[2:] == (width, height):
                    return w
            except (KeyError, ValueError):
                continue
        return None

    def move(self, x, y):
        # xdotool's --sync waits for a motion event, and a move to where the
        # pointer already is makes none: it would wait until its time-out.
        where = dict(kv.split(":") for kv in self.xdotool("getmouselocation").split()
                     if kv.count(":") == 1)
        if (int(where.get("x", -1)), int(where.get("y", -1))) != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def click(self, x, y, button=1):
        # Two presses at one place within the double-click time are a double
        # click; a walk that clicks one place twice means two single clicks.
        last = getattr(self, "_last_click", None)
        if last and last[0] == (x, y, button):
            time.sleep(max(0.0, last[1] + DOUBLE_CLICK_TIME - time.monotonic()))
        self.move(x, y)
        self.xdotool("click", button)
        self._last_click = ((x, y, button), time.monotonic())

    def double_click(self, x, y):
        self.move(x, y)
        self.xdotool("click", "--repeat", 2, "--delay", 80, 1)

    def key(self, *keys):
        self.xdotool("key", "--delay", 60, *keys)

    def paste(self, text):
        """Puts the whole text in at the keyboard focus at once, through the
        clipboard: typed keys can be reordered or completed on the way."""
        self.set_clipboard(text)
        self.key("ctrl+v")

    def copy_all(self, timeout=2.0):
        """Selects everything at the keyboard focus and copies it; the copied
        text, or None when no copy reached the clipboard."""
        # A copy shows as our clipboard owner losing the clipboard. A new
        # owner is only put in place when ours is gone: the one that is still
        # there may be serving a paste that is under way.
        if not self.owns_clipboard():
            self.set_clipboard("<before the copy>")
        owner = self._clipboard_owner
        self.key("ctrl+a", "ctrl+c")
        try:
            wait_until("a copy", lambda: owner.poll() is not None, timeout=timeout,
                       interval=0.05)
        except TimedOut:
            return None
        return self.clipboard()

    def owns_clipboard(self):
        owner = getattr(self, "_clipboard_owner", None)
        return owner is not None and owner.poll() is None

    def set_clipboard(self, text):
        owner = subprocess.Popen([SYSTEM_PYTHON, CLIPBOARD_OWNER], env=self.env,
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL)
        owner.stdin.write(text.encode("utf-8"))
        owner.stdin.close()
        ready = owner.stdout.readline().strip() == b"ready"
        owner.stdout.close()
        if not ready:
            raise RuntimeError("the clipboard owner did not start")
        previous = getattr(self, "_clipboard_owner", None)
        self._clipboard_owner = owner
        if previous is not None:
            previous.wait(timeout=5)  # it has lost the clipboard to the new one
        wait_until("the clipboard to hold the text", lambda: self.clipboard() == text,
                   timeout=5)

    def clipboard(self):
        out = self.run("xclip", "-selection", "clipboard", "-o", timeout=5)
        return out.stdout.decode("utf-8", errors="replace") if out.returncode == 0 else ""

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.run("import", "-window", "root", path)

    def pixels(self, x, y, width, height):
        """What the screen shows in a rectangle, as RGB bytes."""
        return self.run("import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, x, y),
                        "-depth", "8", "rgb:-").stdout


def pixels_changed(before, after):
    """How many pixels of two grabs of one rectangle differ visibly."""
    if len(before) != len(after):
        return max(len(before), len(after)) // 3
    return sum(1 for i in range(0, len(before) - 2, 3)
               if max(abs(before[i + c] - after[i + c]) for c in range(3)) > 16)


class InputMethod:
    """An ibus daemon of our own, on a session bus of its own, with a home
    of its own: what its pinyin engine learns while one test types does not
    change the candidates another test gets."""

    def __init__(self, display, home):
        os.makedirs(home, exist_ok=True)
        env = dict(display.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        out = subprocess.run(["dbus-launch", "--sh-syntax"], env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=30, check=True).stdout.decode()
        for line in out.splitlines():
            name, _, value = line.partition("=")
            if name.startswith("DBUS_SESSION_BUS_"):
                env[name] = value.rstrip(";").strip("'")
        self.bus_pid = int(env["DBUS_SESSION_BUS_PID"])
        self.env = env
        self.daemon = subprocess.Popen(["ibus-daemon", "--replace", "--panel=disable"], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        address = wait_until("the ibus daemon", self._address, timeout=30, interval=0.3)
        # What a program needs to type through this daemon.
        self.program_env = {"GTK_IM_MODULE": "ibus", "XMODIFIERS": "@im=ibus",
                            "IBUS_ADDRESS": address,
                            "DBUS_SESSION_BUS_ADDRESS": env["DBUS_SESSION_BUS_ADDRESS"]}
        # The pinyin engine shows the pinyin it holds ("zhong wen |") in its
        # auxiliary text, which passes the daemon's bus.
        self._pinyin = None
        self._monitor = subprocess.Popen(
            ["stdbuf", "-oL", "dbus-monitor", "--address", address,
             "type='signal',member='UpdateAuxiliaryText'"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self._follower = threading.Thread(target=self._follow_pinyin, daemon=True)
        self._follower.start()

    def _follow_pinyin(self):
        waiting = False
        for raw in self._monitor.stdout:
            line = raw.decode("utf-8", "replace").strip()
            if "member=UpdateAuxiliaryText" in line:
                waiting = True
            elif waiting and line.startswith('string "') and line != 'string "IBusText"':
                self._pinyin = line[len('string "'):-1].replace("|", "").replace(" ", "")
                waiting = False

    def type_pinyin(self, display, pinyin, delay_ms):
        """Types pinyin and waits until the engine holds all of it, so that a
        space pressed next takes the candidate of the whole pinyin."""
        self._pinyin = None
        display.xdotool("type", "--delay", delay_ms, pinyin)
        wait_until("the engine to hold the pinyin " + pinyin,
                   lambda: self._pinyin == pinyin, timeout=30, interval=0.05)

    def _ibus(self, *args):
        return subprocess.run(["ibus"] + list(args), env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=30)

    def _address(self):
        out = self._ibus("address")
        address = out.stdout.decode().strip()
        return address if out.returncode == 0 and address.startswith("unix:") and \
            self._ibus("list-engine").returncode == 0 else None

    def use(self, engine):
        """Switches the focused input to the engine; the focus must be where
        the keys go."""
        def switched():
            self._ibus("engine", engine)
            return self._ibus("engine").stdout.decode().strip() == engine
        wait_until("the %s engine" % engine, switched, timeout=30, interval=0.5)

    def close(self):
        self._monitor.terminate()
        self._monitor.wait(timeout=10)
        self._follower.join(timeout=10)
        self._monitor.stdout.close()
        self.daemon.terminate()
        try:
            self.daemon.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.daemon.kill()
        try:
            os.kill(self.bus_pid, 15)
        except OSError:
            pass


def descendants(pid):
    """The processes below pid, found through /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry, "rb") as f:
                stat = f.read()
        except OSError:
            continue
        # The command name is in parentheses and may hold blanks.
        fields = stat[stat.rindex(b")") + 2:].split()
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def command_name(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return ""


def have_tools():
    gtk_bindings = subprocess.run(
        [SYSTEM_PYTHON, "-c", "import gi; gi.require_version('Gtk', '3.0')"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    return gtk_bindings and all(shutil.which(t) for t in ("Xvfb", "xdotool", "xclip", "import",
                                                          "dbus-launch", "dbus-monitor", "ibus-daemon"))
