# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

"""The Windows packages as an administrator uses them.

First what each installer holds (its tables, its cabinet, the program's headers) and that
packaging the same program again gives the same bytes; then, in a fresh Wine prefix of the
checks' own on a virtual display, each installer installed silently, checked, installed again,
replaced by a newer version, refused when older and uninstalled, leaving nothing behind; the
installed program started until its window shows (the 32-bit one where 32-bit programs run
here); last, the portable zips.
"""

import filecmp
import os
import subprocess
import zipfile

import pytest

from conftest import ARCHES, DESCRIPTION, ROOT, program_folder, wine_in, work_folder
import windows_files

FILES = ["LICENCIA.txt", "TERCEROS.txt", "tarvesco.exe"]


@pytest.fixture(scope="module")
def work():
    return work_folder("windows-package-check")


@pytest.fixture(scope="module")
def licence_for_notepad():
    """The project's LICENSE as Notepad is given it, with CRLF line ends."""
    return (ROOT / "LICENSE").read_bytes().replace(b"\n", b"\r\n")


def msi_of(packages, version, arch):
    return packages / f"Tarvesco-{version}-{arch}.msi"


@pytest.fixture(scope="module")
def extracted(work, packages, version):
    """Each installer's files, taken out of its cabinet with msiextract."""
    folders = {}
    for arch in ARCHES:
        folder = work / f"extracted-{arch}"
        folder.mkdir()
        subprocess.run(["msiextract", msi_of(packages, version, arch)], cwd=folder,
                       stdout=subprocess.DEVNULL, check=True)
        folders[arch] = {path.name: path for path in folder.rglob("*") if path.is_file()}
    return folders


@pytest.fixture(scope="module")
def program(extracted):
    """The program each installer holds."""
    return {arch: extracted[arch]["tarvesco.exe"] for arch in ARCHES}


def newer_than(version):
    major, minor, patch = version.split(".")
    return f"{major}.{minor}.{int(patch) + 1}"


@pytest.fixture(scope="module")
def repackaged(work, program, version):
    """The same program packaged again at the same epoch, and as the next patch version."""
    folders = {"rebuilt": (work / "rebuilt", version),
               "newer": (work / "newer", newer_than(version))}
    for arch in ARCHES:
        epoch = windows_files.PE(program[arch]).time_stamp
        for folder, packaged_version in folders.values():
            done = subprocess.run(
                ["cmake", f"-DPROGRAM={program[arch]}", f"-DVERSION={packaged_version}",
                 f"-DARCH={arch}", f"-DOUTPUT_DIR={folder}", "-P",
                 "packaging/win32/package.cmake"],
                cwd=ROOT, env=dict(os.environ, SOURCE_DATE_EPOCH=str(epoch)),
                capture_output=True, text=True)
            assert done.returncode == 0, f"package.cmake: {done.stdout}{done.stderr}"
    return {name: folder for name, (folder, _) in folders.items()}


# The installers' tables.

@pytest.mark.parametrize("arch", ARCHES)
def test_summary_and_properties(arch, packages, version, checks):
    msi = msi_of(packages, version, arch)
    summary = windows_files.summary(msi)
    checks.expect("summary template", summary.get("Template"),
                  ("x64" if arch == "x64" else "Intel") + ";3082")
    # 2: compressed files, and no flag that would let it install without administrator rights.
    checks.expect("summary source flags", summary.get("Source", "").split(" ")[0], "2")
    checks.expect("tables' code page", windows_files.code_page(msi), "1252")
    properties = windows_files.properties(msi)
    for name, expected in [("ProductVersion", version), ("ProductLanguage", "3082"),
                           ("Manufacturer", "Tarvesco"), ("ALLUSERS", "1")]:
        checks.expect(name, properties.get(name), expected)
    checks.verify()


@pytest.mark.parametrize("arch", ARCHES)
def test_folder_components_and_files(arch, packages, version, checks):
    msi = msi_of(packages, version, arch)
    folder = "ProgramFiles64Folder" if arch == "x64" else "ProgramFilesFolder"
    directories = {row["Directory"]: row for row in windows_files.table(msi, "Directory")}
    checks.expect("program folder", directories.get("INSTALLDIR"),
                  {"Directory": "INSTALLDIR", "Directory_Parent": folder, "DefaultDir": "Tarvesco"})
    # Every component belongs to the feature, has a key path among its own files, and is
    # 64-bit exactly in the 64-bit package; every file belongs to a component.
    components = windows_files.table(msi, "Component")
    files = {row["File"]: row for row in windows_files.table(msi, "File")}
    in_feature = sorted(row["Component_"] for row in windows_files.table(msi, "FeatureComponents"))
    checks.expect("components in the feature", sorted(row["Component"] for row in components),
                  in_feature)
    for component in components:
        name = component["Component"]
        checks.expect(f"key path of {name}",
                      files.get(component["KeyPath"], {}).get("Component_"), name)
        checks.expect(f"bitness of {name}", int(component["Attributes"]) & 256,
                      256 if arch == "x64" else 0)
    checks.expect("files", sorted(row["FileName"] for row in files.values()), FILES)
    checks.verify()


@pytest.mark.parametrize("arch", ARCHES)
def test_shortcut_icon_and_upgrades(arch, packages, version, checks):
    msi = msi_of(packages, version, arch)
    properties = windows_files.properties(msi)
    shortcuts = [(row["Directory_"], row["Name"], row["Target"], row["Icon_"], row["WkDir"])
                 for row in windows_files.table(msi, "Shortcut")]
    checks.expect("shortcuts", shortcuts,
                  [("ProgramMenuFolder", "Tarvesco", "[#tarvesco.exe]", "tarvesco.ico",
                    "INSTALLDIR")])
    checks.expect("icon of the shortcut and of the entry",
                  [row["Name"] for row in windows_files.table(msi, "Icon")],
                  [properties.get("ARPPRODUCTICON")])
    upgrades = sorted((row["VersionMin"], row["VersionMax"], row["Attributes"],
                       row["ActionProperty"]) for row in windows_files.table(msi, "Upgrade")
                      if row["UpgradeCode"] == properties.get("UpgradeCode"))
    checks.expect("upgrades", upgrades, [("0.0.0", version, "768", "OLDER_OR_SAME_FOUND"),
                                         (version, "", "2", "NEWER_FOUND")])
    checks.verify()


def test_upgrade_codes_differ(packages, version):
    codes = {arch: windows_files.properties(msi_of(packages, version, arch)).get("UpgradeCode")
             for arch in ARCHES}
    assert codes["x86"] != codes["x64"], f"both architectures have the upgrade code {codes['x86']}"


@pytest.mark.parametrize("arch", ARCHES)
def test_cabinet(arch, extracted, licence_for_notepad):
    assert sorted(extracted[arch]) == FILES, "the files in the cabinet"
    assert extracted[arch]["LICENCIA.txt"].read_bytes() == licence_for_notepad, \
        "LICENCIA.txt in the cabinet is not the project's LICENSE with CRLF line ends"


@pytest.mark.parametrize("arch", ARCHES)
def test_program_headers(arch, program, checks):
    pe = windows_files.PE(program[arch])
    checks.expect("machine", pe.machine, arch)
    for name, bit in [("ASLR", windows_files.DYNAMIC_BASE), ("DEP", windows_files.NX_COMPAT)]:
        checks.true(f"{name} asked for in the DLL characteristics", pe.dll_characteristics & bit,
                    f"{pe.dll_characteristics:#06x}")
    # The packages carry the program alone: a MinGW runtime DLL imported would be missing.
    checks.expect("MinGW runtime DLLs imported",
                  [dll for dll in pe.imports if dll.lower().startswith("lib")], [])
    checks.verify()


@pytest.mark.parametrize("kind", ["msi", "zip"])
@pytest.mark.parametrize("arch", ARCHES)
def test_packaged_again_same_bytes(arch, kind, packages, version, repackaged):
    """From the same program at the same epoch: one product code, one package code, the
    same bytes."""
    name = f"Tarvesco-{version}-{arch}.{kind}"
    assert filecmp.cmp(packages / name, repackaged["rebuilt"] / name, shallow=False), \
        f"{name} packaged again differs from {packages / name}"


# Under Wine.

@pytest.fixture(scope="module")
def wine(work, display, probe_exe, wine32):
    with wine_in(work / "prefix", display, probe_exe, wine32) as wine:
        yield wine


def drive_files(wine):
    """What the prefix's drive holds, but the scratch folders and Windows Installer's cache
    folder itself, which the first install makes."""
    found = []
    for folder, subfolders, names in os.walk(wine.drive):
        relative = os.path.relpath(folder, wine.drive)
        subfolders[:] = [name for name in subfolders
                         if os.path.join(relative, name) != "windows/temp"
                         and not (relative.startswith("users/") and relative.count("/") == 1
                                  and name == "Temp")]
        found += [os.path.normpath(os.path.join(relative, name)) for name in subfolders + names]
    return sorted(set(found) - {"windows/Installer"})


@pytest.fixture(scope="module")
def files_before(wine):
    return drive_files(wine)


def check_installed(wine, checks, arch, expected_version, packaged, licence):
    """The program, its shortcut and its one Add or Remove Programs entry are there; gives the
    entry's product code."""
    folder = program_folder(arch)
    unix = wine.unix_path(folder)
    checks.expect(f"files in {folder}", sorted(os.listdir(unix)) if unix.is_dir() else None,
                  FILES)
    checks.true(f"tarvesco.exe in {folder} is the packaged program",
                (unix / "tarvesco.exe").is_file()
                and filecmp.cmp(unix / "tarvesco.exe", packaged, shallow=False))
    checks.true(f"LICENCIA.txt in {folder} is the project's LICENSE with CRLF line ends",
                (unix / "LICENCIA.txt").is_file()
                and (unix / "LICENCIA.txt").read_bytes() == licence)
    other = program_folder("x86" if arch == "x64" else "x64")
    checks.true(f"the other architecture's folder is gone: {other}",
                not wine.unix_path(other).exists())

    links = [os.path.join(folder_, name) for folder_, _, names in os.walk(wine.drive)
             for name in names if name.lower() == "tarvesco.lnk"]
    checks.expect("Start-menu shortcuts", len(links), 1)
    if links:
        link = os.path.relpath(links[0], wine.drive)
        checks.true("the shortcut is in a Start Menu/Programs folder",
                    os.path.dirname(link).endswith("Start Menu/Programs"), link)
        shortcut = wine.probe("shortcut", "C:\\" + link.replace("/", "\\"))
        checks.expect("shortcut's target", shortcut.get("Target"), folder + "\\tarvesco.exe")
        checks.expect("shortcut's folder to start in", shortcut.get("WorkingDirectory"),
                      folder + "\\")
        checks.expect("shortcut's description", shortcut.get("Description"), DESCRIPTION)
        checks.true("the shortcut's icon is an icon file", shortcut.get("Icon").endswith(".ico,0"),
                    shortcut.get("Icon"))

    entries = wine.probe("entries", "Tarvesco").all("Entry")
    checks.expect("Add or Remove Programs entries", len(entries), 1)
    code = None
    if entries:
        view, code, shown_version, publisher, location, comments, size, no_modify = \
            entries[0].split("|")
        installed_bytes = sum(path.stat().st_size for path in unix.iterdir()) if unix.is_dir() else 0
        for what, found, expected in [
                ("entry's version", shown_version, expected_version),
                ("entry's publisher", publisher, "Tarvesco"),
                ("entry's folder", location, folder + "\\"),
                ("entry's comment", comments, DESCRIPTION),
                ("entry's size in KB", size, str((installed_bytes + 1023) // 1024)),
                ("entry without Change", no_modify, "1")]:
            checks.expect(f"{what} (the {view} view)", found, expected)
    icon = wine.probe("product-icon", "Tarvesco").get("ProductIcon")
    checks.true("the entry's icon is there", icon and wine.unix_path(icon)
                and wine.unix_path(icon).is_file(), icon)
    return code


def check_removed(wine, checks, files_before):
    """Nothing of the program is left in the prefix."""
    checks.expect("Add or Remove Programs entries", wine.probe("entries", "Tarvesco").all("Entry"),
                  [])
    now = drive_files(wine)
    checks.expect("files left behind", sorted(set(now) - set(files_before)), [])
    checks.expect("files gone", sorted(set(files_before) - set(now)), [])
    for key, what in [(r"HKLM\Software\Classes\Installer", "registrations"),
                      (r"HKLM\Software\Microsoft\Windows\CurrentVersion\Installer",
                       "installed components")]:
        checks.expect(f"{what} left behind",
                      [line for line in wine.reg_query(key).splitlines()
                       if "tarvesco" in line.lower()], [])


class Lifecycle:
    def __init__(self, arch, packages, version, repackaged):
        self.arch = arch
        self.version = version
        self.newer = newer_than(version)
        self.msi = msi_of(packages, version, arch)
        self.newer_msi = repackaged["newer"] / f"Tarvesco-{self.newer}-{arch}.msi"
        self.first_code = None


@pytest.fixture(scope="class", params=ARCHES)
def life(request, packages, version, repackaged, files_before):
    return Lifecycle(request.param, packages, version, repackaged)


@pytest.fixture
def installed(wine, checks, program, licence_for_notepad):
    """check_installed for this test's wine, checks and packages."""
    def check(arch, expected_version):
        return check_installed(wine, checks, arch, expected_version, program[arch],
                               licence_for_notepad)
    return check


class TestInstallUpgradeUninstall:
    """One architecture's installer through its life, in this order."""

    def test_silent_install(self, life, wine, checks, installed):
        assert wine.install(life.msi) == 0, f"msiexec /i {life.msi.name} /qn failed"
        life.first_code = installed(life.arch, life.version)
        checks.verify()

    def test_program_resources(self, life, wine, checks, version):
        resources = wine.probe("resources", program_folder(life.arch) + "\\tarvesco.exe")
        for name, expected in [
                ("Translation", "0c0a04b0"), ("ProductName", "Tarvesco"),
                ("CompanyName", "Tarvesco"),
                ("LegalCopyright", "Copyright (c) 2026 The Tarvesco developers"),
                ("FileDescription", "Mide la velocidad de lectura secuencial de un fichero"),
                ("ProductVersion", version), ("FixedFileVersion", f"{version}.0"),
                ("FirstIconGroup", "#1")]:
            checks.expect(f"program's {name}", resources.get(name), expected)
        checks.expect("icons of the first group", resources.all("Icon"),
                      ["16x16 32-bit", "32x32 4-bit", "48x48 32-bit", "256x256 32-bit"])
        checks.verify()

    def test_installed_program_shows_its_window(self, life, wine, wine32, checks):
        wine32.require(life.arch)
        if life.arch == "x86":
            print(f"x86: {wine32.way}")
        window = wine.start(program_folder(life.arch) + "\\tarvesco.exe", life.arch)
        print(window)
        checks.expect("top-level window found", window.get("TopLevel"), "yes")
        checks.expect("exit code after Close", window.get("ExitCode"), "0")
        checks.verify()

    def test_installed_again(self, life, wine, checks, installed):
        assert wine.install(life.msi) == 0, f"msiexec /i {life.msi.name} /qn, again, failed"
        checks.expect("product code", installed(life.arch, life.version), life.first_code)
        checks.verify()

    def test_newer_version_over_it(self, life, wine, checks, installed):
        assert wine.install(life.newer_msi) == 0, f"msiexec /i {life.newer_msi.name} /qn failed"
        code = installed(life.arch, life.newer)
        checks.true("a new product code", code != life.first_code, code)
        checks.verify()

    def test_older_version_refused(self, life, wine, checks, installed):
        code = wine.install(life.msi)
        checks.true(f"msiexec /i {life.msi.name} /qn over {life.newer} fails", code != 0, code)
        installed(life.arch, life.newer)
        checks.verify()

    def test_silent_uninstall(self, life, wine, checks, files_before):
        assert wine.uninstall(life.newer_msi) == 0, f"msiexec /x {life.newer_msi.name} /qn failed"
        check_removed(wine, checks, files_before)
        checks.verify()


def test_one_architecture_replaces_the_other(packages, version, wine, checks, installed,
                                             files_before):
    x86, x64 = (msi_of(packages, version, arch) for arch in ARCHES)
    assert wine.install(x86) == 0, f"msiexec /i {x86.name} /qn failed"
    assert wine.install(x64) == 0, f"msiexec /i {x64.name} /qn over the x86 one failed"
    installed("x64", version)
    checks.expect(f"msiexec /x {x64.name} /qn", wine.uninstall(x64), 0)
    check_removed(wine, checks, files_before)
    checks.verify()


# The portable zips.

def read(path):
    """A file's bytes; none where it is missing, which the check then names."""
    return path.read_bytes() if path.is_file() else b""

@pytest.mark.parametrize("arch", ARCHES)
def test_zip(arch, packages, version, work, program, licence_for_notepad, checks):
    unpacked = work / f"unzipped-{arch}"
    with zipfile.ZipFile(packages / f"Tarvesco-{version}-{arch}.zip") as archive:
        checks.expect("contents", sorted(archive.namelist()), sorted(["LEEME.txt", *FILES]))
        archive.extractall(unpacked)
    checks.true("tarvesco.exe is the installer's", (unpacked / "tarvesco.exe").is_file()
                and filecmp.cmp(unpacked / "tarvesco.exe", program[arch], shallow=False))
    readme = read(unpacked / "LEEME.txt")
    checks.true("LEEME.txt starts with the UTF-8 mark", readme.startswith(b"\xef\xbb\xbf"),
                readme[:3])
    lines = readme.decode("utf-8-sig").split("\n")
    checks.expect("LEEME.txt lines without CR",
                  [line for line in lines[:-1] if not line.endswith("\r")], [])
    for what, text in [("the version", f"Tarvesco {version} para Windows"),
                       ("the installer", f"Tarvesco-{version}-{arch}.msi"),
                       ("the licence", "LICENCIA.txt")]:
        checks.expect(f"lines of LEEME.txt naming {what}",
                      len([line for line in lines if text in line]), 1)
    checks.true("LICENCIA.txt in the zip is the project's LICENSE with CRLF line ends",
                read(unpacked / "LICENCIA.txt") == licence_for_notepad)
    notices = read(unpacked / "TERCEROS.txt").decode("utf-8").splitlines()
    for heading in ["1. winpthreads", "GCC RUNTIME LIBRARY EXCEPTION"]:
        checks.expect(f"TERCEROS.txt lines starting {heading!r}",
                      len([line for line in notices if line.startswith(heading)]), 1)
    checks.verify()
