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

A file's license and copyright are read from its SPDX-License-Identifier
and SPDX-FileCopyrightText lines, less what REUSE-IgnoreStart and
REUSE-IgnoreEnd enclose, or from the file beside it named <file>.license
when there is one, as REUSE reads them; `reuse lint` in CI is what holds the
tree to REUSE's rules as a whole. The run fails, naming the file,
where a file gives no license or no copyright, and where what follows a
license tag, less a comment's end, is no SPDX license expression: the bill
says nothing it has to guess. The license texts themselves (LICENSE, and
LICENSES/<id>.txt) carry none, as REUSE asks: they are the terms, not work
under them, and the document says NOASSERTION for them."""

import datetime
import hashlib
import json
import os
import re
import sys
import tarfile
import tempfile

# REUSE-IgnoreStart
TAG = re.compile(r"SPDX-(FileCopyrightText|License-Identifier):[ \t]+(.*)")
IGNORED = re.compile(r"REUSE-IgnoreStart.*?(?:REUSE-IgnoreEnd|\Z)", re.DOTALL)
# REUSE-IgnoreEnd
# What may close a comment or an attribute after a tag's value: C's, XML's,
# OCaml's, Haskell's, templates', an attribute's quote and tag end. A bare
# quote is not among them: a tag in a string is code, not a license.
CLOSING = ("*/", "-->", "*)", "-}", "#}", "%>")
ATTRIBUTE_END = re.compile(r"[\"']\s*/?>$")
TOKEN = re.compile(r"\(|\)|[A-Za-z0-9][A-Za-z0-9.+-]*")
OPERATORS = {"AND", "OR", "WITH"}
PARENTHESES = {"(", ")"}
LICENSE_TEXT = re.compile(r"^(?:LICENSE|LICENSES/[^/]+\.txt)$")
NOASSERTION = "NOASSERTION"


def licenses_in(value):
    """The licenses that the SPDX expression VALUE names, each with its
    exception (SPDX's licenseInfoInFiles), or None where VALUE is no
    expression."""
    tokens = TOKEN.findall(value)
    if not tokens or "".join(tokens) != re.sub(r"\s", "", value):
        return None
    named, depth, i, want_license = [], 0, 0, True
    while i < len(tokens):
        token = tokens[i]
        if want_license and token == "(":
            depth += 1
        elif want_license and token not in OPERATORS | PARENTHESES:
            if tokens[i + 1:i + 2] == ["WITH"]:
                if tokens[i + 2:i + 3] == [] or tokens[i + 2] in OPERATORS | PARENTHESES:
                    return None
                token += " WITH " + tokens[i + 2]
                i += 2
            named.append(token)
            want_license = False
        elif not want_license and token == ")" and depth:
            depth -= 1
        elif not want_license and token in ("AND", "OR"):
            want_license = True
        else:
            return None
        i += 1
    return named if not want_license and not depth else None


def unclosed(value):
    """VALUE less the comment's or attribute's end after it, and with its
    spaces made one."""
    value = " ".join(value.split())
    while True:
        end = ATTRIBUTE_END.search(value)
        closing = next((c for c in CLOSING if value.endswith(c)), None)
        if end:
            value = value[:end.start()].rstrip()
        elif closing:
            value = value[:-len(closing)].rstrip()
        else:
            return value


def tags(data):
    """The copyright lines and license expressions that DATA gives, and the
    license lines that hold no expression."""
    text = IGNORED.sub("", data.decode("utf-8", "replace"))
    found = {"FileCopyrightText": [], "License-Identifier": [], "wrong": []}
    # Lines end at a line feed alone, as REUSE reads them.
    for line in text.split("\n"):
        match = TAG.search(line)
        if not match:
            continue
        tag, value = match.group(1), unclosed(match.group(2))
        if tag == "License-Identifier" and licenses_in(value) is None:
            tag = "wrong"
            value = line.strip()
        if value and value not in found[tag]:
            found[tag].append(value)
    return found["FileCopyrightText"], found["License-Identifier"], found["wrong"]


def expression(expressions):
    """One SPDX expression for all of EXPRESSIONS: each applies."""
    if len(expressions) == 1:
        return expressions[0]
    return " AND ".join("(%s)" % e if " " in e else e for e in expressions)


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
            if path[len(name) + 1:] in contents:
                sys.exit("spdx.py: %s holds %s twice" % (tarball, path))
            contents[path[len(name) + 1:]] = archive.extractfile(member).read()
    # As REUSE asks, each license and exception named has its text in
    # LICENSES/; those texts are also what a LicenseRef- is defined by.
    texts = {m.group(1): path for path in contents
             for m in [re.fullmatch(r"LICENSES/([^/]+)\.txt", path)] if m}

    files, unlicensed, wrong = [], [], []
    every_expression, every_license, every_copyright = [], set(), []
    for path in sorted(contents):
        data = contents[path]
        copyrights, expressions, named = [], [], set()
        if not LICENSE_TEXT.match(path):
            copyrights, expressions, bad = tags(contents.get(path + ".license", data))
            if not copyrights or not expressions:
                unlicensed.append(path)
            wrong += ["%s: %s" % (path, line) for line in bad]
            named = {n for e in expressions for n in licenses_in(e)}
            wrong += ["%s: %s, whose text is not in LICENSES/" % (path, i) for i in
                      sorted({i for n in named for i in n.split(" WITH ")} - set(texts))]
        every_expression += [e for e in expressions if e not in every_expression]
        every_license |= named
        every_copyright += [c for c in copyrights if c not in every_copyright]
        files.append({
            "fileName": "./" + path,
            "SPDXID": "SPDXRef-File-" + hashlib.sha1(path.encode()).hexdigest(),
            "checksums": [
                {"algorithm": "SHA1", "checksumValue": hashlib.sha1(data).hexdigest()},
                {"algorithm": "SHA256", "checksumValue": hashlib.sha256(data).hexdigest()},
            ],
            "licenseConcluded": expression(expressions) if expressions else NOASSERTION,
            "licenseInfoInFiles": sorted(named) or [NOASSERTION],
            "copyrightText": "\n".join(copyrights) or NOASSERTION,
        })
    if wrong:
        sys.exit("spdx.py: these license lines in %s hold no SPDX license expression whose "
                 "licenses' texts are in LICENSES/ (put what only mentions the tag between "
                 "REUSE-IgnoreStart and REUSE-IgnoreEnd):\n  %s" % (tarball, "\n  ".join(wrong)))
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
            "creators": ["Organization: The person authors", "Tool: person-spdx.py-" + version],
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
            "licenseConcluded": expression(sorted(every_expression)),
            "licenseDeclared": expression(sorted(every_expression)),
            "licenseInfoFromFiles": sorted(every_license),
            "copyrightText": "\n".join(every_copyright),
        }],
        "files": files,
        "relationships": [{"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES",
                           "relatedSpdxElement": package}]
        + [{"spdxElementId": package, "relationshipType": "CONTAINS",
            "relatedSpdxElement": f["SPDXID"]} for f in files],
    }
    extracted = [{"licenseId": i, "extractedText": contents[texts[i]].decode("utf-8", "replace")}
                 for i in sorted(texts) if i.startswith("LicenseRef-")]
    if extracted:
        document["hasExtractedLicensingInfos"] = extracted
    # Whole or not at all, with the mode the umask gives, as the tarball's.
    folder = os.path.dirname(os.path.abspath(output))
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".spdx.")
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            json.dump(document, f, indent=2, ensure_ascii=False)
            f.write("\n")
        mask = os.umask(0)
        os.umask(mask)
        os.chmod(temporary, 0o666 & ~mask)
        os.replace(temporary, output)
    except BaseException:
        os.unlink(temporary)
        raise


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: spdx.py TARBALL NAME OUTPUT")
    main(*sys.argv[1:])
