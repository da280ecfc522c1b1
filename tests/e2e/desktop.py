"""A private X display and the real input tools of a desktop session.

The end-to-end test drives the real program only through these: pointer
clicks and key presses (xdotool), the clipboard (xclip) and screenshots
(ImageMagick's import). Every wait polls with a deadline.
"""
import os
import shutil
import subprocess
import time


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

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", button)

    def double_click(self, x, y):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", "--repeat", 2, "--delay", 80, 1)

    def key(self, *keys):
        self.xdotool("key", "--delay", 60, *keys)

    def type(self, text):
        self._map_characters(text)
        self.xdotool("type", "--delay", 40, text)

    def _map_characters(self, text):
        """Puts every character of the text that the keyboard lacks on a
        spare key for good. Otherwise xdotool maps a key to it for a moment,
        and the program may read that key after it was mapped to the next
        character."""
        mapped = getattr(self, "_mapped", None)
        if mapped is None:
            mapped = self._mapped = set()
        wanted = sorted({ch for ch in text if not ch.isascii() and ch not in mapped})
        if not wanted:
            return
        table = self.run("xmodmap", "-pke").stdout.decode()
        # Unused keys, and the multimedia keys nobody presses here.
        free = []
        for line in table.splitlines():
            fields = line.split()
            if len(fields) < 3 or fields[0] != "keycode" or int(fields[1]) < 100:
                continue
            if len(fields) == 3 or fields[3].startswith("XF86"):
                free.append(int(fields[1]))
        if len(free) < len(wanted):
            raise RuntimeError("not enough spare keys for the text")
        args = ["xmodmap"]
        for keycode, ch in zip(free, wanted):
            args += ["-e", "keycode %d = U%04X" % (keycode, ord(ch))]
            mapped.add(ch)
        self.run(*args)
        time.sleep(0.5)  # the program rereads the keyboard map

    def set_clipboard(self, text):
        # xclip stays in the background to serve the selection.
        subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], env=self.env,
                         stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL).communicate(text.encode("utf-8"))
        wait_until("the clipboard to hold the text", lambda: self.clipboard() == text,
                   timeout=5)

    def clipboard(self):
        out = self.run("xclip", "-selection", "clipboard", "-o", timeout=5)
        return out.stdout.decode("utf-8", errors="replace") if out.returncode == 0 else ""

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.run("import", "-window", "root", path)


def have_tools():
    return all(shutil.which(t) for t in ("Xvfb", "xdotool", "xclip", "xmodmap", "import"))
