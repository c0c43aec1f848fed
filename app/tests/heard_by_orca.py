#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

"""What a blind user hears: heard_by_orca.py PROGRAM. Runs the Orca screen reader and the
program side by side and drives the program with the keyboard alone, as such a user does, then
checks what Orca said: each field's and button's name on Tab, the new limit after Up in its
field, the result of a run on a small file (once, and never the reading text), "Fichero no
existente" for a missing file, and the error report. Orca's own speech log (its debug output,
whose "SPEECH OUTPUT" lines are each utterance as it goes to the speech server) is what it said;
no speech server is needed. Needs a display with a window manager (openbox is started here), a
session D-Bus (dbus-run-session), Orca and python3-pyatspi; exits with 77, saying why, where Orca
is not installed."""

import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import tty

TIMEOUT_SECONDS = 30
# Orca and the program share a busy machine: TARVESCO_TIME_SCALE stretches every wait.
TIME_SCALE = max(1, min(20, int(os.environ.get("TARVESCO_TIME_SCALE", "1") or 1)))
RESULT_LINE = re.compile(r"\d+ KBytes / \d+\.\d+ segundos=\d+ KB/s")
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)?\s?\{")

# Keysyms: a printable ASCII character's is its code.
KEYS = {"Tab": 0xFF09, "Up": 0xFF52, "Return": 0xFF0D, "space": 0x20}

failures = []


def skip(reason):
    print(f"skipped: {reason}")
    sys.exit(77)


def check(passed, what, detail=""):
    print(("ok: " if passed else "FAILED: ") + what + (f": {detail}" if detail else ""))
    sys.stdout.flush()
    if not passed:
        failures.append(what)
    return passed


# Orca will not start beside another Orca of the same user, and --replace would kill that one:
# a developer's own screen reader, or another run's. Where it can (as root, and not in a chroot,
# where the root is no mount point to make private), ours gets a process view of its own, a PID
# namespace, where it is the only one.
PRIVATE_VIEW = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child=SIGTERM"]


def process_view_of_its_own():
    if os.geteuid() != 0 or shutil.which("unshare") is None:
        return []
    works = subprocess.run(PRIVATE_VIEW + ["true"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL).returncode == 0
    return PRIVATE_VIEW if works else []


class Orca:
    """Orca running with preferences of its own, its debug log read as it is written; started
    behind `alone`, the process view of its own, where there is one."""

    def __init__(self, folder, alone):
        self.log = os.path.join(folder, "orca.log")
        self.said = []
        self.read_up_to = 0
        self.last = []
        self.lock = threading.Lock()
        # Orca buffers its log in blocks unless it goes to a terminal: the latest utterances
        # would wait there for more to follow. A pseudo-terminal of ours, raw, takes it line by
        # line.
        terminal, orca_end = pty.openpty()
        tty.setraw(orca_end)
        # An address where no speech server answers: Orca logs every utterance all the same,
        # and never waits for an audio device that a test machine lacks.
        environment = dict(os.environ,
                           SPEECHD_ADDRESS="unix_socket:" + os.path.join(folder, "no-speechd"))
        prefs = os.path.join(folder, "orca-prefs")
        os.makedirs(prefs)
        self.output = os.path.join(folder, "orca.out")
        with open(self.output, "wb") as output:
            self.process = subprocess.Popen(
                alone + ["orca", "-u", prefs, "--debug-file", f"/dev/fd/{orca_end}"],
                env=environment, stdout=output, stderr=subprocess.STDOUT, pass_fds=(orca_end,))
        os.close(orca_end)
        self.reader = threading.Thread(target=self.read, args=(terminal,), daemon=True)
        self.reader.start()

    def read(self, terminal):
        pending = b""
        with open(self.log, "wb") as log:
            while True:
                try:
                    chunk = os.read(terminal, 65536)
                except OSError:  # Orca has ended
                    break
                if not chunk:
                    break
                log.write(chunk)
                pending += chunk
                *lines, pending = pending.split(b"\n")
                for line in lines:
                    match = UTTERANCE.search(line.decode("utf-8", "replace"))
                    if match:
                        with self.lock:
                            self.said.append(match.group(1))
        os.close(terminal)

    def said_since_mark(self):
        with self.lock:
            return self.said[self.read_up_to:]

    def wait_to_say(self, what, found, settle=0, timeout=TIMEOUT_SECONDS, quiet=False):
        """Waits until Orca says an utterance for which `found` holds and marks the log after
        it; with `settle`, waits that many seconds more for whatever follows and marks the log
        after that too. Returns what was said since the mark before (also kept as `last`), or
        None: then a failure, unless `quiet`."""
        deadline = time.monotonic() + timeout * TIME_SCALE
        while True:
            said = self.said_since_mark()
            hit = next((index for index, utterance in enumerate(said) if found(utterance)), None)
            if hit is not None:
                break
            if self.process.poll() is not None:
                self.last = said
                with open(self.output, encoding="utf-8", errors="replace") as output:
                    check(False, what, f"Orca ended first, with exit code "
                          f"{self.process.returncode}: {output.read().strip()!r}")
                return None
            if time.monotonic() > deadline:
                self.last = said
                if not quiet:
                    check(False, what, f"Orca said {said!r}")
                return None
            time.sleep(0.1)
        if settle:
            time.sleep(settle * TIME_SCALE)
            said = self.said_since_mark()
            hit = len(said) - 1
        self.last = said[:hit + 1]
        self.read_up_to += hit + 1
        return self.last

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def saying(text):
    return lambda utterance: text in utterance


def main():
    if len(sys.argv) != 2:
        print("usage: heard_by_orca.py PROGRAM", file=sys.stderr)
        return 2
    if shutil.which("orca") is None:
        skip("Orca is not installed (Debian: orca)")
    try:
        import pyatspi
    except ImportError:
        skip("pyatspi is not installed (Debian: python3-pyatspi)")
    if shutil.which("openbox") is None:
        skip("no window manager to give the window the focus (Debian: openbox)")
    alone = process_view_of_its_own()
    if not alone and subprocess.run(
            ["pgrep", "-u", str(os.getuid()), "-x", "orca"],
            stdout=subprocess.DEVNULL).returncode == 0:
        skip("another Orca runs for this user (a screen reader in use?), and Orca starts only "
             "alone: this test does not stop it")

    def key(name):
        """A key pressed and released, as the keyboard gives it (through XTest)."""
        pyatspi.Registry.generateKeyboardEvent(KEYS.get(name, name), None, pyatspi.KEY_SYM)

    def type_text(text):
        for character in text:
            key(ord(character))
            time.sleep(0.05)

    with tempfile.TemporaryDirectory() as folder:
        # Sparse, so it takes no disk space, and large enough that reading it takes more
        # than a millisecond.
        sample = os.path.join(folder, "m.bin")
        with open(sample, "wb") as file:
            file.truncate(64 * 1024 * 1024)
        # No whole record: as a rule no tick of the clock, and the report of a zero elapsed time.
        tiny = os.path.join(folder, "t.bin")
        with open(tiny, "wb") as file:
            file.write(b"x" * 100)

        window_manager = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL)
        orca = Orca(folder, alone)
        program = None
        try:
            # Orca is ready once it listens on the accessibility bus.
            ready = time.monotonic() + 60 * TIME_SCALE
            while time.monotonic() < ready and not any(
                    application is not None and application.name == "orca"
                    for application in pyatspi.Registry.getDesktop(0)):
                time.sleep(0.2)
            time.sleep(2 * TIME_SCALE)
            environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
            program = subprocess.Popen([sys.argv[1]], env=environment)
            orca.wait_to_say("the window opens: its frame is spoken", saying("Tarvesco"),
                             timeout=60)
            if orca.wait_to_say("and its first field", saying("Fichero:")):
                check(True, "the window opens: its frame and first field are spoken",
                      repr(orca.last))

            # Each control by its caption, in the tab order, round to the first again. The path
            # field's caption is "Fichero:".
            spoken_as = {"Fichero": "Fichero:"}
            for name in ("Empezar", "Salir", "Límite en segundos", "Buscar fichero", "Fichero"):
                key("Tab")
                if orca.wait_to_say(f"Tab: {name} is spoken", saying(spoken_as.get(name, name))):
                    check(True, f"Tab: {name} is spoken", repr(orca.last))

            def focus(name):
                """Tab until Orca names the control."""
                for _ in range(6):
                    key("Tab")
                    if orca.wait_to_say(f"Tab to {name}", lambda u: True, settle=1.5,
                                        quiet=True) and \
                            any(spoken_as.get(name, name) in u for u in orca.last):
                        return
                check(False, f"Tab reaches {name}")

            # Up in the limit field: the new value, wrapping round from 999 to 1.
            focus("Límite en segundos")
            key("Up")
            if orca.wait_to_say("Up in the limit field speaks the new value",
                                lambda u: re.search(r"(^|\s)1\.?$", u), settle=1):
                check(True, "Up in the limit field speaks the new value", repr(orca.last))

            def run(path):
                focus("Fichero")
                type_text(path)
                focus("Empezar")
                key("space")

            run(sample)
            said = orca.wait_to_say("the result of a run is spoken", RESULT_LINE.search,
                                    settle=2)
            if said:
                results = [u for u in said if RESULT_LINE.search(u)]
                check(len(results) == 1 and not any("Leyendo" in u for u in said),
                      "the result of a run is spoken once, and the reading text never",
                      repr(said))

            run(os.path.join(folder, "no-existe.bin"))
            said = orca.wait_to_say("a missing file is spoken", saying("Fichero no existente"),
                                    settle=2)
            if said:
                check(len([u for u in said if "Fichero no existente" in u]) == 1,
                      "a missing file is spoken once", repr(said))

            run(tiny)
            said = orca.wait_to_say(
                "the error report is spoken",
                lambda u: "Invalid floating point operation" in u or "KBytes" in u, settle=2)
            if said and any("KBytes" in u for u in said):
                print("the clock ticked: a result, not the error report; Orca said "
                      + repr(said))
            elif said:
                check(any("Tarvesco" in u for u in said)
                      and not any("Leyendo" in u for u in said),
                      "the error report is spoken, titled Tarvesco, and nothing cuts in",
                      repr(said))
                key("Return")
                orca.wait_to_say("the report closes on Return", saying("Empezar"))

            focus("Salir")
            key("space")
            try:
                code = program.wait(timeout=TIMEOUT_SECONDS)
                check(code == 0, "Space on Salir ends the program with exit code 0",
                      f"exit code {code}")
            except subprocess.TimeoutExpired:
                check(False, "Space on Salir ends the program")
        finally:
            if program is not None and program.poll() is None:
                program.kill()
                program.wait()
            orca.stop()
            window_manager.terminate()
            window_manager.wait()
            orca.reader.join(timeout=10)
            if failures:
                shutil.copy(orca.log, os.path.join(tempfile.gettempdir(), "tarvesco-orca.log"))
                print("Orca's log: " + os.path.join(tempfile.gettempdir(), "tarvesco-orca.log"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
