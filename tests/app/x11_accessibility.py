"""Reads the workbench's main sheet through the accessibility bus (AT-SPI), as a
screen reader would.

Run inside a private session bus (dbus-run-session) with DISPLAY set:

    /usr/bin/python3 x11_accessibility.py ZELKDEMO FOLDER ROW,COL [ROW,COL ...]

It starts the accessibility bus, then zelkdemo in FOLDER with Qt's AT-SPI bridge
switched on, finds the table named "Main sheet" and prints one JSON object: the table's
row and column counts, whether it tells clients not to walk its children (a large
sheet), the name and description of each asked cell (table
coordinates), the first column header and row header, what got the focus while the
sheet was given the keyboard and xdotool pressed Down and Right, and the names labels
announced meanwhile (the status bar's cell name). Exit status 2 with a message on
standard error when a step fails.
"""

import json
import os
import shutil
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def fail(message):
    sys.stderr.write(message + "\n")
    sys.exit(2)


def find_table(acc, depth=0):
    """The table named "Main sheet" below acc (its own children are cells: not walked)."""
    if acc is None or depth > 20:
        return None
    try:
        if acc.getRole() == pyatspi.ROLE_TABLE:
            return acc if acc.name == "Main sheet" else None
        count = acc.childCount
    except Exception:
        return None
    for i in range(count):
        found = find_table(acc.getChildAtIndex(i), depth + 1)
        if found is not None:
            return found
    return None


def wait_for_table(timeout):
    desktop = pyatspi.Registry.getDesktop(0)
    end = time.time() + timeout
    while time.time() < end:
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "zelkdemo":
                table = find_table(app)
                if table is not None:
                    return table
        time.sleep(0.2)
    return None


def focus_walk(xdotool, table, keys):
    """What got the focus (names and roles) while the sheet was given the keyboard
    (through the bus, as a screen reader moves to it) and each key was pressed, and the
    names that labels announced meanwhile. Each key goes once the focus of the step
    before has reached a cell, so a slow machine only takes longer."""
    seen = []
    announced = []
    pending = list(keys)

    def on_focus(event):
        if event.detail1 != 1:
            return
        role = event.source.getRoleName()
        seen.append({"name": event.source.name, "role": role})
        if role == "table cell":
            GLib.idle_add(next_key)

    def on_name(event):
        try:
            if event.source.getRole() == pyatspi.ROLE_LABEL:
                announced.append(event.source.name)
        except Exception:
            pass

    window = subprocess.run([xdotool, "search", "--name", r"^TQelSpreadGrid 2\.\.3 demo$"],
                            capture_output=True, text=True).stdout.split()
    if not window:
        fail("no workbench window")

    def give_focus():
        subprocess.run([xdotool, "windowfocus", "--sync", window[0]], check=False)
        table.queryComponent().grabFocus()
        return False

    def next_key():
        if pending:
            subprocess.run([xdotool, "key", pending.pop(0)], check=False)
        else:
            # The last focus is in: let the announcements of the same step arrive.
            GLib.timeout_add(500, stop)
        return False

    def stop():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    GLib.timeout_add(500, give_focus)
    GLib.timeout_add(30000, stop)  # a guard: never waits for ever
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")
    return seen, announced


def main():
    if len(sys.argv) < 3:
        fail("usage: x11_accessibility.py ZELKDEMO FOLDER ROW,COL ...")
    zelkdemo, folder = sys.argv[1], sys.argv[2]
    cells = [tuple(int(v) for v in a.split(",")) for a in sys.argv[3:]]
    xdotool = shutil.which("xdotool")
    launcher = "/usr/libexec/at-spi-bus-launcher"
    if not os.path.exists(launcher):
        fail("no " + launcher)
    bus = subprocess.Popen([launcher, "--launch-immediately"])
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               QT_STYLE_OVERRIDE="Fusion")
    demo = subprocess.Popen([zelkdemo], cwd=folder, env=env)
    try:
        table = wait_for_table(30)
        if table is None:
            fail("the accessibility bus shows no table named Main sheet")
        t = table.queryTable()
        out = {"rows": t.nRows, "columns": t.nColumns, "cells": {},
               "manages_descendants": table.getState().contains(
                   pyatspi.STATE_MANAGES_DESCENDANTS)}
        for row, col in cells:
            cell = t.getAccessibleAt(row, col)
            out["cells"]["%d,%d" % (row, col)] = {
                "name": cell.name if cell is not None else None,
                "description": cell.description if cell is not None else None,
            }
        header = t.getColumnHeader(0)
        out["column_header"] = header.name if header is not None else None
        header = t.getRowHeader(0)
        out["row_header"] = header.name if header is not None else None
        if xdotool:
            out["focus"], out["announced"] = focus_walk(xdotool, table, ["Down", "Right"])
        print(json.dumps(out))
    finally:
        demo.terminate()
        try:
            demo.wait(10)
        except subprocess.TimeoutExpired:
            demo.kill()
        bus.terminate()
        try:
            bus.wait(10)
        except subprocess.TimeoutExpired:
            bus.kill()


if __name__ == "__main__":
    main()
