#!/usr/bin/env python3
"""Removes what this build's installs wrote, as their record says, and
nothing else:  uninstall.py RECORD  (PERSON_INSTALL_RECORD names another).

- The record (install_record.cmake) is read as data, and refused, kept as
  it is, when it is not whole, or is not its user's or root's.
- A DESTDIR in the environment must be the install's; without one, the
  install's is used.
- Every folder is opened by its real path at the install, one part at a
  time, following no link, and must still be the folder that the path the
  install wrote to leads to. A file in it goes, by its name in the folder
  held open, if it holds what the install wrote: the same bytes or, for a
  link, the same target. A folder the install created goes the same way
  once it is empty.
- What is left is named and stays in the record: a file changed since, or
  needed by the other kind's install, or a folder holding others' files,
  for a later run; and what could not be examined or removed, or what a
  failed install was writing, which also makes the run fail.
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
_HEX = rb"(?:[0-9a-f][0-9a-f])+"
_FIELD = rb"(-|" + _HEX + rb")"
SHAPES = {
    b"destdir": re.compile(rb"destdir " + _FIELD),
    b"prefix": re.compile(rb"prefix " + _FIELD),
    b"root": re.compile(rb"root (" + _HEX + rb") " + _FIELD),
    b"file": re.compile(rb"file (pending|done) (" + _HEX + rb") (-|[0-9a-f]{64}) "
                        + _FIELD + rb" " + _FIELD + rb" " + _FIELD),
    b"folder": re.compile(rb"folder (pending|done) (" + _HEX + rb") " + _FIELD),
}
FOLDER_FLAGS = os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC | getattr(os, "O_PATH", os.O_RDONLY)


class Damaged(Exception):
    """The record is not one the install wrote."""


class Left(Exception):
    """An entry cannot be removed now; FAILS says whether the run fails."""

    def __init__(self, why, fails=True):
        super().__init__(why)
        self.fails = fails


class Gone(Exception):
    """An entry is no longer there."""


def unhex(field):
    return None if field == b"-" else bytes.fromhex(field.decode())


def tohex(value):
    return "-" if value is None else value.hex()


def parts(path):
    return [p for p in path.split(b"/") if p]


def show(path):
    text = path.decode("utf-8", "backslashreplace")
    return "'" + text.replace("\n", "\\n").replace("\r", "\\r") + "'"


class Entry:
    def __init__(self, kind, state, path, **fields):
        self.kind, self.state, self.path = kind, state, path
        self.sha256 = fields.get("sha256")
        self.target = fields.get("target")
        self.real = fields.get("real")
        self.keep = fields.get("keep")
        self.rel = None

    def line(self):
        if self.kind == "folder":
            return "folder %s %s %s" % (self.state, tohex(self.path), tohex(self.real))
        return "file %s %s %s %s %s %s" % (self.state, tohex(self.path), self.sha256 or "-",
                                          tohex(self.target), tohex(self.real),
                                          tohex(self.keep))


class Record:
    """A record, as install_record.cmake writes it."""

    def __init__(self, data):
        if not data.endswith(b"\n"):
            raise Damaged("it does not end with a line break, as if cut short")
        lines = data[:-1].split(b"\n")
        if lines[0] != HEADER:
            raise Damaged("its first line is not '%s'" % HEADER.decode())
        end = re.fullmatch(rb"end (0|[1-9][0-9]{0,8})", lines[-1]) if len(lines) > 1 else None
        if not end:
            raise Damaged("its last line does not count its entries, as if cut short")
        body = lines[1:-1]
        if int(end[1]) != len(body):
            raise Damaged("it counts %s entries, but holds %d" % (end[1].decode(), len(body)))
        self.destdir = self.prefix = None
        self.roots, self.entries = [], []
        for number, line in enumerate(body, 2):
            shape = SHAPES.get(line.split(b" ", 1)[0])
            match = shape.fullmatch(line) if shape else None
            if not match:
                raise Damaged("line %d is not an entry" % number)
            self.take(line.split(b" ", 1)[0], match.groups(), number)
        if self.destdir is None or self.prefix is None:
            raise Damaged("it names no DESTDIR or no prefix")
        for entry in self.entries:
            self.place(entry)

    def take(self, kind, groups, number):
        raw = {b"file": (0, 2), b"folder": (0,)}.get(kind, ())
        values = [g if i in raw else unhex(g) for i, g in enumerate(groups)]
        for value in values:
            if isinstance(value, bytes) and b"\0" in value:
                raise Damaged("line %d holds a NUL byte" % number)
        if kind in (b"destdir", b"prefix"):
            if getattr(self, kind.decode()) is not None:
                raise Damaged("line %d names a second %s" % (number, kind.decode()))
            setattr(self, kind.decode(), values[0] or b"")
        elif kind == b"root":
            self.roots.append((values[0], values[1]))
        elif kind == b"file":
            state, path, sha256, target, real, keep = values
            state, sha256 = state.decode(), None if sha256 == b"-" else sha256.decode()
            if state == "done" and (real is None or (sha256 is None) == (target is None)):
                raise Damaged("line %d is a file with no hash or link target, or no folder"
                              % number)
            self.entries.append(Entry("file", state, path, sha256=sha256, target=target,
                                      real=real, keep=keep))
        else:
            state, path, real = values
            if state == b"done" and real is None:
                raise Damaged("line %d is a folder with no real path" % number)
            self.entries.append(Entry("folder", state.decode(), path, real=real))

    def place(self, entry):
        """Sets the entry's root and the parts of its path below it."""
        best = None
        for root in self.roots:
            top = parts(root[0])
            if parts(entry.path)[:len(top)] == top and (best is None or len(top) > len(best[1])):
                best = (root, top)
        rel = parts(entry.path)[len(best[1]):] if best else None
        real = entry.real or b"/x"
        if (best is None or not entry.path.startswith(b"/") or b"." in rel or b".." in rel
                or (entry.kind == "file" and not rel) or not real.startswith(b"/")
                or b"." in parts(real) or b".." in parts(real)):
            raise Damaged("it names %s, which lies under none of its folders, or below one "
                          "through '.' or '..'" % show(entry.path))
        entry.root, entry.rel = best[0], rel

    def write(self, path):
        path = os.fsencode(path)
        lines = ["destdir " + tohex(self.destdir or None), "prefix " + tohex(self.prefix or None)]
        lines += ["root %s %s" % (tohex(p), tohex(r)) for p, r in self.roots]
        lines += [e.line() for e in self.entries]
        text = "\n".join([HEADER.decode()] + lines + ["end %d" % len(lines)]) + "\n"
        fd, new = tempfile.mkstemp(dir=os.path.dirname(path), prefix=b".person_record.")
        try:
            os.fchmod(fd, 0o644)
            os.write(fd, text.encode())
            os.fsync(fd)
            os.close(fd)
            os.replace(new, path)
        except BaseException:
            os.unlink(new)
            raise


def open_real(path):
    """Opens the folder at the real path PATH, following no link."""
    fd = os.open(b"/", FOLDER_FLAGS)
    try:
        for part in parts(path):
            new = os.open(part, FOLDER_FLAGS, dir_fd=fd)
            os.close(fd)
            fd = new
    except BaseException:
        os.close(fd)
        raise
    return fd


def same(a, b):
    return (a.st_dev, a.st_ino) == (b.st_dev, b.st_ino)


def missing(path, error):
    """What it means that the path PATH, as it is followed, cannot be reached."""
    if error.errno == errno.EACCES:
        return Left("a folder above it cannot be searched")
    if error.errno == errno.ENOENT:
        head = b""
        for part in parts(path):
            head += b"/" + part
            if not os.path.lexists(head):
                break
            if os.path.islink(head) and not os.path.exists(head):
                return Left("a link above it leads nowhere this user can reach now (a disk not "
                            "mounted, a folder it cannot search?), so it cannot be told whether "
                            "it is still there; once the link leads there again, or is gone, run "
                            "the uninstall again")
        return Gone()
    if error.errno == errno.ENOTDIR:
        return Gone()
    return Left("it cannot be examined (%s)" % os.strerror(error.errno))


class Uninstall:
    def __init__(self, record_path, record):
        self.record_path, self.record = record_path, record
        self.destdir = record.destdir
        self.failed = 0
        self.paths = {e.path for e in record.entries if e.kind == "file"}

    def fs(self, path):
        """The path PATH of the record where it is on this machine."""
        return self.destdir + path if self.destdir and path != b"/" else (self.destdir or path)

    def left(self, entry, why, fails=True):
        print("Left: %s: %s" % (show(self.fs(entry.path)), why), file=sys.stderr, flush=True)
        self.failed += fails

    def folder(self, logical, real):
        """Opens the folder REAL, the real path at the install of LOGICAL, if the path
        LOGICAL still leads there; raises Gone or Left otherwise."""
        try:
            seen = os.stat(logical)
        except OSError as e:
            raise missing(logical, e) from None
        if not stat.S_ISDIR(seen.st_mode):
            raise Gone()
        try:
            fd = open_real(real)
        except OSError:
            fd = None
        if fd is None or not same(os.fstat(fd), seen):
            if fd is not None:
                os.close(fd)
            raise Left("through a link that was not there at the install, it now leads into "
                       "%s, not %s" % (show(os.path.realpath(logical)), show(real)))
        return fd

    def check(self, fd, logical, real):
        """Fails unless the path LOGICAL still leads to the folder held open as FD."""
        try:
            if same(os.stat(logical), os.fstat(fd)):
                return
        except OSError:
            pass
        raise Left("through a link that was not there at the install, it now leads into %s, "
                   "not %s" % (show(os.path.realpath(logical)), show(real)))

    def remove(self, fd, name, entry, logical, real, flags=0):
        hook = os.environ.get("PERSON_UNINSTALL_HOOK")
        if hook:  # the tests' way to change the tree between a check and its removal
            subprocess.run([hook, entry.kind, self.fs(entry.path)], check=False)
        self.check(fd, logical, real)
        try:
            os.unlink(name, dir_fd=fd) if not flags else os.rmdir(name, dir_fd=fd)
        except OSError as e:
            if e.errno in (errno.ENOTEMPTY, errno.EEXIST):
                raise
            raise Left("could not be removed (%s)" % os.strerror(e.errno)) from None

    def ours(self, entry, fd, name):
        """Whether the file NAME in the folder FD holds what the install wrote."""
        try:
            seen = os.stat(name, dir_fd=fd, follow_symlinks=False)
        except OSError as e:
            if e.errno == errno.ENOENT:
                raise Gone() from None
            raise Left("it cannot be examined (%s)" % os.strerror(e.errno)) from None
        if stat.S_ISLNK(seen.st_mode):
            if entry.target is None:  # a link where the install wrote a file holds nothing
                return True
            if os.readlink(name, dir_fd=fd) == entry.target:
                return True
            raise Left("changed since the install (it points elsewhere)", fails=False)
        if not stat.S_ISREG(seen.st_mode):
            kind = "folder" if stat.S_ISDIR(seen.st_mode) else "special"
            raise Left("a %s now, not what the install wrote" % kind, fails=False)
        if entry.target is not None:
            raise Left("a file now, where the install made a link", fails=False)
        try:
            file = os.open(name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_NOCTTY
                           | os.O_CLOEXEC, dir_fd=fd)
        except OSError:
            raise Left("it cannot be read, to tell whether it changed") from None
        try:
            if not same(os.fstat(file), seen):
                raise Left("it changed while the uninstall read it")
            digest = hashlib.sha256()
            while True:
                block = os.read(file, 1 << 16)
                if not block:
                    break
                digest.update(block)
        finally:
            os.close(file)
        if digest.hexdigest() != entry.sha256:
            raise Left("changed since the install", fails=False)
        return True

    def file(self, entry):
        """Removes the file ENTRY if it is the install's; says whether it leaves the record."""
        logical = self.fs(os.path.dirname(entry.path))
        if entry.state == "pending":
            if not os.path.lexists(self.fs(entry.path)):
                return True
            raise Left("the install that was writing it did not finish, so it cannot be told "
                       "whether it is the install's; install again, then uninstall")
        fd = self.folder(logical, entry.real)
        try:
            name = os.path.basename(entry.path)
            self.ours(entry, fd, name)
            keep = entry.keep
            if keep and keep not in self.paths and os.path.lexists(self.fs(keep)):
                raise Left("still needed beside %s, which another install wrote"
                           % show(self.fs(keep)), fails=False)
            self.remove(fd, name, entry, logical, entry.real)
        finally:
            os.close(fd)
        print("-- Uninstalling: %s" % show(self.fs(entry.path)), flush=True)
        return True

    def empty_folder(self, entry):
        """Removes the folder ENTRY once it is empty; says whether it leaves the record."""
        shown = self.fs(entry.path)
        if entry.state == "pending":
            if not os.path.lexists(shown):
                return True
            raise Left("the install that was making it did not finish; install again, then "
                       "uninstall")
        above, name = os.path.split(entry.real)
        if not name:  # the root folder: nothing to remove it from
            raise Left("it is the root folder")
        fd = self.folder(os.path.dirname(shown.rstrip(b"/")) or b"/", above)
        try:
            try:
                seen = os.stat(name, dir_fd=fd, follow_symlinks=False)
            except OSError as e:
                raise missing(shown, e) from None
            if stat.S_ISLNK(seen.st_mode):
                raise Left("a link now, which is not followed")
            if not stat.S_ISDIR(seen.st_mode):
                raise Left("not the folder the install made now", fails=False)
            try:
                self.remove(fd, name, entry, os.path.dirname(shown.rstrip(b"/")) or b"/",
                            above, flags=1)
            except OSError:
                # Held by files: said only if none of them is the install's.
                inside = [e for e in self.kept if e.path.startswith(entry.path.rstrip(b"/") + b"/")]
                if not inside:
                    print("Left: %s: it holds files that the install did not write; the next "
                          "uninstall removes it once it is empty" % show(shown),
                          file=sys.stderr, flush=True)
                return False
        finally:
            os.close(fd)
        print("-- Removed the empty folder: %s" % show(shown), flush=True)
        return True

    def run(self):
        kept = self.kept = []
        files = [e for e in self.record.entries if e.kind == "file"]
        folders = sorted((e for e in self.record.entries if e.kind == "folder"),
                         key=lambda e: -len(parts(self.fs(e.path))))
        for entry in files + folders:
            try:
                if entry.kind == "file":
                    done = self.file(entry)
                else:
                    done = self.empty_folder(entry)
            except Gone:
                print("-- Already gone: %s" % show(self.fs(entry.path)), flush=True)
                done = True
            except Left as why:
                self.left(entry, why, why.fails)
                done = False
            if not done:
                kept.append(entry)
        self.record.entries = kept
        return kept


def main(argv):
    if len(argv) != 2:
        print("usage: uninstall.py RECORD", file=sys.stderr)
        return 2
    path = os.fsencode(os.environ.get("PERSON_INSTALL_RECORD") or argv[1])
    if not os.path.isabs(path):
        print("PERSON_INSTALL_RECORD must be an absolute path. Nothing was removed.",
              file=sys.stderr)
        return 1
    lock = os.open(path + b".lock", os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o644)
    try:
        fcntl.lockf(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        print("-- Waiting for another install or uninstall of this build to end", flush=True)
        fcntl.lockf(lock, fcntl.LOCK_EX)
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NOCTTY | os.O_CLOEXEC)
    except FileNotFoundError:
        print("Nothing to uninstall: %s does not exist (install first)" % show(path),
              file=sys.stderr)
        return 1
    with os.fdopen(fd, "rb") as file:
        info = os.fstat(file.fileno())
        data = file.read()
    refused = None
    if not stat.S_ISREG(info.st_mode):
        refused = "it is not a file"
    elif info.st_uid not in (0, os.geteuid()):
        refused = "it belongs to user %d, whom this user does not trust" % info.st_uid
    elif info.st_mode & 0o022:
        refused = "others may write it"
    else:
        try:
            record = Record(data)
        except (Damaged, ValueError) as e:
            refused = "it is damaged: %s" % e
    if refused:
        print("Not uninstalling: the record %s cannot be trusted, as %s. It is kept as it "
              "is, and nothing was removed." % (show(path), refused), file=sys.stderr)
        return 1

    asked = os.environb.get(b"DESTDIR", b"")
    if asked:
        asked = os.path.join(os.getcwdb(), asked)
        asked = re.sub(rb"//+", b"/", asked)
        asked = asked[:-1] if len(asked) > 1 and asked.endswith(b"/") else asked
        if asked != record.destdir:
            was = show(record.destdir) if record.destdir else "none"
            print("Not uninstalling: DESTDIR is %s (a relative one is taken from the working "
                  "folder), but the install had DESTDIR %s. Run it with the install's "
                  "DESTDIR, or without one. Nothing was removed." % (show(asked), was),
                  file=sys.stderr)
            return 1
    elif record.destdir:
        print("-- Uninstalling under the install's DESTDIR, %s" % show(record.destdir))

    uninstall = Uninstall(path, record)
    kept = uninstall.run()
    if uninstall.failed:
        record.write(path)
        print("The uninstall is not complete: %d path(s) above are left. %s keeps what is "
              "still installed; run the uninstall again once they can be removed."
              % (uninstall.failed, show(path)), file=sys.stderr)
        return 1
    if kept:
        record.write(path)
        print("-- %s keeps the %d path(s) above that are left, for a later uninstall"
              % (show(path), len(kept)))
        return 0
    os.unlink(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
