#!/usr/bin/python3
"""Owns the X clipboard with the text read from standard input, the way a
desktop program's copy does (all of GTK's text targets, so that a web page's
paste takes it as well as a text box does). Prints "ready" once it owns the
clipboard and exits as soon as another program takes it over.

Runs with the system's Python, which has the GTK bindings."""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402


def main():
    text = sys.stdin.buffer.read().decode("utf-8")
    clipboard = Gdk.SELECTION_CLIPBOARD
    owner = Gtk.Invisible()
    for target in ("UTF8_STRING", "COMPOUND_TEXT", "TEXT", "STRING",
                   "text/plain;charset=utf-8", "text/plain"):
        Gtk.selection_add_target(owner, clipboard, Gdk.Atom.intern(target, False), 0)

    def serve(_widget, data, _info, _time):
        data.set_text(text, -1)

    def lost(*_):
        Gtk.main_quit()
        return True

    owner.connect("selection-get", serve)
    owner.connect("selection-clear-event", lost)
    if not Gtk.selection_owner_set(owner, clipboard, Gdk.CURRENT_TIME):
        sys.exit("could not own the clipboard")
    print("ready", flush=True)
    Gtk.main()


if __name__ == "__main__":
    main()
