#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real window program as assistive technology does: through its accessibility tree
on the session's AT-SPI bus. It finds the controls by their accessible names, fills a small run's
settings, ticks "Точное время", starts the run, waits for its end, reads the headline, and opens
the run history to read its table.

Usage: accessibility_run.py <tolvarin>. Exits 77 (skipped) when no accessibility bus answers."""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77

try:
    import pyatspi
except ImportError:
    print("accessibility_run: pyatspi is missing (Debian package python3-pyatspi): skipped",
          file=sys.stderr)
    sys.exit(SKIPPED)

# The limit only keeps a program that never answers from hanging the suite.
PATIENCE_SECONDS = 120


def wait_for(what, predicate):
    """The predicate's first true value, asked again and again until the patience runs out."""
    end = time.monotonic() + PATIENCE_SECONDS
    while time.monotonic() < end:
        try:
            value = predicate()
        except Exception:  # the tree changes under the reader: ask again
            value = None
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("waited in vain for " + what)


def descendants(node):
    """Every node below `node`, parents before their children."""
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(node, role, name=None, name_start=None):
    for candidate in descendants(node):
        if candidate.getRole() != role:
            continue
        if name is not None and candidate.name != name:
            continue
        if name_start is not None and not candidate.name.startswith(name_start):
            continue
        return candidate
    return None


def press(node):
    action = node.queryAction()
    action.doAction(0)


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def sensitive(node):
    return node.getState().contains(pyatspi.STATE_SENSITIVE)


def main():
    program = sys.argv[1]
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.childCount
    except Exception as error:
        print("accessibility_run: no accessibility bus answers (%s): skipped" % error,
              file=sys.stderr)
        return SKIPPED

    with tempfile.TemporaryDirectory() as scratch:
        drive = os.path.join(scratch, "drive")
        program_folder = os.path.join(scratch, "program")
        for folder in (drive, program_folder):
            os.mkdir(folder)
        # Nothing of the user's: configuration, history and caches lie in the scratch folder.
        environment = dict(os.environ,
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QT_QPA_PLATFORM="xcb",
                           TOLVARIN_LANGUAGE="ru",
                           XDG_CONFIG_HOME=os.path.join(scratch, "config"),
                           XDG_DATA_HOME=os.path.join(scratch, "data"),
                           XDG_CACHE_HOME=os.path.join(scratch, "cache"),
                           TOLVARIN_HISTORY=os.path.join(scratch, "history.sqlite"))
        environment.pop("WAYLAND_DISPLAY", None)
        window = subprocess.Popen(
            [program, "--program-folder", program_folder, "--drive", drive], env=environment)
        try:
            drive_shown = os.path.realpath(drive)
            run(window, drive_shown)
        finally:
            if window.poll() is None:
                window.send_signal(signal.SIGTERM)
                window.wait()
        # The run's copies went to the drive and are gone again; the log is in the program
        # folder.
        assert os.listdir(drive) == [], os.listdir(drive)
        assert "Лог.txt" in os.listdir(program_folder), os.listdir(program_folder)
    print("accessibility_run: passed")
    return 0


def run(window, drive):
    def application():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "tolvarin":
                return app
        return None

    app = wait_for("the window program on the accessibility bus", application)
    frame = wait_for("the main window",
                     lambda: find(app, pyatspi.ROLE_FILLER, name_start="Tolvarin v.1.0 FINAL"))

    def control(role, name):
        return wait_for("the control " + name, lambda: find(frame, role, name))

    # The drive the program was told: chosen in the drive list.
    wait_for("the drive chosen", lambda: find(frame, pyatspi.ROLE_COMBO_BOX, drive))

    # A small run: one file a portion, three portions, three passes.
    settings = {
        "Файлов в порции (>=10000 или =1)": "1",
        "Порций в проходе (от 3)": "3",
        "Проходов (от 10)": "3",
    }
    for name, value in settings.items():
        box = control(pyatspi.ROLE_TEXT, name)
        box.queryEditableText().setTextContents(value)
        wait_for(name + " = " + value,
                 lambda: box.queryText().getText(0, -1) == value)

    precise = control(pyatspi.ROLE_CHECK_BOX, "Точное время")
    assert not checked(precise), "a first start times in whole seconds"
    press(precise)
    wait_for("Точное время ticked", lambda: checked(precise))

    start = control(pyatspi.ROLE_PUSH_BUTTON, "Начать создание файлов")
    press(start)
    results = control(pyatspi.ROLE_LIST, "Окно результатов")

    def last_line():
        count = results.childCount
        return results[count - 1].name if count > 0 else None

    wait_for("the run's last line", lambda: last_line() == "Запись в лог - успешно.")
    wait_for("the window taking input again", lambda: sensitive(start))

    headline = wait_for("the headline", lambda: find(frame, pyatspi.ROLE_LABEL, name_start="≈"))
    text = headline.name
    assert re.fullmatch(r"≈ [\d\s\u00a0,.]+ файлов/с \([\d\s\u00a0,.]+…[\d\s\u00a0,.]+\), \S+",
                        text), text
    print("accessibility_run: headline " + text)

    # The history holds the run: one row, one of whose cells names the drive.
    press(control(pyatspi.ROLE_PUSH_BUTTON, "История…"))
    dialog = wait_for("the history dialog", lambda: find(app, pyatspi.ROLE_DIALOG))
    table = wait_for("the history's table", lambda: find(dialog, pyatspi.ROLE_TABLE))
    cells = table.queryTable()
    wait_for("the history's one run", lambda: cells.nRows == 1)
    row = [cells.getAccessibleAt(0, column).name for column in range(cells.nColumns)]
    assert any(drive in cell for cell in row), row
    print("accessibility_run: history row " + " | ".join(row))


if __name__ == "__main__":
    sys.exit(main())
