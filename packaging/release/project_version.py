#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

"""The project's version, as CMakeLists.txt's project() gives it: the one source of it.

    project_version.py          prints it
    project_version.py check    prints it, after checking that debian/changelog's newest
                                entry is the same version and that NEWS.md has its notes;
                                exits 1 saying which disagrees
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]


def project_version(root=ROOT):
    text = (pathlib.Path(root) / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"^project\(Tarvesco\b[^)]*?\bVERSION\s+([0-9]+\.[0-9]+\.[0-9]+)\b",
                      text, re.MULTILINE)
    if not found:
        raise ValueError("CMakeLists.txt's project(Tarvesco ...) gives no VERSION x.y.z")
    return found.group(1)


def changelog_version(root=ROOT):
    """The newest entry's version, the one dpkg-parsechangelog gives."""
    with open(pathlib.Path(root) / "debian/changelog", encoding="utf-8") as changelog:
        found = re.match(r"tarvesco \(([^)]+)\)", changelog.readline())
    if not found:
        raise ValueError("debian/changelog does not start with a tarvesco (VERSION) entry")
    return found.group(1)


def news_versions(root=ROOT):
    """The versions NEWS.md has notes for, each a "Version x.y.z" heading."""
    text = (pathlib.Path(root) / "NEWS.md").read_text(encoding="utf-8")
    return re.findall(r"^Version ([0-9.]+)\n-+$", text, re.MULTILINE)


def disagreements(root=ROOT):
    version = project_version(root)
    found = []
    if changelog_version(root) != version:
        found.append(f"debian/changelog is at version {changelog_version(root)}, "
                     f"CMakeLists.txt at {version}")
    if version not in news_versions(root):
        found.append(f"NEWS.md has no notes for version {version} (it has: "
                     f"{', '.join(news_versions(root)) or 'none'})")
    return found


def main(arguments):
    if arguments not in ([], ["check"]):
        raise SystemExit("usage: project_version.py [check]")
    try:
        problems = disagreements() if arguments else []
        version = project_version()
    except (OSError, ValueError) as error:
        raise SystemExit(f"error: {error}") from None
    if problems:
        raise SystemExit("\n".join(f"error: {problem}" for problem in problems))
    print(version)


if __name__ == "__main__":
    main(sys.argv[1:])
