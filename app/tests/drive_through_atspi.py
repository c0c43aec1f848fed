#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

"""Drives the program as a screen reader reaches it, through AT-SPI: drive_through_atspi.py
PROGRAM. Starts it, finds its frame "Tarvesco" and its named fields, steps the time limit to one
second with the spin button's actions (Disminuir to 998, Aumentar to 999, Aumentar round to 1),
hearing each new value announced; measures a small file, hears the result line announced once
(and the reading text never), and ends the program with Salir, which must end it with exit
code 0. Needs a session D-Bus (dbus-run-session), on which AT-SPI's own
bus is started, and a display of the platform under test."""

import os
import re
import subprocess
import sys
import tempfile
import time

import gi
import pyatspi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TIMEOUT_SECONDS = 30
RESULT_LINE = re.compile(r"^\d+ KBytes / \d+\.\d+ segundos=\d+ KB/s$")


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


class Announcements:
    """The notifications shown, by name: what Orca speaks of its own accord."""

    def __init__(self):
        self.heard = []
        self.listener = Atspi.EventListener.new(self.shown)
        self.listener.register("object:state-changed:showing")

    def shown(self, event):
        if event.detail1 and event.source.get_role() == Atspi.Role.NOTIFICATION:
            self.heard.append(event.source.get_name())

    def said(self, count, what):
        """The next `count` announcements, then no other for a moment."""
        wait_for(what, lambda: len(self.heard) >= count, lambda: self.heard)
        settle = time.monotonic() + 1
        while time.monotonic() < settle:
            pump()
        said, self.heard = self.heard, []
        return said


def pump():
    """Hands the events that arrived to their listeners."""
    while GLib.MainContext.default().iteration(False):
        pass


def wait_for(what, find, last_seen=None, program=None):
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while time.monotonic() < deadline:
        pump()
        if program is not None and program.poll() is not None:
            fail(f"{what}: the program ended first, with exit code {program.returncode}")
        try:
            found = find()
        except Exception:  # the tree changes while it is read
            found = None
        if found:
            return found
        time.sleep(0.1)
    seen = f" (last seen: {last_seen()!r})" if last_seen else ""
    fail(f"{what}: not found in {TIMEOUT_SECONDS} s{seen}")


def descendants(accessible):
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def application_of(process):
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.get_process_id() == process.pid:
            return application
    return None


def find(parent, role, name=None):
    for accessible in descendants(parent):
        if accessible.getRole() == role and (name is None or accessible.name == name):
            return accessible
    return None


def do_action(accessible, name):
    action = accessible.queryAction()
    names = [action.getName(index) for index in range(action.nActions)]
    if name not in names:
        fail(f"no action {name!r} among {names!r}")
    action.doAction(names.index(name))


def press(button):
    action = button.queryAction()
    for index in range(action.nActions):
        if action.getName(index) in ("Press", "press", "click"):
            action.doAction(index)
            return
    action.doAction(0)


def main():
    if len(sys.argv) != 2:
        print("usage: drive_through_atspi.py PROGRAM", file=sys.stderr)
        return 2
    started = time.monotonic()
    with tempfile.TemporaryDirectory() as folder:
        # Sparse, so it takes no disk space, and large enough that reading it takes more
        # than a millisecond.
        sample = os.path.join(folder, "muestra.bin")
        with open(sample, "wb") as file:
            file.truncate(64 * 1024 * 1024)

        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        announcements = Announcements()
        program = subprocess.Popen([sys.argv[1]], env=environment)
        try:
            application = wait_for("the program on the accessibility bus",
                                   lambda: application_of(program), program=program)
            frame = wait_for("the frame Tarvesco",
                             lambda: find(application, pyatspi.ROLE_FRAME, "Tarvesco"))
            wait_for("the frame shown",
                     lambda: frame.getState().contains(pyatspi.STATE_SHOWING))
            extents = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if extents.width <= 0 or extents.height <= 0:
                fail(f"the frame has no size: {extents.width} x {extents.height}")
            print(f"frame Tarvesco shown, {extents.width} x {extents.height}")

            fields = {}
            for name in ("Fichero", "Límite en segundos"):
                fields[name] = wait_for(f"the field {name}",
                                        lambda name=name: find(frame, pyatspi.ROLE_TEXT, name))
            print("fields found: " + ", ".join(fields))
            status = wait_for("the status line", lambda: find(frame, pyatspi.ROLE_STATUS_BAR))

            # The spin button, named after the field it steps; each step's value is said.
            spin = wait_for("the spin button Límite en segundos",
                            lambda: find(frame, pyatspi.ROLE_SPIN_BUTTON, "Límite en segundos"))
            for step, value in (("Disminuir", "998"), ("Aumentar", "999"), ("Aumentar", "1")):
                do_action(spin, step)
                said = announcements.said(1, f"the value after {step}")
                if said != [value]:
                    fail(f"after {step}: announced {said!r}, not [{value!r}]")
            print("steps announced: 998, 999, 1")

            fields["Fichero"].queryEditableText().setTextContents(sample)
            press(wait_for("the button Empezar",
                           lambda: find(frame, pyatspi.ROLE_PUSH_BUTTON, "Empezar")))

            # A label tells its text as its name, read afresh each time.
            def status_line():
                status.clear_cache()
                return status.name

            line = wait_for("the result line",
                            lambda: RESULT_LINE.match(status_line()) and status_line(), status_line)
            print("result line: " + line)
            said = announcements.said(1, "the result announced")
            if said != [line]:
                fail(f"announced {said!r}, not the result line once")
            print("announced once: " + line)

            press(find(frame, pyatspi.ROLE_PUSH_BUTTON, "Salir"))
            try:
                code = program.wait(timeout=TIMEOUT_SECONDS)
            except subprocess.TimeoutExpired:
                fail("the program did not end after Salir")
            if code != 0:
                fail(f"the program ended with exit code {code}, not 0")
            print(f"ended by Salir with exit code 0, in {time.monotonic() - started:.1f} s")
            return 0
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()


if __name__ == "__main__":
    sys.exit(main())
