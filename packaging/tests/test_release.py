# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

"""A release signed with throwaway keys (conftest's), checked as a user would check it.

scripts/release.sh makes it (with --prebuilt, from the packages that the package checks left
in build/, as CI does): once with the Authenticode key on a PKCS#11 token, once with it in a
PKCS#12 file, its password in the environment. Then: SHA256SUMS and its signature; every
program and installer against the throwaway authorities, and one changed after signing
refused; the programs and installers without their signatures are the unsigned packages; the
winget and Scoop manifests, and broken copies of them refused; the metainfo in the .deb; the
signed installers installed and the signed programs started under Wine.
"""

import email.utils
import datetime
import filecmp
import json
import os
import pathlib
import re
import shutil
import subprocess
import zipfile

import pytest

from conftest import ARCHES, ROOT, program_folder, wine_in, work_folder
import windows_files


def debian_release():
    """The running release's number, as /etc/os-release's VERSION_ID gives it."""
    for line in pathlib.Path("/etc/os-release").read_text(encoding="utf-8").splitlines():
        if line.startswith("VERSION_ID="):
            return line.partition("=")[2].strip('"')
    return ""


@pytest.fixture(scope="module")
def work():
    return work_folder("release-check")


@pytest.fixture(scope="module")
def prebuilt(request):
    return ["--prebuilt"] if request.config.getoption("--prebuilt") else []


def make_release(keys, work, prebuilt, name, settings):
    """scripts/release.sh with these settings (in its environment, never its command line)
    and osslsigncode's built-in time-stamping authority; gives the release's folder."""
    env = dict(keys.env, **settings, TARVESCO_GPG_KEY=keys.fingerprint,
               TARVESCO_TEST_TSA_CERTS=str(keys.tsa_chain),
               TARVESCO_TEST_TSA_KEY=str(keys.path("tsa.key")))
    log = work / f"release-{name}.log"
    with open(log, "wb") as errors:
        done = subprocess.run(["scripts/release.sh", *prebuilt], cwd=ROOT, env=env,
                              stdout=subprocess.PIPE, stderr=errors, text=True)
    said = log.read_text(encoding="utf-8", errors="replace")
    folder = done.stdout.split("\n")[-2] if done.stdout.endswith("\n") else ""
    assert done.returncode == 0 and os.path.isdir(folder), \
        f"scripts/release.sh failed; its log, {log}, ends:\n" + "\n".join(said.splitlines()[-40:])
    print("\n".join(line for line in said.splitlines() if line.startswith("Authenticode:")))
    return ROOT / folder


def verify(keys, file):
    """osslsigncode's verdict against the throwaway authorities, and what it said."""
    done = subprocess.run(["osslsigncode", "verify", "-in", file, "-CAfile", keys.path("ca.pem"),
                           "-TSA-CAfile", keys.path("tsa-ca.pem")], capture_output=True,
                          text=True, errors="replace")
    return done.returncode == 0, done.stdout + done.stderr


def test_without_keys_the_release_stops_and_names_its_settings(prebuilt):
    env = {name: value for name, value in os.environ.items()
           if name not in ("TARVESCO_GPG_KEY", "TARVESCO_SIGN_PKCS12",
                           "TARVESCO_SIGN_PKCS11_MODULE", "TARVESCO_TIMESTAMP_URL")}
    done = subprocess.run(["scripts/release.sh", *prebuilt], cwd=ROOT, env=env,
                          capture_output=True, text=True)
    said = done.stdout + done.stderr
    assert done.returncode != 0, "scripts/release.sh signed without keys"
    for setting in ("TARVESCO_GPG_KEY", "TARVESCO_SIGN_PKCS12", "TARVESCO_TIMESTAMP_URL"):
        assert setting in said, f"scripts/release.sh without keys does not name {setting}: {said}"
    assert "Installing" not in said, f"scripts/release.sh without keys went on: {said}"


@pytest.fixture(scope="module")
def token_release(keys, work, prebuilt):
    """The installers of a release signed on the SoftHSM token, kept apart from the next one."""
    release = make_release(keys, work, prebuilt, "token", {
        "TARVESCO_SIGN_PKCS11_MODULE": "/usr/lib/softhsm/libsofthsm2.so",
        "TARVESCO_SIGN_PKCS11_KEY": "01",
        "TARVESCO_SIGN_PKCS11_CERT": str(keys.signer_chain),
        "TARVESCO_SIGN_PKCS11_PIN_FILE": str(keys.pin)})
    kept = work / "token"
    kept.mkdir()
    for msi in release.glob("Tarvesco-*.msi"):
        shutil.copy(msi, kept)
    return kept


@pytest.mark.parametrize("arch", ARCHES)
def test_installer_signed_on_the_token_verifies(arch, keys, token_release, version):
    ok, said = verify(keys, token_release / f"Tarvesco-{version}-{arch}.msi")
    assert ok and "Subject: /CN=Tarvesco test signer" in said, said[-2000:]


@pytest.fixture(scope="module")
def release(keys, work, prebuilt, token_release, version):
    release = make_release(keys, work, prebuilt, "pkcs12", {
        "TARVESCO_SIGN_PKCS12": str(keys.p12),
        "TARVESCO_SIGN_PKCS12_PASSWORD": keys.password.read_text(encoding="ascii").strip()})
    assert release.name == version, f"the release of {version} was made in {release}"
    for path in sorted(release.iterdir()):
        print(f"  {path.stat().st_size:10} {path.name}")
    return release


@pytest.fixture(scope="module")
def sums(release):
    return {line[66:]: line[:64]
            for line in (release / "SHA256SUMS").read_text(encoding="utf-8").splitlines()}


# Checksums and their signature.

def test_checksums_match(release):
    done = subprocess.run(["sha256sum", "--quiet", "-c", "SHA256SUMS"], cwd=release,
                          capture_output=True, text=True)
    assert done.returncode == 0, f"sha256sum -c SHA256SUMS: {done.stdout}{done.stderr}"


def test_gpgv_accepts_the_signature(release, keys):
    done = subprocess.run(["gpgv", "--keyring", keys.keyring, release / "SHA256SUMS.asc",
                           release / "SHA256SUMS"], capture_output=True, text=True)
    assert done.returncode == 0, f"gpgv: {done.stderr}"


def test_gpgv_refuses_changed_checksums(release, keys, work):
    changed = work / "SHA256SUMS"
    changed.write_text(re.sub(r"(?m)^[0-9a-f]{64}", "0" * 64,
                              (release / "SHA256SUMS").read_text(encoding="utf-8")),
                       encoding="utf-8")
    done = subprocess.run(["gpgv", "--keyring", keys.keyring, release / "SHA256SUMS.asc",
                           changed], capture_output=True)
    assert done.returncode != 0, "gpgv accepts a changed SHA256SUMS"


def test_checksums_cover_every_artefact(release, sums, version, checks):
    names = list(sums)
    for kind in ("deb", "dsc", "tar.xz", "msi", "zip", "spdx"):
        checks.true(f"a .{kind} in SHA256SUMS", any(name.endswith(f".{kind}") for name in names),
                    names)
    checks.true("the release notes in SHA256SUMS", "NEWS.md" in names, names)
    for debian in ("12", "13"):
        checks.true(f"a .deb for Debian {debian} in SHA256SUMS",
                    any(re.fullmatch(rf"tarvesco_{re.escape(version)}~deb{debian}_[a-z0-9]+\.deb",
                                     name) for name in names), names)
    checks.expect(".dsc files in SHA256SUMS", len([n for n in names if n.endswith(".dsc")]), 1)
    sbom = (release / f"tarvesco-{version}.spdx").read_text(encoding="utf-8")
    checks.true("the SBOM is SPDX", re.search(r"(?m)^SPDXVersion: SPDX-2", sbom), sbom[:200])
    checks.verify()


# Authenticode.

@pytest.fixture(scope="module")
def unpacked(release, work, version):
    """Each architecture's signed zip and installer unpacked, and the unsigned zip the
    release was made from."""
    folders = {}
    for arch in ARCHES:
        folder = work / arch
        with zipfile.ZipFile(release / f"Tarvesco-{version}-{arch}.zip") as archive:
            archive.extractall(folder / "zip")
        with zipfile.ZipFile(ROOT / f"build/windows-package/Tarvesco-{version}-{arch}.zip") as archive:
            archive.extractall(folder / "unsigned")
        (folder / "msi").mkdir()
        subprocess.run(["msiextract", release / f"Tarvesco-{version}-{arch}.msi"],
                       cwd=folder / "msi", stdout=subprocess.DEVNULL, check=True)
        folders[arch] = folder
    return folders


def installer_file(unpacked, arch, name):
    found = list((unpacked[arch] / "msi").rglob(name))
    assert len(found) == 1, f"{arch}: {len(found)} files {name} in the installer"
    return found[0]


SIGNED = ["the zip's program", "the installer's program", "the installer"]


def signed_file(which, arch, unpacked, release, version):
    return {"the zip's program": lambda: unpacked[arch] / "zip/tarvesco.exe",
            "the installer's program": lambda: installer_file(unpacked, arch, "tarvesco.exe"),
            "the installer": lambda: release / f"Tarvesco-{version}-{arch}.msi"}[which]()


@pytest.mark.parametrize("which", SIGNED)
@pytest.mark.parametrize("arch", ARCHES)
def test_signed_and_verified(arch, which, keys, unpacked, release, version, checks):
    ok, said = verify(keys, signed_file(which, arch, unpacked, release, version))
    if arch == "x64" and which == "the installer":
        print(said)
    checks.true("osslsigncode verify succeeds", ok)
    for what, pattern in [("the signature verified", r"(?m)^Signature verification: ok"),
                          ("the time stamp verified",
                           r"(?m)^Timestamp Server Signature verification: ok"),
                          ("the program's name", r"Text description: Tarvesco"),
                          ("its homepage", r"URL description: https://tarvesco\.es"),
                          ("SHA-256", r"Message digest algorithm *: SHA256")]:
        checks.true(f"osslsigncode verify: {what}", re.search(pattern, said))
    if checks.failed:
        checks.failed.append(said[-2000:])
    checks.verify()


@pytest.mark.parametrize("arch", ARCHES)
def test_installer_and_zip_hold_the_same_files(arch, unpacked, checks):
    for name in ("tarvesco.exe", "LICENCIA.txt", "TERCEROS.txt"):
        in_zip = unpacked[arch] / "zip" / name
        in_msi = list((unpacked[arch] / "msi").rglob(name))
        checks.true(f"{name} in both the installer and the zip", in_zip.is_file() and in_msi)
        if name == "tarvesco.exe" and in_zip.is_file() and in_msi:
            checks.true("the installer's and the zip's programs are the same",
                        filecmp.cmp(in_zip, in_msi[0], shallow=False))
    checks.verify()


@pytest.mark.parametrize("what", ["program", "installer"])
@pytest.mark.parametrize("arch", ARCHES)
def test_changed_after_signing_fails_verify(arch, what, keys, unpacked, release, version, work):
    """One byte changed: in the middle of the program's code, or in the installer's cabinet
    (the stream that holds the files)."""
    if what == "program":
        original = unpacked[arch] / "zip/tarvesco.exe"
    else:
        original = release / f"Tarvesco-{version}-{arch}.msi"
    data = bytearray(original.read_bytes())
    offset = data.index(b"MSCF") + 200 if what == "installer" else len(data) // 2
    data[offset] = (data[offset] + 1) % 256
    tampered = work / arch / f"tampered{original.suffix}"
    tampered.write_bytes(data)
    ok, said = verify(keys, tampered)
    assert not ok, f"{arch}: the {what} changed after signing still verifies:\n{said[-1000:]}"


@pytest.mark.parametrize("arch", ARCHES)
def test_program_without_its_signature_is_the_unsigned_one(arch, unpacked):
    removed = unpacked[arch] / "removed.exe"
    subprocess.run(["osslsigncode", "remove-signature", "-in", unpacked[arch] / "zip/tarvesco.exe",
                    "-out", removed], stdout=subprocess.DEVNULL, check=True)
    assert filecmp.cmp(removed, unpacked[arch] / "unsigned/tarvesco.exe", shallow=False), \
        f"{arch}: tarvesco.exe without its signature differs from the unsigned packaged program"


@pytest.mark.parametrize("arch", ARCHES)
def test_installer_without_its_signature_is_the_one_packaged_again(arch, unpacked, release,
                                                                   version):
    """osslsigncode writes the installer's container anew when it adds or removes a signature:
    what is signed, and compared, is every table and stream, byte for byte."""
    folder = unpacked[arch]
    subprocess.run(["osslsigncode", "remove-signature", "-in",
                    release / f"Tarvesco-{version}-{arch}.msi", "-out", folder / "removed.msi"],
                   stdout=subprocess.DEVNULL, check=True)
    program = folder / "zip/tarvesco.exe"
    subprocess.run(["cmake", f"-DPROGRAM={program}", f"-DVERSION={version}", f"-DARCH={arch}",
                    f"-DOUTPUT_DIR={folder / 'again'}", "-P", "packaging/win32/package.cmake"],
                   cwd=ROOT, stdout=subprocess.DEVNULL, check=True,
                   env=dict(os.environ,
                            SOURCE_DATE_EPOCH=str(windows_files.PE(program).time_stamp)))
    for name, msi in [("removed", folder / "removed.msi"),
                      ("again", folder / f"again/Tarvesco-{version}-{arch}.msi")]:
        (folder / f"dump-{name}").mkdir()
        subprocess.run(["msidump", "-t", "-s", msi], cwd=folder / f"dump-{name}",
                       stdout=subprocess.DEVNULL, check=True)
    differences = subprocess.run(["diff", "-r", "dump-removed", "dump-again"], cwd=folder,
                                 capture_output=True, text=True, errors="replace")
    assert differences.returncode == 0, \
        f"{arch}: the installer without its signature differs from one packaged again:\n" \
        + "\n".join(differences.stdout.splitlines()[:5])


# The winget and Scoop manifests.

def check_manifests(release, folder=None):
    return subprocess.run(["/usr/bin/python3", "packaging/release/manifests.py", "check",
                           release, *([folder] if folder else [])], cwd=ROOT,
                          capture_output=True, text=True)


def test_manifests_valid_and_true_to_the_release(release):
    done = check_manifests(release)
    print((release / "winget/Tarvesco.Tarvesco.installer.yaml").read_text(encoding="utf-8"))
    assert done.returncode == 0, f"manifests.py check: {done.stdout}{done.stderr}"


def without_32bit_url(text):
    manifest = json.loads(text)
    del manifest["architecture"]["32bit"]["url"]
    return json.dumps(manifest)


INSTALLER = "winget/Tarvesco.Tarvesco.installer.yaml"
BROKEN = {
    "another installer's hash": (INSTALLER, lambda t, s: t.replace(s["x64.msi"], "AB" * 32)),
    "a hash that is no hash": (INSTALLER, lambda t, s: t.replace(s["x64.msi"],
                                                                 s["x64.msi"][:-1] + "Z")),
    "no licence": ("winget/Tarvesco.Tarvesco.locale.es-ES.yaml",
                   lambda t, s: re.sub(r"(?m)^License: .*\n", "", t)),
    "no package version": ("winget/Tarvesco.Tarvesco.yaml",
                           lambda t, s: re.sub(r"(?m)^PackageVersion: .*\n", "", t)),
    "a date that is no date": (INSTALLER, lambda t, s: re.sub(r"(?m)(ReleaseDate: )\S+",
                                                              r"\g<1>2026-13-45", t, count=1)),
    "a zip's hash changed": ("scoop/tarvesco.json",
                             lambda t, s: t.replace(s["x86.zip"], "cd" * 32)),
    "no url for 32-bit": ("scoop/tarvesco.json", lambda t, s: without_32bit_url(t)),
}


@pytest.mark.parametrize("broken", BROKEN)
def test_broken_manifest_refused(broken, release, sums, work):
    name, change = BROKEN[broken]
    folder = work / f"broken-{broken.replace(' ', '-')}"
    for kind in ("winget", "scoop"):
        shutil.copytree(release / kind, folder / kind)
    hashes = {"x64.msi": next(h for n, h in sums.items() if n.endswith("-x64.msi")).upper(),
              "x86.zip": next(h for n, h in sums.items() if n.endswith("-x86.zip"))}
    original = (release / name).read_text(encoding="utf-8")
    changed = change(original, hashes)
    assert changed != original, f"breaking it as {broken!r} changed nothing in {name}"
    (folder / name).write_text(changed, encoding="utf-8")
    done = check_manifests(release, folder)
    assert done.returncode != 0, f"a manifest with {broken} passes the check"
    print(f"refused: {(done.stderr or done.stdout).splitlines()[0]}")


# The metainfo in the Debian package.

@pytest.fixture(scope="module")
def metainfo(release, work, version):
    debs = list(release.glob(f"tarvesco_{version}~deb{debian_release()}_*.deb"))
    assert len(debs) == 1, f"no single .deb for Debian {debian_release()} in {release}"
    subprocess.run(["dpkg-deb", "-x", debs[0], work / "deb"], check=True)
    found = list((work / "deb/usr/share/metainfo").glob("*.metainfo.xml"))
    assert len(found) == 1, "no single metainfo in the .deb"
    return found[0]


def test_metainfo_valid_pedantically(metainfo):
    done = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net", metainfo],
                          capture_output=True, text=True)
    said = done.stdout + done.stderr
    # The id keeps its capitals; Debian 12's appstreamcli (0.16) predates <developer>
    # (AppStream 1.0).
    notes = [line for line in said.splitlines() if re.match(r"[EWIP]: ", line)
             and not re.search(r"cid-contains-uppercase-letter|unknown-tag developer$", line)]
    assert "Validation was successful" in said and not notes, \
        f"appstreamcli validate --pedantic:\n{said}"


def test_metainfo_release_dated_from_the_changelog(metainfo, version):
    stamp = subprocess.run(["dpkg-parsechangelog", "-S", "Date"], cwd=ROOT, check=True,
                           capture_output=True, text=True).stdout.strip()
    date = email.utils.parsedate_to_datetime(stamp).astimezone(datetime.timezone.utc).date()
    expected = f'<release type="stable" version="{version}" date="{date.isoformat()}'
    assert expected in metainfo.read_text(encoding="utf-8"), \
        f"the metainfo has no {expected}...: release {version} dated from debian/changelog"


# Under Wine.

@pytest.fixture(scope="module")
def wine(work, display, probe_exe, wine32):
    # The package checks' prefix, where CI has just made it (every install there was removed
    # again), else one of this check's own.
    prefix = ROOT / "build/windows-package-check/prefix"
    if not (prefix / "system.reg").exists():
        prefix = work / "prefix"
    with wine_in(prefix, display, probe_exe, wine32) as wine:
        yield wine


@pytest.mark.parametrize("arch", ["x64", "x86"])
def test_signed_installer_installs_and_signed_program_starts(arch, release, version, wine,
                                                             wine32, checks):
    wine32.require(arch)
    if arch == "x86":
        print(f"x86: {wine32.way}")
    msi = release / f"Tarvesco-{version}-{arch}.msi"
    assert wine.install(msi) == 0, f"msiexec /i {msi.name} /qn failed"
    try:
        window = wine.start(program_folder(arch) + "\\tarvesco.exe", arch)
        print(window)
        checks.expect("top-level window found", window.get("TopLevel"), "yes")
        checks.expect("exit code after Close", window.get("ExitCode"), "0")
    finally:
        checks.expect(f"msiexec /x {msi.name} /qn", wine.uninstall(msi), 0)
    checks.verify()
