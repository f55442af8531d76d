#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

"""Writes the release's bill of materials, an SPDX 2.3 document in JSON, from
the tarball itself: every file in it, by its path under the tarball's top
folder, with its SHA-1 (which SPDX 2.3 requires) and SHA-256, its license and
its copyright, and the package with its version, its download name and the
tarball's checksums. A maintainer tool, run by the dist workflow
(cmake/dist.cmake).
   spdx.py TARBALL NAME OUTPUT
NAME is the folder the tarball unpacks into, person-<version>. The document's
time is SOURCE_DATE_EPOCH's, which dist sets to the commit's, and its
namespace is named by the tarball's SHA-256, so the same tarball gives the
same bytes, whoever makes it and wherever.

A file's license and copyright are read as REUSE reads them, from its own
lines, or from the file beside it named <file>.license when there is one. A
file that has neither fails the run, naming it; `reuse lint` in CI is what
holds the tree to the REUSE specification as a whole. The license texts
themselves (LICENSE, and LICENSES/<id>.txt) carry none, as REUSE asks: they
are the terms, not work under them, and the document says NOASSERTION for
them."""

import datetime
import hashlib
import json
import os
import re
import sys
import tarfile
import tempfile

# REUSE-IgnoreStart
TAGS = re.compile(r"SPDX-(FileCopyrightText|License-Identifier):[ \t]+(.*?)[ \t]*(?:\*/|-->)?[ \t]*$",
                  re.MULTILINE)
IGNORED = re.compile(r"REUSE-IgnoreStart.*?(?:REUSE-IgnoreEnd|\Z)", re.DOTALL)
# REUSE-IgnoreEnd
LICENSE_TEXT = re.compile(r"^(?:LICENSE|LICENSES/[^/]+\.txt)$")
NOASSERTION = "NOASSERTION"


def tags(data):
    """The copyright lines and license expressions that DATA gives."""
    text = IGNORED.sub("", data.decode("utf-8", "replace"))
    found = {"FileCopyrightText": [], "License-Identifier": []}
    for tag, value in TAGS.findall(text):
        if value not in found[tag]:
            found[tag].append(value)
    return found["FileCopyrightText"], found["License-Identifier"]


def expression(licenses):
    """One SPDX expression for all of LICENSES: each applies."""
    if len(licenses) == 1:
        return licenses[0]
    return " AND ".join("(%s)" % e if " " in e else e for e in licenses)


def main(tarball, name, output):
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not epoch.isdigit():
        sys.exit("spdx.py: SOURCE_DATE_EPOCH gives no time for the document: '%s'" % epoch)
    created = datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc)
    with open(tarball, "rb") as f:
        whole = f.read()
    contents = {}
    with tarfile.open(tarball, "r:gz") as archive:
        for member in archive:
            if member.isdir() or member.type == tarfile.XGLTYPE:
                continue
            path = member.name
            if not path.startswith(name + "/") or not member.isreg():
                sys.exit("spdx.py: %s holds %s, which is no file under %s/" % (tarball, path, name))
            contents[path[len(name) + 1:]] = archive.extractfile(member).read()

    files, unlicensed, every_license, every_copyright = [], [], [], []
    for path in sorted(contents):
        data = contents[path]
        if LICENSE_TEXT.match(path):
            copyrights, licenses = [], []
        else:
            copyrights, licenses = tags(contents.get(path + ".license", data))
            if not copyrights or not licenses:
                unlicensed.append(path)
        every_license += [e for e in licenses if e not in every_license]
        every_copyright += [c for c in copyrights if c not in every_copyright]
        license = expression(licenses) if licenses else NOASSERTION
        files.append({
            "fileName": "./" + path,
            "SPDXID": "SPDXRef-File-" + hashlib.sha1(path.encode()).hexdigest(),
            "checksums": [
                {"algorithm": "SHA1", "checksumValue": hashlib.sha1(data).hexdigest()},
                {"algorithm": "SHA256", "checksumValue": hashlib.sha256(data).hexdigest()},
            ],
            "licenseConcluded": license,
            "licenseInfoInFiles": licenses or [NOASSERTION],
            "copyrightText": "\n".join(copyrights) or NOASSERTION,
        })
    if unlicensed:
        sys.exit("spdx.py: these files in %s give no license or no copyright, in themselves or in "
                 "a <file>.license beside them:\n  %s" % (tarball, "\n  ".join(unlicensed)))

    version = name[len("person-"):]
    sha256 = hashlib.sha256(whole).hexdigest()
    # SPDX 2.3's package verification code: the SHA-1 of the files' SHA-1s,
    # sorted and joined.
    code = hashlib.sha1("".join(sorted(f["checksums"][0]["checksumValue"] for f in files))
                        .encode()).hexdigest()
    package = "SPDXRef-Package-person"
    document = {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": name,
        "documentNamespace": "https://spdx.org/spdxdocs/%s-%s" % (name, sha256),
        "creationInfo": {
            "created": created.strftime("%Y-%m-%dT%H:%M:%SZ"),
            "creators": ["Organization: The person authors", "Tool: person-spdx.py"],
        },
        "packages": [{
            "name": "person",
            "SPDXID": package,
            "versionInfo": version,
            "supplier": "Organization: The person authors",
            "packageFileName": os.path.basename(tarball),
            "downloadLocation": NOASSERTION,
            "primaryPackagePurpose": "SOURCE",
            "filesAnalyzed": True,
            "packageVerificationCode": {"packageVerificationCodeValue": code},
            "checksums": [
                {"algorithm": "SHA1", "checksumValue": hashlib.sha1(whole).hexdigest()},
                {"algorithm": "SHA256", "checksumValue": sha256},
            ],
            "licenseConcluded": expression(sorted(every_license)),
            "licenseDeclared": expression(sorted(every_license)),
            "licenseInfoFromFiles": sorted(every_license),
            "copyrightText": "\n".join(every_copyright),
        }],
        "files": files,
        "relationships": [{"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES",
                           "relatedSpdxElement": package}]
        + [{"spdxElementId": package, "relationshipType": "CONTAINS",
            "relatedSpdxElement": f["SPDXID"]} for f in files],
    }
    # Whole or not at all, and readable by all as the tarball is, whatever
    # the umask.
    folder = os.path.dirname(os.path.abspath(output))
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".spdx.")
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            json.dump(document, f, indent=2, ensure_ascii=False)
            f.write("\n")
        os.chmod(temporary, 0o644)
        os.replace(temporary, output)
    except BaseException:
        os.unlink(temporary)
        raise


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: spdx.py TARBALL NAME OUTPUT")
    main(*sys.argv[1:])
