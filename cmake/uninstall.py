#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

"""Removes what this build's installs wrote, as their record says, and
nothing else:  uninstall.py RECORD  (PERSON_INSTALL_RECORD names another).

The record (install_record.cmake) is read as data, and refused, kept as
it is, if it is not whole or if a user other than this one or root could
have written it. Each folder is opened by its real path at the install,
one part at a time, following no link, and must be the folder that the
path the install wrote to leads to now; a file goes by its name in that
folder if it holds what the install wrote, a folder once it is empty.
What is left is named and stays in the record for a later run; what could
not be examined or removed, or what a failed install was writing, also
makes the run fail.
"""

import errno
import fcntl
import hashlib
import os
import re
import stat
import subprocess
import sys
import tempfile

HEADER = b"person-install-record 1"
_F = rb"(-|(?:[0-9a-f][0-9a-f])+)"
SHAPES = {b"destdir": rb"destdir " + _F, b"prefix": rb"prefix " + _F,
          b"file": rb"file (pending|done) " + _F + rb" (-|[0-9a-f]{64}) " + b" ".join([_F] * 3),
          b"folder": rb"folder (pending|done) " + _F + rb" " + _F}
FOLDER = os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC | getattr(os, "O_PATH", os.O_RDONLY)


class Left(Exception):
    """An entry stays; FAILS says whether that makes the run fail."""

    def __init__(self, why, fails=True):
        super().__init__(why)
        self.fails = fails


class Gone(Exception):
    """An entry is no longer there."""


def parts(path):
    return [p for p in path.split(b"/") if p]


def show(path):
    text = path.decode("utf-8", "backslashreplace")
    return "'" + text.replace("\n", "\\n").replace("\r", "\\r") + "'"


def say(text, left=False):
    print(text, file=sys.stderr if left else sys.stdout, flush=True)


class Entry:
    def __init__(self, kind, state, path, sha256=None, target=None, real=None, keep=None):
        self.kind, self.state, self.path, self.sha256 = kind, state, path, sha256
        self.target, self.real, self.keep = target, real, keep

    def line(self):
        fields = [self.path] + ([self.real] if self.kind == "folder" else
                                [self.sha256, self.target, self.real, self.keep])
        return " ".join([self.kind, self.state] + ["-" if f is None else f.hex() if isinstance(
            f, bytes) else f for f in fields])


def read(data):
    """The DESTDIR, the prefix and the entries of a record, or ValueError."""
    lines = data.split(b"\n")
    if lines[0] != HEADER:
        raise ValueError("its first line is not '%s'" % HEADER.decode())
    end = re.fullmatch(rb"end (0|[1-9][0-9]{0,8})", lines[-2]) if len(lines) > 2 else None
    if lines[-1] or not end:
        raise ValueError("its last line does not count its entries, as if cut short")
    body = lines[1:-2]
    if int(end[1]) != len(body):
        raise ValueError("it counts %s entries, but holds %d" % (end[1].decode(), len(body)))
    heads, entries = {}, []
    for number, line in enumerate(body, 2):
        kind = line.split(b" ")[0]
        match = kind in SHAPES and re.fullmatch(SHAPES[kind], line)
        if not match:
            raise ValueError("line %d is not an entry" % number)
        g = [None if f == b"-" else f.decode() for f in match.groups()]

        def h(i):
            return None if g[i] is None else bytes.fromhex(g[i])
        if len(heads) != {b"destdir": 0, b"prefix": 1}.get(kind, 2):
            raise ValueError("line %d is not in its place" % number)
        if kind in (b"destdir", b"prefix"):
            heads[kind] = h(0) or b""
            continue
        if kind == b"file":
            entry = Entry("file", g[0], h(1), g[2], h(3), h(4), h(5))
            whole = entry.real and (entry.sha256 is None) != (entry.target is None)
        else:
            entry = Entry("folder", g[0], h(1), real=h(2))
            whole = entry.real
        if entry.state == "done" and not whole or not plain(entry, heads[b"prefix"]):
            raise ValueError("line %d is not an entry the install writes" % number)
        entries.append(entry)
    if len(heads) != 2:
        raise ValueError("it names no DESTDIR or no prefix")
    return heads[b"destdir"], heads[b"prefix"], entries


def plain(entry, prefix):
    """Whether the entry's path and real path go nowhere through '.' or '..', but
    for the prefix's own, and hold no NUL."""
    path, top = parts(entry.path), parts(prefix)
    below = path[len(top):] if path[:len(top)] == top else path
    real = parts(entry.real or b"/")
    return (entry.path.startswith(b"/") and (entry.real or b"/").startswith(b"/")
            and not {b".", b".."} & set(below + real)
            and b"\0" not in entry.path + (entry.real or b"") + (entry.keep or b""))


def write(path, destdir, prefix, entries):
    path = os.fsencode(path)
    lines = ["destdir " + (destdir.hex() or "-"), "prefix " + (prefix.hex() or "-")]
    lines += [e.line() for e in entries]
    text = "\n".join([HEADER.decode()] + lines + ["end %d" % len(lines)]) + "\n"
    fd, new = tempfile.mkstemp(dir=os.path.dirname(path), prefix=b".person_record.")
    try:
        os.fchmod(fd, 0o644)
        os.write(fd, text.encode())
        os.fsync(fd)
        os.replace(new, path)
    except BaseException:
        os.unlink(new)
        raise
    finally:
        os.close(fd)


def open_real(path):
    """Opens the folder at the real path PATH, following no link."""
    fd = os.open(b"/", FOLDER)
    try:
        for part in parts(path):
            new = os.open(part, FOLDER, dir_fd=fd)
            os.close(fd)
            fd = new
    except BaseException:
        os.close(fd)
        raise
    return fd


def same(a, b):
    """Whether two stat results are of one file."""
    return (a.st_dev, a.st_ino) == (b.st_dev, b.st_ino)


def moved(path, real):
    return Left("through a link that was not there at the install, it now leads into %s, "
                "not %s" % (show(os.path.realpath(path)), show(real)))


def missing(path, error):
    """What it means that PATH, followed as the user would, cannot be reached."""
    if error.errno == errno.EACCES:
        return Left("a folder above it cannot be searched")
    if error.errno not in (errno.ENOENT, errno.ENOTDIR):
        return Left("it cannot be examined (%s)" % os.strerror(error.errno))
    head = b""
    for part in parts(path):
        head += b"/" + part
        if os.path.islink(head) and not os.path.exists(head):
            return Left("a link above it leads nowhere this user can reach now (a disk not "
                        "mounted, a folder it cannot search?), so it cannot be told whether it "
                        "is still there; once the link leads there again, or is gone, run the "
                        "uninstall again")
        if not os.path.lexists(head):
            break
    return Gone()


class Uninstall:
    def __init__(self, destdir, entries):
        self.destdir, self.entries, self.kept, self.failed = destdir, entries, [], 0
        self.own = {e.path for e in entries if e.kind == "file"}

    def fs(self, path):
        """The record's PATH where it lies on this machine."""
        return self.destdir + path if path != b"/" or not self.destdir else self.destdir

    def check(self, fd, path, real):
        """Fails unless PATH, as the user follows it, leads to the folder FD."""
        try:
            if same(os.stat(path), os.fstat(fd)):
                return
        except OSError:
            pass
        raise moved(path, real)

    def folder(self, path, real):
        """Opens REAL, the real path at the install of the folder PATH, if PATH still
        leads there."""
        try:
            seen = os.stat(path)
        except OSError as e:
            raise missing(path, e) from None
        if not stat.S_ISDIR(seen.st_mode):
            raise Gone()
        try:
            fd = open_real(real)
        except OSError:
            raise moved(path, real) from None
        if not same(os.fstat(fd), seen):
            os.close(fd)
            raise moved(path, real)
        return fd

    def remove(self, entry, fd, name, path, real, seen):
        """Removes NAME from the folder FD, if it is still SEEN, the one judged."""
        hook = os.environ.get("PERSON_UNINSTALL_HOOK")
        if hook:  # the tests' way to change the tree between a check and its removal
            subprocess.run([hook, entry.kind, self.fs(entry.path)], check=False)
        self.check(fd, path, real)
        try:
            now = os.stat(name, dir_fd=fd, follow_symlinks=False)
        except OSError as e:
            raise missing(self.fs(entry.path), e) from None
        if not same(now, seen):
            raise Left("it was replaced while the uninstall ran", False)
        try:
            (os.rmdir if entry.kind == "folder" else os.unlink)(name, dir_fd=fd)
        except OSError as e:
            if e.errno in (errno.ENOTEMPTY, errno.EEXIST):
                raise
            raise Left("could not be removed (%s)" % os.strerror(e.errno)) from None

    def judge(self, entry, fd, name):
        """The file NAME in the folder FD, if it holds what the install wrote."""
        try:
            seen = os.stat(name, dir_fd=fd, follow_symlinks=False)
        except OSError as e:
            raise missing(self.fs(entry.path), e) from None
        if stat.S_ISLNK(seen.st_mode):
            # A link where the install wrote a file holds nothing of anyone's.
            if entry.target not in (None, os.readlink(name, dir_fd=fd)):
                raise Left("changed since the install (it points elsewhere)", False)
            return seen
        if not stat.S_ISREG(seen.st_mode):
            kind = "folder" if stat.S_ISDIR(seen.st_mode) else "special"
            raise Left("a %s now, not what the install wrote" % kind, False)
        if entry.target is not None:
            raise Left("a file now, where the install made a link", False)
        try:
            file = os.open(name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_NOCTTY
                           | os.O_CLOEXEC, dir_fd=fd)
        except OSError:
            raise Left("it cannot be read, to tell whether it changed") from None
        with os.fdopen(file, "rb") as f:
            if not same(os.fstat(f.fileno()), seen):
                raise Left("it changed while the uninstall read it")
            digest = hashlib.sha256()
            for block in iter(lambda: f.read(1 << 16), b""):
                digest.update(block)
        if digest.hexdigest() != entry.sha256:
            raise Left("changed since the install", False)
        if entry.keep and entry.keep not in self.own and os.path.lexists(self.fs(entry.keep)):
            raise Left("still needed beside %s, which another install wrote"
                       % show(self.fs(entry.keep)), False)
        return seen

    def one(self, entry):
        """Removes ENTRY if it is the install's, or raises Left or Gone."""
        path = self.fs(entry.path)
        if entry.state == "pending":
            if not os.path.lexists(path):
                raise Gone()
            if entry.kind == "folder" and not os.path.isdir(path):
                raise Left("not the folder the install was making, which it failed to", False)
            raise Left("the install that was writing it did not finish, so it cannot be told "
                       "whether it is the install's; install again, then uninstall")
        above = os.path.dirname(path.rstrip(b"/")) or b"/"
        real = entry.real if entry.kind == "file" else os.path.dirname(entry.real)
        name = os.path.basename(path.rstrip(b"/") if entry.kind == "file" else entry.real)
        fd = self.folder(above, real)
        try:
            if entry.kind == "file":
                self.remove(entry, fd, name, above, real, self.judge(entry, fd, name))
                say("-- Uninstalling: %s" % show(path))
                return
            try:
                seen = os.stat(name, dir_fd=fd, follow_symlinks=False)
            except OSError as e:
                raise missing(path, e) from None
            if stat.S_ISLNK(seen.st_mode):
                raise Left("a link now, which is not followed")
            if not stat.S_ISDIR(seen.st_mode):
                raise Left("not the folder the install made now", False)
            try:
                self.remove(entry, fd, name, above, real, seen)
            except OSError:
                # Held by files: said only if none of them is the install's.
                if not any(e.path.startswith(entry.path.rstrip(b"/") + b"/") for e in self.kept):
                    say("Left: %s: it holds files that the install did not write; the next "
                        "uninstall removes it once it is empty" % show(path), left=True)
                raise Left(None, False) from None
            say("-- Removed the empty folder: %s" % show(path))
        finally:
            os.close(fd)

    def run(self):
        files = [e for e in self.entries if e.kind == "file"]
        folders = sorted((e for e in self.entries if e.kind == "folder"),
                         key=lambda e: -len(parts(self.fs(e.path))))
        for entry in files + folders:
            try:
                self.one(entry)
            except Gone:
                say("-- Already gone: %s" % show(self.fs(entry.path)))
            except Left as why:
                self.kept.append(entry)
                self.failed += why.fails
                if why.args[0]:
                    say("Left: %s: %s" % (show(self.fs(entry.path)), why), left=True)
        return self.kept


def main(argv):
    if len(argv) != 2:
        say("usage: uninstall.py RECORD", left=True)
        return 2
    path = os.fsencode(os.environ.get("PERSON_INSTALL_RECORD") or argv[1])
    if not os.path.isabs(path):
        say("PERSON_INSTALL_RECORD must be an absolute path. Nothing was removed.", left=True)
        return 1
    try:
        lock = os.open(path + b".lock", os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC,
                       0o644)
        try:
            fcntl.lockf(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError:
            say("-- Waiting for another install or uninstall of this record to end")
            fcntl.lockf(lock, fcntl.LOCK_EX)
        # Not blocking on a FIFO, and read only once it is known to be a file.
        with open(os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NOCTTY | os.O_CLOEXEC
                          | os.O_NONBLOCK), "rb") as f:
            info = os.fstat(f.fileno())
            data = f.read() if stat.S_ISREG(info.st_mode) else b""
    except OSError as e:
        if e.errno == errno.ENOENT and e.filename == path:
            say("Nothing to uninstall: %s does not exist (install first)" % show(path),
                left=True)
            return 1
        name = e.filename if isinstance(e.filename, (str, bytes)) else path
        say("Not uninstalling: %s cannot be opened (%s; a link is not followed). Nothing was "
            "removed." % (show(os.fsencode(name)), e.strerror), left=True)
        return 1
    why = None
    if not stat.S_ISREG(info.st_mode):
        why = "it is not a file"
    elif info.st_uid not in (0, os.geteuid()):
        why = "it belongs to user %d, whom this user does not trust" % info.st_uid
    elif info.st_mode & 0o022:
        why = "others may write it"
    else:
        try:
            destdir, prefix, entries = read(data)
        except ValueError as e:
            why = "it is damaged: %s" % e
    if why:
        say("Not uninstalling: the record %s cannot be trusted, as %s. It is kept as it is, "
            "and nothing was removed." % (show(path), why), left=True)
        return 1

    asked = os.environb.get(b"DESTDIR", b"")
    if asked:
        asked = re.sub(rb"//+", b"/", os.path.join(os.getcwdb(), asked))
        asked = asked[:-1] if len(asked) > 1 and asked.endswith(b"/") else asked
        if asked != destdir:
            say("Not uninstalling: DESTDIR is %s (a relative one is taken from the folder the "
                "uninstall runs in, the build folder for its target), but the install had DESTDIR %s. Run it with the install's DESTDIR, "
                "or without one. Nothing was removed."
                % (show(asked), show(destdir) if destdir else "none"), left=True)
            return 1
    elif destdir:
        say("-- Uninstalling under the install's DESTDIR, %s" % show(destdir))

    uninstall = Uninstall(destdir, entries)
    kept = uninstall.run()
    try:
        if kept:
            write(path, destdir, prefix, kept)
        else:
            os.unlink(path)
    except OSError as e:
        say("The record %s cannot be written (%s): it still names what is gone, which the "
            "next uninstall says is gone." % (show(path), e.strerror), left=True)
        return 1
    if uninstall.failed:
        say("The uninstall is not complete: %d path(s) above are left. %s keeps what is still "
            "installed; run the uninstall again once they can be removed."
            % (uninstall.failed, show(path)), left=True)
        return 1
    if kept:
        say("-- %s keeps the %d path(s) above that are left, for a later uninstall"
            % (show(path), len(kept)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
