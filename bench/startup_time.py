#!/usr/bin/env python3
"""Start-up overhead of the real program: from the process's start to its
main window being shown, less the splash's fixed 4000 ms. Measured on a
private X display, once with a local product site that answers the two
notice pages, once with the site refused (nothing listens on port 9).
"Shown" is the moment the X server maps the window: a thread of the script
hears every map on the display as it happens, so the figure does not depend
on how fast the script can poll while the program starts.

With a second program folder (a reference build) both are measured in
turns and the ratios are printed: the machines are shared, so read the
figures against each other and against the goals printed beside them.

Usage: startup_time.py [program folder] [runs] [reference folder]
"""
import ctypes
import http.server
import os
import select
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
REFERENCE = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None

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


class MapWatch:
    """Every window the X server maps on the display, with the moment the
    map was heard (time.monotonic), read by a thread of its own from its
    own connection."""

    MAP_NOTIFY = 19
    SUBSTRUCTURE_NOTIFY_MASK = 1 << 19

    def __init__(self, display):
        self.xlib = ctypes.CDLL("libX11.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for name in ("XDefaultRootWindow", "XConnectionNumber", "XPending", "XFlush"):
            getattr(self.xlib, name).argtypes = [ctypes.c_void_p]
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.connection = self.xlib.XOpenDisplay(display.name.encode())
        if not self.connection:
            raise RuntimeError("cannot connect to " + display.name)
        root = self.xlib.XDefaultRootWindow(self.connection)
        self.xlib.XSelectInput(self.connection, root, self.SUBSTRUCTURE_NOTIFY_MASK)
        self.xlib.XFlush(self.connection)
        self.maps = []  # (monotonic seconds, window id)
        self.stopping = False
        self.thread = threading.Thread(target=self._listen, daemon=True)
        self.thread.start()

    def _listen(self):
        fd = self.xlib.XConnectionNumber(self.connection)
        event = (ctypes.c_long * 24)()  # an XEvent
        while not self.stopping:
            select.select([fd], [], [], 0.1)
            while self.xlib.XPending(self.connection):
                self.xlib.XNextEvent(self.connection, event)
                heard = time.monotonic()
                # XMapEvent: type, serial, send_event, display, event, window.
                if event[0] & 0xFFFFFFFF == self.MAP_NOTIFY:
                    self.maps.append((heard, event[5]))

    def first_map(self, window, since):
        for heard, mapped in list(self.maps):
            if mapped == window and heard >= since:
                return heard
        return None

    def first_map_since(self, since):
        return next((heard for heard, _ in list(self.maps) if heard >= since), None)

    def close(self):
        self.stopping = True
        self.thread.join()
        self.xlib.XCloseDisplay(ctypes.c_void_p(self.connection))


def one_run(display, watch, folder, workdir, site_address):
    """Seconds from the start to the first window of the program (the
    splash) and to the main window, as the X server mapped them."""
    env = dict(display.env, UX_SITE_ADDRESS=site_address, UX_DOWNLOAD_ADDRESS=REFUSED,
               UX_SHELL_FOLDER=workdir, UX_OPENER="/bin/true")
    with open(os.path.join(workdir, "program.log"), "ab") as log:
        t0 = time.monotonic()
        process = subprocess.Popen([os.path.join(folder, "ux-java")], env=env, cwd=workdir,
                                   stdout=log, stderr=log)
        try:
            deadline = t0 + 60
            while True:
                # Polling only finds which window is the main one; its time
                # is the map the watch heard.
                found = display.windows(MAIN_TITLE)
                if found:
                    shown = watch.first_map(int(found[0]), t0)
                    if shown is None:
                        raise RuntimeError("the main window's map was not heard")
                    splash = watch.first_map_since(t0)
                    return splash - t0, shown - t0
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
    programs = [("program", APP_DIR)] + ([("reference", REFERENCE)] if REFERENCE else [])
    for _, folder in programs:
        if not os.path.exists(os.path.join(folder, "ux-java")):
            print("no program at " + folder + ": build first")
            return 2
    workdir = tempfile.mkdtemp(prefix="ux-startup-")
    display = Display()
    xlib, connection = hold_display(display)
    watch = MapWatch(display)
    site = Site()
    try:
        copies = {}
        for name, folder in programs:
            copies[name] = os.path.join(workdir, name)
            shutil.copytree(folder, copies[name], symlinks=True)

        cases = [("site up", site.address, 0.5), ("site refused", REFUSED, 0.5)]
        results, to_splash = {}, {}
        # Interleaved, so a burst of load on the machine hits every case.
        for i in range(RUNS):
            for program, _ in programs:
                for name, address, _ in cases:
                    splash, shown = one_run(display, watch, copies[program], workdir, address)
                    key = (program, name)
                    results.setdefault(key, []).append(shown - SPLASH_MS / 1000)
                    to_splash.setdefault(key, []).append(splash)
                    print("  run %d  %-9s %-13s splash after %6.3f s, main window %6.3f s "
                          "beyond the splash" % (i + 1, program, name, splash, results[key][-1]),
                          flush=True)
        served = len(site.server.requests)

        print()
        print("Start-up beyond the %d ms splash, %d runs each (process start to the X server "
              "mapping the main window)" % (SPLASH_MS, RUNS))
        print("  %-9s %-13s %8s %8s %8s   %s" % ("", "", "min", "median", "max", "goal"))
        for program, _ in programs:
            for name, _, goal in cases:
                v = results[(program, name)]
                print("  %-9s %-13s %7.3fs %7.3fs %7.3fs   <= %.1f s%s"
                      % (program, name, min(v), statistics.median(v), max(v), goal,
                         "" if statistics.median(v) <= goal else "   (median over the goal)"))
        print("  process start to the splash shown (medians): "
              + ", ".join("%s %s %.3f s" % (program, name, statistics.median(to_splash[(program, name)]))
                          for program, _ in programs for name, _, _ in cases))
        if REFERENCE:
            for name, _, _ in cases:
                mine = statistics.median(results[("program", name)])
                theirs = statistics.median(results[("reference", name)])
                if theirs > 0:
                    print("  %-13s program / reference (medians beyond the splash)  %.2fx"
                          % (name, mine / theirs))
        print("  notice pages served by the local site: %d (2 per run with the site up: %d)"
              % (served, 2 * RUNS * len(programs)))
        print("  load average: " + load_average())
        return 0
    finally:
        site.close()
        watch.close()
        xlib.XCloseDisplay(ctypes.c_void_p(connection))
        display.close()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
