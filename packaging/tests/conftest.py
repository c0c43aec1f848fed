# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

"""What the package and release checks share: the packages, a Wine prefix on a virtual
display, the probe that looks at an installed program from inside Wine, and throwaway keys.

Run through scripts/test.sh packages|release, which installs what they need and makes 32-bit
Windows programs runnable where this machine can; these checks only ask whether they can.
"""

import contextlib
import os
import pathlib
import select
import secrets
import shlex
import shutil
import subprocess
import sys
import tempfile

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "packaging/release"))

import project_version  # noqa: E402

ARCHES = ("x86", "x64")
DESCRIPTION = "Mide a qué velocidad se lee un fichero de forma secuencial"


def pytest_addoption(parser):
    group = parser.getgroup("tarvesco")
    group.addoption("--packages", metavar="FOLDER",
                    help="the Windows packages to check (default: built by "
                         "scripts/package.sh windows)")
    group.addoption("--ci", action="store_true",
                    help="build the packages from the programs as CI builds them")
    group.addoption("--prebuilt", action="store_true",
                    help="the release made from the packages already in build/, as CI does")


def wine_env(function):
    """One of scripts/wine-env.sh's answers (wine_32bit_reason, wine_32bit_way, ...)."""
    return subprocess.run(["bash", "-c", f". scripts/wine-env.sh && {function}"], cwd=ROOT,
                          capture_output=True, text=True, check=True).stdout.strip()


class ThirtyTwoBit:
    """Whether 32-bit Windows programs run here, how, and how much longer they may take."""

    def __init__(self):
        self.reason = wine_env("wine_32bit_reason")
        self.way = wine_env("wine_32bit_way")
        self.time_scale = int(wine_env("wine_32bit_time_scale") or 1)

    def require(self, arch):
        """Skips, saying why, where the program of ARCH cannot run here."""
        if arch == "x86" and self.reason:
            pytest.skip(f"the 32-bit program is not started: {self.reason}")

    def scale(self, arch):
        return self.time_scale if arch == "x86" else 1


_thirty_two_bit = None


def thirty_two_bit():
    global _thirty_two_bit
    if _thirty_two_bit is None:
        _thirty_two_bit = ThirtyTwoBit()
    return _thirty_two_bit


def pytest_report_header(config):
    return f"32-bit Windows programs: {thirty_two_bit().way}"


@pytest.fixture(scope="session")
def wine32():
    return thirty_two_bit()


class Checks:
    """Collects every mismatch of one test, so that one run names them all."""

    def __init__(self):
        self.failed = []

    def expect(self, what, found, expected):
        if found != expected:
            self.failed.append(f"{what}: expected {expected!r}, found {found!r}")

    def true(self, what, condition, found=""):
        if not condition:
            self.failed.append(f"{what}{': ' + str(found) if found != '' else ''}")

    def verify(self):
        if self.failed:
            pytest.fail("\n".join(self.failed), pytrace=False)


@pytest.fixture
def checks():
    return Checks()


@pytest.fixture(scope="session")
def version():
    problems = project_version.disagreements()
    assert not problems, "\n".join(problems)
    return project_version.project_version()


@pytest.fixture(scope="session")
def packages(request, version):
    """The folder with both installers and both zips of this version."""
    folder = request.config.getoption("--packages")
    if folder:
        folder = pathlib.Path(folder).resolve()
    else:
        command = ["scripts/package.sh", "windows"] + (["--ci"] if request.config.getoption("--ci")
                                                       else [])
        built = subprocess.run(command, cwd=ROOT, stdout=subprocess.PIPE, text=True)
        assert built.returncode == 0, f"{' '.join(command)} failed (its output above)"
        folder = pathlib.Path(built.stdout.split()[-1]).parent
    names = [f"Tarvesco-{version}-{arch}.{kind}" for arch in ARCHES for kind in ("msi", "zip")]
    missing = [name for name in names if not (folder / name).is_file()]
    assert not missing, f"{folder} lacks {', '.join(missing)}"
    return folder


@pytest.fixture(scope="session")
def probe_exe(tmp_path_factory):
    """The probe (packaging/win32/tests/probe.cpp), built for 64-bit Windows."""
    exe = tmp_path_factory.mktemp("probe") / "probe.exe"
    subprocess.run(["bash", "-c", '. scripts/lib.sh && build_package_probe "$1"', "-", str(exe)],
                   cwd=ROOT, check=True)
    return exe


@pytest.fixture(scope="session")
def display():
    """A virtual X display of the checks' own; ended, and waited for, at the end."""
    read, write = os.pipe()
    # -noreset: a server resetting as its last client leaves can refuse the next one.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    if select.select([read], [], [], 10)[0]:
        number = os.read(read, 32).strip()
    os.close(read)
    if not number:
        server.kill()
        server.wait()
        pytest.fail("Xvfb did not say its display number within 10 s")
    yield f":{number.decode()}"
    server.terminate()
    server.wait(30)


class Facts:
    """What the probe printed: name=value lines, some names repeated."""

    def __init__(self, text):
        self.lines = [line.partition("=")[::2] for line in text.splitlines() if "=" in line]

    def get(self, name):
        return next((value for key, value in self.lines if key == name), "")

    def all(self, name):
        return [value for key, value in self.lines if key == name]

    def __str__(self):
        return "; ".join(f"{key}={value}" for key, value in self.lines)


class Wine:
    """A 64-bit Wine prefix with the settings the window relies on, its server kept running."""

    WINE64 = "/usr/lib/wine/wine64"
    WINESERVER = "/usr/lib/wine/wineserver"
    MARLETT = pathlib.Path("/usr/share/wine/fonts/marlett.ttf")
    # 120 dots per inch, the window's design density; the Liberation faces for the window's
    # fonts; frames drawn by Wine itself, as no window manager runs on the virtual display.
    SETTINGS = "".join(f"{line}\r\n" for line in [
        "REGEDIT4", "",
        r"[HKEY_CURRENT_USER\Control Panel\Desktop]",
        '"LogPixels"=dword:00000078', "",
        r"[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]",
        '"Arial Narrow"="Liberation Sans Narrow"',
        '"MS Sans Serif"="Liberation Sans"', "",
        r"[HKEY_CURRENT_USER\Software\Wine\X11 Driver]",
        '"Decorated"="N"', ""])

    def __init__(self, prefix, display, probe, wine32):
        self.prefix = pathlib.Path(prefix)
        self.drive = self.prefix / "drive_c"
        self.probe_exe = probe
        self.env = dict(os.environ, WINEPREFIX=str(self.prefix), WINEARCH="win64",
                        WINEDEBUG=os.environ.get("WINEDEBUG", "-all"), DISPLAY=display,
                        # No offer to download Mono or Gecko, and no copy of each Start-menu
                        # shortcut into this machine's own menus.
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                        # Windows names with "ñ" need a UTF-8 locale, and reg prints in the
                        # console's code page, which the C locale makes 437.
                        LC_ALL="C.UTF-8")
        self.wine32 = wine32

    def _run(self, command, timeout=600, **options):
        return subprocess.run(command, env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=timeout, **options)

    def prepare(self):
        log = self.prefix.with_suffix(".log")
        if not (self.prefix / "system.reg").exists():
            self.prefix.parent.mkdir(parents=True, exist_ok=True)
            booted = self._run([self.WINE64, "wineboot", "-i"])
            log.write_bytes(booted.stdout + booted.stderr)
            assert booted.returncode == 0 and self.server_wait(), \
                f"Wine could not prepare {self.prefix} (its log: {log})"
        # Wine leaves the 32-bit half out, silently, when 32-bit programs cannot run as it
        # prepares the prefix: then no 32-bit program loads kernel32.dll.
        assert self.wine32.reason or (self.drive / "windows/syswow64/kernel32.dll").exists(), \
            f"{self.prefix} lacks its 32-bit half although 32-bit programs run here ({self.wine32.way})"
        (self.prefix / "tarvesco-settings.reg").write_text(self.SETTINGS, encoding="ascii",
                                                           newline="")
        # A Unix path would read as an option to reg: imported from the prefix's own folder.
        imported = self._run([self.WINE64, "reg", "import", "tarvesco-settings.reg"],
                             cwd=self.prefix)
        assert imported.returncode == 0, f"Wine did not take the settings: {imported.stderr!r}"
        self.server_wait()
        # The caption bar's Close button draws its cross in Marlett, which Debian ships apart
        # and this Wine does not look for outside the prefix.
        if self.MARLETT.exists():
            shutil.copy(self.MARLETT, self.drive / "windows/Fonts/")
        # The server kept for the whole run, its background programs started apart from the
        # checks' output.
        subprocess.run([self.WINESERVER, "-p600"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        subprocess.run([self.WINE64, "cmd", "/c", "exit", "0"], env=self.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)

    def server_wait(self):
        return subprocess.run([self.WINESERVER, "-w"], env=self.env, check=False).returncode == 0

    def stop(self):
        subprocess.run([self.WINESERVER, "-k"], env=self.env, stderr=subprocess.DEVNULL,
                       check=False)
        self.server_wait()

    @staticmethod
    def windows_path(path):
        return "Z:" + str(path).replace("/", "\\")

    def unix_path(self, path):
        """Where C:\\PATH is in the prefix."""
        return self.drive / path[3:].replace("\\", "/") if path[:3].upper() == "C:\\" else None

    def msiexec(self, *arguments):
        """Windows Installer without a window or input; its exit code (the low byte)."""
        return self._run([self.WINE64, "msiexec", *arguments]).returncode

    def install(self, msi):
        return self.msiexec("/i", self.windows_path(msi), "/qn")

    def uninstall(self, msi):
        return self.msiexec("/x", self.windows_path(msi), "/qn")

    def probe(self, *arguments, timeout=600):
        done = self._run([self.WINE64, self.windows_path(self.probe_exe), *arguments],
                         timeout=timeout)
        said = done.stderr.decode("utf-8", "replace").replace("\r", "").strip()
        assert done.returncode == 0, f"probe {' '.join(arguments)}: {said}"
        return Facts(done.stdout.decode("utf-8").replace("\r", ""))

    def start(self, program, arch):
        """The program started until its window shows, then closed as Close does."""
        wait = 30000 * self.wine32.scale(arch)
        return self.probe("start", program, "Tarvesco", str(wait), timeout=wait // 1000 + 120)

    def reg_query(self, key):
        done = self._run([self.WINE64, "reg", "query", key, "/s"])
        return done.stdout.decode("utf-8", "replace")


@contextlib.contextmanager
def wine_in(prefix, display, probe, wine32):
    wine = Wine(prefix, display, probe, wine32)
    try:
        wine.prepare()
        yield wine
    finally:
        wine.stop()


def work_folder(name):
    """build/NAME, emptied: what one suite leaves to be looked at after it."""
    folder = ROOT / "build" / name
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


def program_folder(arch):
    return r"C:\Program Files\Tarvesco" if arch == "x64" else r"C:\Program Files (x86)\Tarvesco"


class Keys:
    """Throwaway keys, in a folder only this user reads, removed at the end: a certificate
    authority with a code-signing certificate (in a PKCS#12 file and on a SoftHSM token), a
    time-stamping authority for osslsigncode's built-in time stamps, and an OpenPGP key in a
    GNUPGHOME of its own. Passwords and PINs are written to files, never given as arguments."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.gnupghome = self.folder / "gnupg"
        self.softhsm_conf = self.folder / "softhsm2.conf"
        self.env = dict(os.environ, GNUPGHOME=str(self.gnupghome),
                        SOFTHSM2_CONF=str(self.softhsm_conf))

    def path(self, name):
        return self.folder / name

    def run(self, *command, **options):
        done = subprocess.run(command, env=self.env, capture_output=True, **options)
        said = done.stderr if isinstance(done.stderr, str) else done.stderr.decode(errors="replace")
        assert done.returncode == 0, f"{command[0]} {command[1]}: {said[-2000:]}"
        return done

    def secret(self, name, text):
        path = self.path(name)
        path.touch(mode=0o600)
        path.write_text(text + "\n", encoding="ascii")
        return path

    def authority(self, name):
        self.run("openssl", "req", "-x509", "-newkey", "rsa:3072", "-nodes", "-days", "7",
                 "-subj", f"/CN=Tarvesco test {name}", "-addext", "basicConstraints=critical,CA:TRUE",
                 "-addext", "keyUsage=critical,keyCertSign,cRLSign",
                 "-keyout", self.path(f"{name}.key"), "-out", self.path(f"{name}.pem"))

    def certificate(self, name, authority, usage):
        self.run("openssl", "req", "-newkey", "rsa:3072", "-nodes", "-subj",
                 f"/CN=Tarvesco test {name}", "-keyout", self.path(f"{name}.key"),
                 "-out", self.path(f"{name}.csr"))
        self.path(f"{name}.ext").write_text(
            "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
            f"extendedKeyUsage=critical,{usage}\n", encoding="ascii")
        self.run("openssl", "x509", "-req", "-days", "7", "-in", self.path(f"{name}.csr"),
                 "-CA", self.path(f"{authority}.pem"), "-CAkey", self.path(f"{authority}.key"),
                 "-set_serial", f"0x{secrets.token_hex(8)}", "-extfile", self.path(f"{name}.ext"),
                 "-out", self.path(f"{name}.pem"))

    def make(self):
        self.authority("ca")
        self.certificate("signer", "ca", "codeSigning")
        self.authority("tsa-ca")
        self.certificate("tsa", "tsa-ca", "timeStamping")
        self.tsa_chain = self.path("tsa-chain.pem")
        self.tsa_chain.write_bytes(self.path("tsa.pem").read_bytes()
                                   + self.path("tsa-ca.pem").read_bytes())
        self.signer_chain = self.path("signer-chain.pem")
        self.signer_chain.write_bytes(self.path("signer.pem").read_bytes()
                                      + self.path("ca.pem").read_bytes())
        self.password = self.secret("password", secrets.token_hex(16))
        self.p12 = self.path("signer.p12")
        self.run("openssl", "pkcs12", "-export", "-inkey", self.path("signer.key"),
                 "-in", self.path("signer.pem"), "-certfile", self.path("ca.pem"),
                 "-passout", f"file:{self.password}", "-out", self.p12)
        self.make_token()
        self.gnupghome.mkdir(mode=0o700)
        self.run("gpg", "--batch", "--quiet", "--passphrase", "", "--quick-generate-key",
                 "Tarvesco test <test@tarvesco.invalid>", "ed25519", "sign", "never")
        listed = self.run("gpg", "--batch", "--with-colons", "--list-secret-keys", text=True)
        self.fingerprint = next(line.split(":")[9] for line in listed.stdout.splitlines()
                                if line.startswith("fpr:"))
        self.keyring = self.path("release.gpg")
        self.keyring.write_bytes(self.run("gpg", "--batch", "--export", self.fingerprint).stdout)

    def make_token(self):
        """The signing key on a SoftHSM token, as a real release keeps it on a hardware one."""
        (self.folder / "tokens").mkdir()
        self.softhsm_conf.write_text(f"directories.tokendir = {self.folder / 'tokens'}\n"
                                     "objectstore.backend = file\n", encoding="ascii")
        self.pin = self.secret("pin", secrets.token_hex(8))
        so_pin = secrets.token_hex(8)
        pin = self.pin.read_text(encoding="ascii").strip()
        self.run("openssl", "pkcs8", "-topk8", "-nocrypt", "-in", self.path("signer.key"),
                 "-out", self.path("signer.pk8"))
        # softhsm2-util asks for its PINs on a terminal, or takes them as arguments: they are
        # typed, each twice (asked, then asked again), into the terminal that script(1) gives it.
        self.run("script", "-qec", "softhsm2-util --init-token --free --label tarvesco-test",
                 "/dev/null", input=f"{so_pin}\n{so_pin}\n{pin}\n{pin}\n".encode(), timeout=60)
        self.run("script", "-qec", f"softhsm2-util --import {shlex.quote(str(self.path('signer.pk8')))}"
                 " --token tarvesco-test --label signer --id 01", "/dev/null",
                 input=f"{pin}\n{pin}\n".encode(), timeout=60)

    def remove(self):
        subprocess.run(["gpgconf", "--homedir", str(self.gnupghome), "--kill", "all"],
                       stderr=subprocess.DEVNULL, check=False)
        shutil.rmtree(self.folder, ignore_errors=True)


@pytest.fixture(scope="session")
def keys():
    keys = Keys(tempfile.mkdtemp(prefix="tarvesco-keys-"))
    try:
        keys.make()
        yield keys
    finally:
        keys.remove()
