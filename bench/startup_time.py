#!/usr/bin/env python3
"""Start-up overhead of the real program: from the process's start to its
main window being shown, less the splash's fixed 4000 ms. Measured on a
private X display, once with a local product site that answers the two
notice pages, once with the site refused (nothing listens on port 9).

Prints figures, not a verdict: the machines are shared, so read the two
cases against each other and against the goals printed beside them.

Usage: startup_time.py [program folder] [runs]
"""
import ctypes
import http.server
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from desktop import Display, have_tools  # noqa: E402

APP_DIR = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "app")
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 5

MAIN_TITLE = "^Ux Java 中文编程$"
SPLASH_MS = 4000
POLL_S = 0.01
REFUSED = "http://127.0.0.1:9"

# Small pages of the shape the notices are cut from; the update notice names
# the running version, so no update panel opens.
PAGES = {
    "/d/2": '<html><p><a title="[欢迎使用 Ux Java 中文编程">首页</a></p></html>',
    "/d/7": '<html><a title="[当前版本 V1.1.0]">更新</a>'
            '<a href="|http://127.0.0.1:9/ux.zip">下载</a></html>',
}


class SiteHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):  # noqa: N802 (the base class's name)
        page = PAGES.get(self.path)
        body = (page or "not here").encode("utf-8")
        self.send_response(200 if page else 404)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        self.server.requests.append(self.path)

    def log_message(self, *args):
        pass


class Site:
    def __init__(self):
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), SiteHandler)
        self.server.requests = []
        self.address = "http://127.0.0.1:%d" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def children_of(pid):
    """Direct children (the hidden shell is one), read before the program
    is ended: the shell lives in a session of its own."""
    found = []
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/children" % (pid, task)) as f:
                found += [int(p) for p in f.read().split()]
    except OSError:
        pass
    return found


def end(process):
    kids = children_of(process.pid)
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


def hold_display(display):
    """An X connection kept open for the whole script: Xvfb resets itself
    whenever its last client leaves, and every xdotool poll before the
    program connects would then wait about 0.1 s for that reset."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    handle = xlib.XOpenDisplay(display.name.encode())
    if not handle:
        raise RuntimeError("cannot connect to " + display.name)
    return xlib, handle


def one_run(display, folder, workdir, site_address):
    """Seconds from the start to the first window of the program (the
    splash) and to the main window."""
    env = dict(display.env, UX_SITE_ADDRESS=site_address, UX_DOWNLOAD_ADDRESS=REFUSED,
               UX_SHELL_FOLDER=workdir, UX_OPENER="/bin/true")
    with open(os.path.join(workdir, "program.log"), "ab") as log:
        t0 = time.monotonic()
        process = subprocess.Popen([os.path.join(folder, "ux-java")], env=env, cwd=workdir,
                                   stdout=log, stderr=log)
        splash = None
        try:
            deadline = t0 + 60
            while True:
                if splash is None and display.xdotool("search", "--onlyvisible", "--pid",
                                                      process.pid):
                    splash = time.monotonic() - t0
                if display.windows(MAIN_TITLE):
                    shown = time.monotonic() - t0
                    return (splash if splash is not None else shown), shown
                if process.poll() is not None:
                    raise RuntimeError("the program ended before its main window showed")
                if time.monotonic() > deadline:
                    raise RuntimeError("no main window within 60 s")
                time.sleep(POLL_S)
        finally:
            end(process)


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    if not have_tools():
        print("needs Xvfb and xdotool")
        return 2
    if not os.path.exists(os.path.join(APP_DIR, "ux-java")):
        print("no program at " + APP_DIR + ": build first")
        return 2
    workdir = tempfile.mkdtemp(prefix="ux-startup-")
    display = Display()
    xlib, connection = hold_display(display)
    site = Site()
    try:
        folder = os.path.join(workdir, "app")
        shutil.copytree(APP_DIR, folder, symlinks=True)
        # What xdotool alone costs per poll, so the figures can be read with it.
        t = time.monotonic()
        for _ in range(10):
            display.windows(MAIN_TITLE)
        poll_ms = (time.monotonic() - t) / 10 * 1000

        cases = [("site up", site.address, 0.5), ("site refused", REFUSED, 1.0)]
        results, to_splash = {}, {}
        # Interleaved, so a burst of load on the machine hits both cases.
        for i in range(RUNS):
            for name, address, _ in cases:
                splash, shown = one_run(display, folder, workdir, address)
                results.setdefault(name, []).append(shown - SPLASH_MS / 1000)
                to_splash.setdefault(name, []).append(splash)
                print("  run %d  %-13s splash after %6.3f s, main window %6.3f s beyond the splash"
                      % (i + 1, name, splash, results[name][-1]), flush=True)
        served = len(site.server.requests)

        print()
        print("Start-up beyond the %d ms splash, %d runs each (process start to main window "
              "shown; one xdotool poll costs %.0f ms, polled every %.0f ms)"
              % (SPLASH_MS, RUNS, poll_ms, POLL_S * 1000))
        print("  %-13s %8s %8s %8s   %s" % ("", "min", "median", "max", "goal"))
        for name, _, goal in cases:
            v = results[name]
            print("  %-13s %7.3fs %7.3fs %7.3fs   < %.1f s%s"
                  % (name, min(v), statistics.median(v), max(v), goal,
                     "" if statistics.median(v) < goal else "   (median over the goal)"))
        print("  of which process start to the splash shown (medians): "
              + ", ".join("%s %.3f s" % (name, statistics.median(to_splash[name]))
                          for name, _, _ in cases))
        up, refused = statistics.median(results["site up"]), statistics.median(results["site refused"])
        if up > 0:
            print("  refused / up (medians)  %.2fx" % (refused / up))
        print("  notice pages served by the local site: %d (2 per run expected: %d)"
              % (served, 2 * RUNS))
        print("  load average: " + load_average())
        return 0
    finally:
        site.close()
        xlib.XCloseDisplay(ctypes.c_void_p(connection))
        display.close()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
