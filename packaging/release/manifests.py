#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

"""The store records of one release, made from its SHA256SUMS and its installers' codes.

    manifests.py write RELEASE_FOLDER VERSION DATE BASE_URL
        writes RELEASE_FOLDER/winget/ (the version, default-locale and installer manifests,
        schema 1.12.0) and RELEASE_FOLDER/scoop/tarvesco.json, for the MSIs and zips that
        RELEASE_FOLDER/SHA256SUMS lists; the MSIs' product and upgrade codes are read with
        msiinfo. Each package is downloaded from BASE_URL/VERSION/NAME.
    manifests.py check RELEASE_FOLDER [MANIFEST_FOLDER]
        checks the manifests in MANIFEST_FOLDER (default: the release's) against the published
        JSON schemas in packaging/release/schemas/ and against the release: every hash is the
        one SHA256SUMS gives for the file the address names, every product code the one its
        MSI holds. Exits 1, saying what is wrong, when anything is.

YAML is read with dates and numbers left as text: a version such as 1.10 or a date stays the
string the stores read.
"""

import json
import pathlib
import re
import sys

import jsonschema
import yaml

import windows_files

HERE = pathlib.Path(__file__).resolve().parent
SCHEMAS = HERE / "schemas"
MANIFEST_VERSION = "1.12.0"
IDENTIFIER = "Tarvesco.Tarvesco"
LOCALE = "es-ES"
PUBLISHER = "Tarvesco"
HOMEPAGE = "https://tarvesco.es"
SUMMARY = "Mide a qué velocidad se lee un fichero"
DESCRIPTION = (
    "Tarvesco lee un fichero desde el principio, en bloques de 6144 bytes y a través de la "
    "caché normal del sistema, hasta terminarlo o agotar el límite de tiempo elegido (de 1 a "
    "999 segundos), y muestra los kilobytes leídos, los segundos empleados y la velocidad en "
    "KB/s."
)
ARCHITECTURES = {"x86": "32bit", "x64": "64bit"}


class TextLoader(yaml.SafeLoader):
    """SafeLoader without the implicit dates and floats: 2026-12-14 and 1.10 stay text."""


TextLoader.yaml_implicit_resolvers = {
    first: [(tag, regexp) for tag, regexp in resolvers
            if tag not in ("tag:yaml.org,2002:timestamp", "tag:yaml.org,2002:float")]
    for first, resolvers in yaml.SafeLoader.yaml_implicit_resolvers.copy().items()
}


def read_sums(folder):
    sums = {}
    for line in (folder / "SHA256SUMS").read_text(encoding="utf-8").splitlines():
        digest, name = line.split(maxsplit=1)
        sums[name.lstrip("*")] = digest.lower()
    return sums


def msi_property(msi, name):
    value = windows_files.properties(msi).get(name)
    if value is None:
        raise SystemExit(f"error: {msi.name} has no property {name}")
    return value


def package_names(version, sums):
    names = {}
    for arch in ARCHITECTURES:
        for kind in ("msi", "zip"):
            name = f"Tarvesco-{version}-{arch}.{kind}"
            if name not in sums:
                raise SystemExit(f"error: SHA256SUMS does not list {name}")
            names[arch, kind] = name
    return names


def yaml_text(kind, document):
    header = (f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}."
              f"{MANIFEST_VERSION}.schema.json\n"
              "# Made by scripts/release.sh from the release's SHA256SUMS: not to be edited.\n\n")
    return header + yaml.safe_dump(document, sort_keys=False, allow_unicode=True, width=100)


def write(folder, version, date, base_url):
    sums = read_sums(folder)
    names = package_names(version, sums)
    base_url = base_url.rstrip("/")

    def url(name, version=version):
        return f"{base_url}/{version}/{name}"

    common = {"PackageIdentifier": IDENTIFIER, "PackageVersion": version}
    installers = []
    for arch in ARCHITECTURES:
        msi = folder / names[arch, "msi"]
        product_code = msi_property(msi, "ProductCode")
        installers.append({
            "Architecture": arch,
            "InstallerType": "msi",
            "Scope": "machine",
            "InstallerUrl": url(msi.name),
            "InstallerSha256": sums[msi.name].upper(),
            "ProductCode": product_code,
            "ReleaseDate": date,
            "AppsAndFeaturesEntries": [{
                "DisplayName": msi_property(msi, "ProductName"),
                "Publisher": msi_property(msi, "Manufacturer"),
                "DisplayVersion": msi_property(msi, "ProductVersion"),
                "ProductCode": product_code,
                "UpgradeCode": msi_property(msi, "UpgradeCode"),
            }],
        })
    winget = folder / "winget"
    winget.mkdir(exist_ok=True)
    documents = {
        "version": {**common, "DefaultLocale": LOCALE, "ManifestType": "version"},
        "defaultLocale": {
            **common, "PackageLocale": LOCALE, "Publisher": PUBLISHER, "PublisherUrl": HOMEPAGE,
            "Author": "Equipo de Tarvesco", "PackageName": "Tarvesco", "PackageUrl": HOMEPAGE,
            "License": "MIT", "Copyright": "Copyright (c) 2026 The Tarvesco developers",
            "ShortDescription": SUMMARY, "Description": DESCRIPTION, "Moniker": "tarvesco",
            "Tags": ["disco", "lectura", "rendimiento", "velocidad"],
            "ReleaseNotesUrl": url("NEWS.md"), "ManifestType": "defaultLocale",
        },
        "installer": {**common, "Installers": installers, "ManifestType": "installer"},
    }
    files = {"version": f"{IDENTIFIER}.yaml",
             "defaultLocale": f"{IDENTIFIER}.locale.{LOCALE}.yaml",
             "installer": f"{IDENTIFIER}.installer.yaml"}
    for kind, document in documents.items():
        document["ManifestVersion"] = MANIFEST_VERSION
        (winget / files[kind]).write_text(yaml_text(kind, document), encoding="utf-8")

    scoop = folder / "scoop"
    scoop.mkdir(exist_ok=True)
    manifest = {
        "version": version,
        "description": SUMMARY,
        "homepage": HOMEPAGE,
        "license": "MIT",
        "architecture": {
            bits: {"url": url(names[arch, "zip"]), "hash": sums[names[arch, "zip"]]}
            for arch, bits in ARCHITECTURES.items()
        },
        "bin": "tarvesco.exe",
        "shortcuts": [["tarvesco.exe", "Tarvesco"]],
        # The downloads' page lists every version's packages; each version's folder holds the
        # SHA256SUMS that Scoop takes the new hashes from.
        "checkver": {"url": f"{base_url}/", "regex": r"Tarvesco-([\d.]+)-x64\.zip"},
        "autoupdate": {
            "architecture": {
                bits: {"url": url(f"Tarvesco-$version-{arch}.zip", "$version"),
                       "hash": {"url": "$baseurl/SHA256SUMS"}}
                for arch, bits in ARCHITECTURES.items()
            },
        },
    }
    (scoop / "tarvesco.json").write_text(
        json.dumps(manifest, indent=4, ensure_ascii=False) + "\n", encoding="utf-8")


def check(folder, manifests):
    sums = read_sums(folder)
    problems = []

    def validate(what, document, schema_file):
        schema = json.loads(schema_file.read_text(encoding="utf-8"))
        validator = jsonschema.Draft7Validator(schema, format_checker=jsonschema.FormatChecker())
        for error in sorted(validator.iter_errors(document), key=lambda e: list(e.path)):
            where = "/".join(str(part) for part in error.path) or "(top)"
            problems.append(f"{what}: {where}: {error.message}")

    def same_hash(what, address, digest):
        name = address.rsplit("/", 1)[-1]
        if name not in sums:
            problems.append(f"{what}: {name} is not in SHA256SUMS")
        elif str(digest).lower() != sums[name]:
            problems.append(f"{what}: the hash of {name} is {digest}, SHA256SUMS says {sums[name]}")

    winget = manifests / "winget"
    kinds = {"version": f"{IDENTIFIER}.yaml",
             "defaultLocale": f"{IDENTIFIER}.locale.{LOCALE}.yaml",
             "installer": f"{IDENTIFIER}.installer.yaml"}
    documents = {}
    for kind, name in kinds.items():
        path = winget / name
        if not path.is_file():
            problems.append(f"winget: {name} is missing")
            continue
        document = yaml.load(path.read_text(encoding="utf-8"), Loader=TextLoader)
        documents[kind] = document
        validate(f"winget {name}", document,
                 SCHEMAS / f"winget-{MANIFEST_VERSION}" / f"manifest.{kind}.{MANIFEST_VERSION}.json")
    versions = {d.get("PackageVersion") for d in documents.values() if isinstance(d, dict)}
    if len(versions) > 1:
        problems.append(f"winget: the manifests name different versions: {sorted(map(str, versions))}")
    for index, installer in enumerate((documents.get("installer") or {}).get("Installers") or []):
        what = f"winget installer {index + 1}"
        same_hash(what, installer.get("InstallerUrl", ""), installer.get("InstallerSha256"))
        msi = folder / installer.get("InstallerUrl", "").rsplit("/", 1)[-1]
        if msi.is_file():
            codes = [installer.get("ProductCode")] + [
                entry.get("ProductCode") for entry in installer.get("AppsAndFeaturesEntries") or []]
            if any(code != msi_property(msi, "ProductCode") for code in codes):
                problems.append(f"{what}: a product code is not that of {msi.name}")
            upgrade = [entry.get("UpgradeCode") for entry in installer.get("AppsAndFeaturesEntries") or []]
            if upgrade != [msi_property(msi, "UpgradeCode")]:
                problems.append(f"{what}: the upgrade code is not that of {msi.name}")

    path = manifests / "scoop" / "tarvesco.json"
    if not path.is_file():
        problems.append("scoop: tarvesco.json is missing")
    else:
        document = json.loads(path.read_text(encoding="utf-8"))
        validate("scoop tarvesco.json", document, SCHEMAS / "scoop" / "schema.json")
        for field in ("version", "description", "homepage", "license", "bin", "shortcuts",
                      "checkver", "autoupdate"):
            if field not in document:
                problems.append(f"scoop tarvesco.json: no {field}")
        for bits in ARCHITECTURES.values():
            entry = document.get("architecture", {}).get(bits)
            if not isinstance(entry, dict):
                problems.append(f"scoop tarvesco.json: no architecture {bits}")
            elif "url" not in entry or "hash" not in entry:
                problems.append(f"scoop tarvesco.json: architecture {bits} has no url or no hash")
            else:
                same_hash(f"scoop {bits}", entry["url"], entry["hash"])

    for problem in problems:
        print(f"manifest: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"manifests in {manifests}: winget {MANIFEST_VERSION} and Scoop, valid and true to the release")
    return 0


def main(argv):
    if len(argv) == 6 and argv[1] == "write":
        folder, version, date, base_url = pathlib.Path(argv[2]), argv[3], argv[4], argv[5]
        if not re.fullmatch(r"\d{4}-\d{2}-\d{2}", date):
            raise SystemExit(f"error: the release date is YYYY-MM-DD, not {date}")
        write(folder, version, date, base_url)
        return 0
    if len(argv) in (3, 4) and argv[1] == "check":
        folder = pathlib.Path(argv[2])
        return check(folder, pathlib.Path(argv[3]) if len(argv) == 4 else folder)
    print(__doc__.split("\n\n")[1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
