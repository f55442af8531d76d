#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

"""The install log: what this build's installs wrote, for the uninstall to
remove, and nothing else.

  install_log.py lock LOG BUILD      the install's first rule, before it takes the lock
  install_log.py begin LOG BUILD CMAKE [PATTERN=KEEP]... -- OPTION...
                                     then, holding it: what the install is about to write
  install_log.py end LOG BUILD       the install's last rule: what it wrote
  install_log.py uninstall LOG BUILD the uninstall target

LOG is the log's place unless PERSON_INSTALL_LOG (or its old name,
PERSON_INSTALL_RECORD) names another; BUILD is the build folder, whose owner
is trusted as this user and root are. The log is data, one entry a line,
each field its bytes in hex, "-" for none, so that no byte of a path needs
quoting, and N the number of lines between the first and the last:
  person-install-log 2
  destdir D
  prefix P
  file STATE PATH SHA256 TARGET FOLDER KEEP
  folder STATE PATH REAL
  end N
A file has the SHA-256 of what it holds or, for a link, its target, and the
real path of the folder it lies in; KEEP, if any, is a path whose last part
is a pattern: the file stays while a file it matches is there that this log
does not name (another install's). A folder is one the install created.
STATE is "pending" from the install's first rule, which rehearses the
install into a scratch DESTDIR and so knows what each file will hold, to
its last, which confirms each entry that holds it.
"""

import errno
import fcntl
import os
import stat
import struct
import sys
import time

# Every install starts this three times, first only to take the lock: what
# the other steps alone use, each imports where it uses it.

HEADER = b"person-install-log 2"
_F = rb"(-|(?:[0-9a-f][0-9a-f])+)"
SHAPES = {b"destdir": rb"destdir " + _F, b"prefix": rb"prefix " + _F,
          b"file": rb"file (pending|done) " + _F + rb" (-|[0-9a-f]{64}) " + b" ".join([_F] * 3),
          b"folder": rb"folder (pending|done) " + _F + rb" " + _F}
FOLDER = os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC | getattr(os, "O_PATH", os.O_RDONLY)


class Refused(Exception):
    """The run stops, having changed nothing, for the reason given."""


class Again(Exception):
    """The lock that the install's CMake holds is no longer the log's: an
    uninstall that ended removed it. The install takes it again."""


class Left(Exception):
    """An entry stays; FAILS says whether that makes the run fail."""

    def __init__(self, why, fails=True):
        super().__init__(why)
        self.fails = fails


class Gone(Exception):
    """An entry is no longer there; FAR if the folder it was in is not either."""

    def __init__(self, far=False):
        super().__init__()
        self.far = far


def show(path):
    text = path.decode("utf-8", "backslashreplace")
    return "'" + text.replace("\n", "\\n").replace("\r", "\\r") + "'"


def say(text, left=False):
    print(text, file=sys.stderr if left else sys.stdout, flush=True)


def plain(path):
    """The one rule for every path of the log: absolute, spelled one way, and
    going nowhere through '.' or '..', which a link could send elsewhere."""
    return path == b"/" or (path.startswith(b"/") and b"\0" not in path and not any(
        p in (b"", b".", b"..") for p in path[1:].split(b"/")))


def canonical(path):
    """PATH, made absolute from the working folder as CMake's install takes a
    relative DESTDIR, without repeated slashes or '.' parts, which name the
    same folder whatever links there are."""
    parts = [p for p in os.path.join(os.getcwdb(), path).split(b"/") if p not in (b"", b".")]
    return b"/" + b"/".join(parts)


def log_path(default):
    path = os.fsencode(os.environ.get("PERSON_INSTALL_LOG")
                       or os.environ.get("PERSON_INSTALL_RECORD") or default)
    if path == b"/" or not plain(path) or any(c in path for c in (b"\\", b"\n", b"\r")):
        raise Refused("the install log %s is not an absolute path spelled plainly, without "
                      "'.', '..', '\\' or a line break" % show(path))
    return path


def where(destdir, path):
    """The log's PATH where it lies on this machine, under DESTDIR."""
    return destdir + path if path != b"/" or not destdir else destdir


def same(a, b):
    """Whether two stat results are of one file."""
    return (a.st_dev, a.st_ino) == (b.st_dev, b.st_ino)


def unchanged(a, b):
    """Whether two stat results are of one file, not written since: an inode
    number is soon given to the next file made."""
    return same(a, b) and (a.st_mode, a.st_size, a.st_mtime_ns) == (
        b.st_mode, b.st_size, b.st_mtime_ns)


class Log:
    """The log at PATH, its lock beside it, and whom they may belong to."""

    def __init__(self, path, build):
        self.path, self.lock = path, path + b".lock"
        self.folder, self.name = os.path.split(path)
        self.owners = {0, os.geteuid(), os.stat(build).st_uid}

    def distrust(self, info, folder=False):
        """Why a log, a lock or (FOLDER) the log's folder is not to be
        trusted: a list of files to remove, which only this user, root or the
        build folder's owner (who can change its install script already) may
        write, or replace where it lies; or None."""
        if info.st_uid not in self.owners:
            return "%s belongs to user %d, whom this user does not trust" % (
                "its folder" if folder else "it", info.st_uid)
        if info.st_mode & 0o022 and not (folder and info.st_mode & stat.S_ISVTX):
            return "others may write its folder, which is not sticky" if folder else \
                "others may write it"
        if not folder and not stat.S_ISREG(info.st_mode):
            return "it is not a file"
        if not folder and info.st_nlink != 1:
            return "it has another name (a hard link), which could be another's file"
        return None

    def check_folder(self):
        try:
            why = self.distrust(os.stat(self.folder or b"/"), folder=True)
        except OSError as e:
            why = "its folder cannot be examined (%s)" % e.strerror
        if why:
            raise Refused("the install log %s cannot be trusted, as %s" % (show(self.path), why))

    def open_lock(self, create):
        """The lock, opened following no link, never truncated, never waited on
        (a FIFO), and only if it is a file to trust."""
        flags = os.O_RDWR | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_NOCTTY | os.O_CLOEXEC
        try:
            fd = os.open(self.lock, flags | (os.O_CREAT if create else 0), 0o644)
        except OSError as e:
            why = "is a link" if e.errno == errno.ELOOP else "cannot be opened (%s)" % e.strerror
            raise Refused("the install log's lock %s %s" % (show(self.lock), why)) from None
        why = self.distrust(os.fstat(fd))
        if why:
            os.close(fd)
            raise Refused("the install log's lock %s cannot be trusted, as %s"
                          % (show(self.lock), why))
        return fd

    def take(self):
        """Holds the lock, after a bounded wait that says who holds it."""
        try:
            wait = float(os.environ.get("PERSON_INSTALL_LOG_WAIT") or 60)
        except ValueError:
            wait = -1
        if not 0 <= wait < 1e6:
            raise Refused("PERSON_INSTALL_LOG_WAIT must be the seconds to wait for another "
                          "install or uninstall of the log, not %s"
                          % os.environ["PERSON_INSTALL_LOG_WAIT"])
        deadline, said = time.monotonic() + wait, None
        while True:
            self.check_folder()
            if os.path.lexists(self.path) and not stat.S_ISREG(os.lstat(self.path).st_mode):
                raise Refused("the install log %s cannot be trusted, as it is not a file"
                              % show(self.path))
            fd = self.open_lock(create=True)
            try:
                fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                # An uninstall that ended removed the file this one waited on.
                if same(os.fstat(fd), os.lstat(self.lock)):
                    return fd
                who = "an uninstall that removed it"
            except OSError as e:
                if e.errno not in (errno.EACCES, errno.EAGAIN, errno.ENOENT):
                    raise
                who = describe(holder(fd))
            os.close(fd)
            if time.monotonic() > deadline:
                raise Refused("the install log %s is busy: %s has held it for %g s"
                              % (show(self.path), who, wait))
            if who != said:
                say("-- Waiting for %s, which holds the install log %s, at most %g s"
                    % (who, show(self.path), wait), left=True)
                said = who
            time.sleep(0.05)

    def scratch(self, kind):
        """A name beside the log for a file or folder of KIND that this run is
        about to make, written in the lock first, so that if the run is killed,
        the next one that holds the lock finds it: what a name merely like it
        is, is someone else's."""
        name = b"%s.%s.%s" % (self.name, kind, os.urandom(8).hex().encode())
        fd = os.open(self.lock, os.O_WRONLY | os.O_APPEND | os.O_NOFOLLOW | os.O_CLOEXEC)
        try:
            os.write(fd, name + b"\n")
        finally:
            os.close(fd)
        return os.path.join(self.folder, name)

    def names(self, fd):
        """The scratch names in the lock FD, or Refused if it holds anything
        else: then it is someone's file of the lock's name."""
        def scratch_name(name):
            kind, _, mark = name[len(self.name) + 1:].partition(b".")
            return (name.startswith(self.name + b".") and kind in (b"new", b"rehearsal")
                    and len(mark) == 16 and not mark.strip(b"0123456789abcdef"))
        lines = [b"?"]
        if os.fstat(fd).st_size <= 1 << 16:
            os.lseek(fd, 0, os.SEEK_SET)
            lines = os.read(fd, 1 << 16).split(b"\n")
        if lines[-1] or not all(scratch_name(name) for name in lines[:-1]):
            raise Refused("the install log's lock %s holds what no lock does: it is another "
                          "file of its name" % show(self.lock))
        return lines[:-1]

    def sweep(self, fd):
        """Removes what a run of this log that was killed left beside it, as the
        lock FD, held, names it, and empties the lock of all but what it left."""
        left = []
        for name in self.names(fd):
            path = os.path.join(self.folder, name)
            try:
                info = os.lstat(path)
            except FileNotFoundError:
                continue  # its run ended well
            try:
                if info.st_uid != os.geteuid():
                    continue
                if stat.S_ISDIR(info.st_mode):
                    import re
                    import shutil
                    # By descriptors, following no link, and not where a disk,
                    # or a folder bound from elsewhere, is mounted.
                    with open("/proc/self/mountinfo", "rb") as f:
                        points = [re.sub(rb"\\([0-7]{3})", lambda m: bytes([int(m[1], 8)]),
                                         line.split(b" ")[4]) for line in f]
                    real = os.path.realpath(path)
                    if any(p == real or p.startswith(real + b"/") for p in points):
                        say("-- Left beside the install log, as something is mounted in it: "
                            "%s" % show(path), left=True)
                        left.append(name)
                        continue
                    shutil.rmtree(path)
                    say("-- Removed what a killed run left: %s" % show(path), left=True)
                elif stat.S_ISREG(info.st_mode):
                    os.unlink(path)
            except OSError:
                left.append(name)  # for a later run, or whoever can tell what it is
        os.ftruncate(fd, 0)
        os.lseek(fd, 0, os.SEEK_SET)
        os.write(fd, b"".join(name + b"\n" for name in left))

    def read(self):
        """The DESTDIR, the prefix and the entries of the log, or None if there is
        none; Refused if it is not to be trusted or not whole."""
        try:
            fd = os.open(self.path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NOCTTY | os.O_CLOEXEC
                         | os.O_NONBLOCK)
        except OSError as e:
            if e.errno == errno.ENOENT:
                return None
            raise Refused("the install log %s cannot be opened (%s; a link is not followed)"
                          % (show(self.path), e.strerror)) from None
        why = self.distrust(os.fstat(fd))
        if why:
            os.close(fd)
            raise Refused("the install log %s cannot be trusted, as %s" % (show(self.path), why))
        with open(fd, "rb") as f:
            try:
                return parse(f.read())
            except ValueError as e:
                raise Refused("the install log %s cannot be trusted, as it is damaged: %s"
                              % (show(self.path), e)) from None

    def write(self, destdir, prefix, entries):
        """Writes the log whole or not at all, readable by all, writable by its owner."""
        lines = [b"destdir " + (destdir.hex().encode() or b"-"),
                 b"prefix " + prefix.hex().encode()] + [e.line() for e in entries]
        text = b"\n".join([HEADER] + lines + [b"end %d" % len(lines)]) + b"\n"
        new = self.scratch(b"new")
        fd = os.open(new, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC,
                     0o600)
        try:
            os.fchmod(fd, 0o644)
            os.write(fd, text)
            os.fsync(fd)
            os.replace(new, self.path)
        except BaseException:
            os.unlink(new)
            raise
        finally:
            os.close(fd)


def holder(fd):
    """The process that holds a lock on FD, 0 if it cannot be told, or None."""
    try:
        kind, _, _, _, pid = struct.unpack("hhqqi", fcntl.fcntl(
            fd, fcntl.F_GETLK, struct.pack("hhqqi", fcntl.F_WRLCK, 0, 0, 0, 0)))
    except OSError:
        return 0
    return None if kind == fcntl.F_UNLCK else pid


def describe(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            command = f.read().rstrip(b"\0").replace(b"\0", b" ").decode("utf-8", "replace")
        return "process %d (%s)" % (pid, command[:200])
    except (OSError, TypeError):
        return "process %d" % pid if pid else "another process"


class Entry:
    def __init__(self, kind, state, path, sha256=None, target=None, real=None, keep=None):
        self.kind, self.state, self.path, self.sha256 = kind, state, path, sha256
        self.target, self.real, self.keep = target, real, keep

    def line(self):
        fields = [self.path] + ([self.real] if self.kind == "folder" else
                                [self.sha256, self.target, self.real, self.keep])
        return " ".join([self.kind, self.state] + ["-" if f is None else f.hex() if isinstance(
            f, bytes) else f for f in fields]).encode()


def parse(data):
    """The DESTDIR, the prefix and the entries of a log's bytes, or ValueError."""
    import re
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
        if not match or len(heads) != {b"destdir": 0, b"prefix": 1}.get(kind, 2):
            raise ValueError("line %d is not an entry in its place" % number)
        g = [None if f == b"-" else f.decode() for f in match.groups()]
        h = [None if f is None or i == 0 and kind in (b"file", b"folder") else bytes.fromhex(f)
             for i, f in enumerate(g)]
        if kind in (b"destdir", b"prefix"):
            heads[kind] = h[0] or b""
            paths = [h[0]] if h[0] or kind == b"prefix" else []
        elif kind == b"file":
            entry = Entry("file", g[0], h[1], g[2], h[3], h[4], h[5])
            paths = [entry.path, entry.real] + ([entry.keep] if entry.keep else [])
            if (entry.sha256 is None) == (entry.target is None):
                paths = [None]
        else:
            entry = Entry("folder", g[0], h[1], real=h[2])
            paths = [entry.path, entry.real]
        if not all(p and plain(p) for p in paths):
            raise ValueError("line %d is not an entry the install writes" % number)
        if kind in (b"file", b"folder"):
            entries.append(entry)
    if len(heads) != 2:
        raise ValueError("it names no DESTDIR or no prefix")
    return heads[b"destdir"], heads[b"prefix"], entries


def digest(fd):
    import hashlib
    sha = hashlib.sha256()
    for block in iter(lambda: os.read(fd, 1 << 16), b""):
        sha.update(block)
    return sha.hexdigest()


def held(path):
    """What the file PATH holds, as the log gives it: (SHA-256, None), or (None,
    target) for a link; None for anything else."""
    info = os.lstat(path)
    if stat.S_ISLNK(info.st_mode):
        return None, os.readlink(path)
    if not stat.S_ISREG(info.st_mode):
        return None
    fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC)
    try:
        return digest(fd), None
    finally:
        os.close(fd)


def staged(root, below=b""):
    """What an install into the folder ROOT wrote: (path, SHA-256, link target)."""
    for item in sorted(os.scandir(root + below), key=lambda i: i.name):
        path = below + b"/" + item.name
        if item.is_dir(follow_symlinks=False):
            yield from staged(root, path)
        else:
            yield (path,) + (held(item.path) or (None, None))


def destination(options):
    """The install's DESTDIR and prefix, refused if the log could not name them
    exactly: CMake keeps the paths it installs in a list, which it splits at
    ';', and takes a '\\' for a '/'."""
    # CMake takes the prefix / for none, and installs into the root.
    prefix = next(o for o in options if o.startswith(b"-DCMAKE_INSTALL_PREFIX="))[23:] or b"/"
    heads = []
    for name, value in ((b"DESTDIR", os.environb.get(b"DESTDIR", b"")), (b"PREFIX", prefix)):
        why = None
        if b"\\" in value:
            why = "it holds a '\\', which CMake takes for a '/'"
        elif name == b"PREFIX" and b";" in value:
            why = "it holds a ';', which CMake's list of installed files splits"
        elif name == b"PREFIX" and not value.startswith(b"/"):
            why = "it is not an absolute path; give it as one"
        elif value and b".." in value.split(b"/"):
            why = "it goes through '..', which a link could send elsewhere; name the folder it leads to"
        if why:
            raise Refused("Cannot install into the %s %s: %s" % (name.decode(), show(value), why))
        heads.append(canonical(value) if value else b"")
    if heads[0] == b"/":
        heads[0] = b""  # the root is no DESTDIR at all
    return heads


def begin(log, build, cmake, keeps, options):
    import fnmatch
    import re
    import shutil
    import subprocess
    destdir, prefix = destination(options)
    if re.fullmatch(rb"install_manifest.*\.txt", log.name) and same(
            os.stat(log.folder), os.stat(build)):
        raise Refused("the install log %s is CMake's own list of what it installed"
                      % show(log.path))
    if not os.path.lexists(log.lock):
        raise Again()
    fd = log.open_lock(create=False)
    try:
        if holder(fd) != os.getppid():
            raise Again()
    finally:
        os.close(fd)
    old = log.read()
    if old and any(e.kind == "file" for e in old[2]) and old[:2] != (destdir, prefix):
        raise Refused(
            "Not installing into %s: this build's install log %s names what its install into "
            "%s wrote. Uninstall that first (cmake --build <build> --target uninstall), or give "
            "this install a log of its own by setting PERSON_INSTALL_LOG to another file, for "
            "the uninstall too; what the uninstall leaves, it names"
            % (show(destdir + prefix), show(log.path), show(b"".join(old[:2]))))
    if old and old[:2] != (destdir, prefix):
        say("-- The install log %s no longer names the folders of the install into %s, which "
            "hold others' files" % (show(log.path), show(b"".join(old[:2]))))
        old = None
    scratch = log.scratch(b"rehearsal")
    os.mkdir(scratch, 0o700)
    try:
        env = dict(os.environb)
        stage = scratch + b"/stage"
        env.update({b"DESTDIR": stage, b"PERSON_INSTALL_LOG_REHEARSAL": stage})
        run = subprocess.run([cmake] + options, env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, check=False)
        if run.returncode:
            raise Refused("The install's rehearsal failed, so nothing was installed:\n"
                          + run.stdout.decode("utf-8", "replace").rstrip("\n") + "\n")
        written = list(staged(stage)) if os.path.isdir(stage) else []
    finally:
        shutil.rmtree(scratch)

    ours = [os.path.realpath(p) for p in (log.path, log.lock)]
    for path, _, _ in written:
        dest = os.path.realpath(destdir + path)
        if any(dest == p or dest.startswith(p + b"/") for p in ours):
            raise Refused("the install log %s is a file that the install writes, or a folder "
                          "it writes into" % show(log.path))
        # Nor may it write over another install's log, as one of another
        # component's would be.
        try:
            if os.path.isfile(destdir + path):
                with open(destdir + path, "rb") as f:
                    if f.read(len(HEADER)) == HEADER:
                        raise Refused("%s, which the install writes, is an install log"
                                      % show(destdir + path))
        except OSError:
            pass
    top = prefix.rstrip(b"/") + b"/"

    def keep(path):
        for pattern, kept in keeps:
            if fnmatch.fnmatchcase(path if pattern.startswith(b"/") else
                                   path[len(top):] if path.startswith(top) else b"", pattern):
                return os.path.join(prefix, kept) if kept else None
        return None

    entries = {(e.kind, e.path): e for e in old[2]} if old else {}
    for path, sha256, target in written:
        folder = os.path.dirname(path)
        entries[("file", path)] = Entry("file", "pending", path, sha256, target,
                                        os.path.realpath(destdir + folder), keep(path))
        # The folders above it that are not there yet, up to the prefix, or,
        # under a DESTDIR, to the DESTDIR itself; a file or a link where a
        # folder goes is someone else's, and the install fails there.
        while not os.path.lexists(where(destdir, folder)):
            entries[("folder", folder)] = Entry("folder", "pending", folder,
                                                real=os.path.realpath(destdir + folder))
            if folder == b"/" or (folder == prefix and not destdir):
                break
            folder = os.path.dirname(folder)
    log.write(destdir, prefix, list(entries.values()))


def end(log):
    """Confirms each pending entry that holds what the install was to write."""
    read = log.read()
    if read is None:
        raise Refused("the install log %s was removed while the install ran, so no log names "
                      "what it wrote: install again" % show(log.path))
    destdir, prefix, entries = read
    for e in entries:
        path = where(destdir, e.path)
        try:
            if (os.path.isdir(path) and not os.path.islink(path) if e.kind == "folder" else
                    held(path) == (e.sha256, e.target)):
                e.state = "done"
        except OSError:
            pass
    log.write(destdir, prefix, entries)


def parts(path):
    return [p for p in path.split(b"/") if p]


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


def moved(path, real):
    try:
        now = show(os.path.realpath(path))
    except (OSError, ValueError):
        now = "another folder"
    return Left("through a link that was not there at the install, it now leads into %s, "
                "not %s" % (now, show(real)))


def missing(path, error, far):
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
    return Gone(far)


class Uninstall:
    def __init__(self, destdir, entries):
        self.destdir, self.entries, self.kept, self.failed = destdir, entries, [], 0
        self.own = {e.path for e in entries if e.kind == "file"}

    def fs(self, path):
        return where(self.destdir, path)

    def window(self, entry, path):
        """Called once every check of ENTRY is made and before it is removed:
        the tests' way to change the tree in between."""

    def folder(self, path, real):
        """Opens REAL, the real path at the install of the folder PATH, if PATH still
        leads there."""
        try:
            seen = os.stat(path)
        except OSError as e:
            raise missing(path, e, far=True) from None
        if not stat.S_ISDIR(seen.st_mode):
            raise Gone(far=True)
        try:
            fd = open_real(real)
        except OSError:
            # Removed meanwhile (by another uninstall of the prefix), or moved.
            raise (moved(path, real) if os.path.lexists(path) else Gone(far=True)) from None
        if not same(os.fstat(fd), seen):
            os.close(fd)
            raise moved(path, real)
        return fd

    def remove(self, entry, fd, name, path, real, seen):
        """Removes NAME from the folder FD, if it is still SEEN, the one judged, and
        PATH still leads to FD. A file is first moved aside in its folder and
        judged again there, so that what is removed is what was judged, whatever
        took its name, or another install needs, meanwhile."""
        try:
            if not same(os.stat(path), os.fstat(fd)):
                raise moved(path, real)
        except OSError as e:
            raise (Gone(far=True) if e.errno == errno.ENOENT else moved(path, real)) from None
        try:
            now = os.stat(name, dir_fd=fd, follow_symlinks=False)
        except OSError as e:
            raise missing(self.fs(entry.path), e, far=False) from None
        if not (same if entry.kind == "folder" else unchanged)(now, seen):
            raise Left("it was replaced while the uninstall ran", False)
        self.window(entry, self.fs(entry.path))
        aside = b".person-uninstall." + os.urandom(8).hex().encode()
        folder = entry.kind == "folder"
        try:
            if folder:  # only an empty one is moved
                sub = os.open(name, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC,
                              dir_fd=fd)
                try:
                    if os.listdir(sub):
                        raise OSError(errno.ENOTEMPTY, os.strerror(errno.ENOTEMPTY))
                finally:
                    os.close(sub)
            os.rename(name, aside, src_dir_fd=fd, dst_dir_fd=fd)
        except OSError as e:
            if e.errno == errno.ENOENT:
                raise Gone() from None
            if e.errno in (errno.ENOTEMPTY, errno.EEXIST) and folder:
                raise
            raise Left("could not be removed (%s)" % os.strerror(e.errno)) from None

        def back():
            """What is not what was judged goes back to its name, over nothing."""
            try:
                try:
                    os.link(aside, name, src_dir_fd=fd, dst_dir_fd=fd, follow_symlinks=False)
                    os.unlink(aside, dir_fd=fd)
                except OSError as e:
                    # A folder, renamed back unless something took its name.
                    if e.errno == errno.EEXIST or os.path.lexists(self.fs(entry.path)):
                        raise
                    os.rename(aside, name, src_dir_fd=fd, dst_dir_fd=fd)
            except OSError:
                raise Left("it changed while the uninstall ran, and what was there is now %s, "
                           "as its name is taken: look at both, and move it back"
                           % show(os.path.join(os.path.dirname(self.fs(entry.path)), aside))) \
                    from None
        try:
            if not (same if folder else unchanged)(
                    os.stat(aside, dir_fd=fd, follow_symlinks=False), seen):
                raise Left("it was replaced while the uninstall ran", False)
            if folder:
                os.rmdir(aside, dir_fd=fd)
                return
            self.judge(entry, fd, aside)
        except (Left, Gone, OSError):
            back()
            raise
        os.unlink(aside, dir_fd=fd)

    def needed(self, entry):
        """Whether another install that needs ENTRY's file is there."""
        if not entry.keep:
            return None
        import fnmatch
        folder, pattern = os.path.split(entry.keep)
        try:
            names = os.listdir(self.fs(folder))
        except OSError:
            return None
        for name in sorted(names):
            if fnmatch.fnmatchcase(name, pattern) and os.path.join(folder, name) not in self.own:
                return os.path.join(folder, name)
        return None

    def judge(self, entry, fd, name):
        """The file NAME in the folder FD, if it holds what the install wrote."""
        try:
            seen = os.stat(name, dir_fd=fd, follow_symlinks=False)
        except OSError as e:
            raise missing(self.fs(entry.path), e, far=False) from None
        changed = "changed since the install" + (
            "" if entry.state == "done" else ", which did not confirm it (it failed, or another "
            "wrote over it meanwhile)")
        if stat.S_ISLNK(seen.st_mode):
            # A link where the install wrote a file holds nothing of anyone's.
            try:
                target = os.readlink(name, dir_fd=fd)
            except FileNotFoundError:
                raise Gone() from None
            if entry.target not in (None, target):
                raise Left(changed + " (it points elsewhere)", False)
        elif not stat.S_ISREG(seen.st_mode):
            kind = "folder" if stat.S_ISDIR(seen.st_mode) else "special"
            raise Left("a %s now, not what the install wrote" % kind, False)
        elif entry.target is not None:
            raise Left("a file now, where the install made a link", False)
        else:
            try:
                file = os.open(name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_NOCTTY
                               | os.O_CLOEXEC, dir_fd=fd)
            except OSError as e:
                if e.errno == errno.ENOENT:  # removed meanwhile, by another run
                    raise Gone() from None
                raise Left("it cannot be read, to tell whether it changed") from None
            try:
                if not same(os.fstat(file), seen):
                    raise Left("it changed while the uninstall read it")
                if digest(file) != entry.sha256:
                    raise Left(changed, False)
            finally:
                os.close(file)
        other = self.needed(entry)
        if other:
            raise Left("still needed by another install of this package, whose %s is there"
                       % show(self.fs(other)), False)
        return seen

    def one(self, entry):
        """Removes ENTRY if it is the install's, or raises Left or Gone."""
        path = self.fs(entry.path)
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
                raise missing(path, e, far=False) from None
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
        """Removes what it may; returns whether anything was found where the log says."""
        files = [e for e in self.entries if e.kind == "file"]
        folders = sorted((e for e in self.entries if e.kind == "folder"),
                         key=lambda e: -len(parts(self.fs(e.path))))
        found, far = False, False
        for entry in files + folders:
            try:
                self.one(entry)
                found = True
            except Gone as gone:
                far |= gone.far
                say("-- Already gone: %s" % show(self.fs(entry.path)))
            except Left as why:
                found = True
                self.kept.append(entry)
                self.failed += why.fails
                if why.args[0]:
                    say("Left: %s: %s" % (show(self.fs(entry.path)), why), left=True)
        return found or not far


def uninstall(log):
    lock = log.take()  # held until the run ends
    log.sweep(lock)
    read = log.read()
    if read is None:
        os.unlink(log.lock)
        raise Refused("Nothing to uninstall: %s does not exist (install first, with python3 "
                      "there, as an install without it writes no log; or set PERSON_INSTALL_LOG "
                      "to the log that the install wrote)" % show(log.path))
    destdir, prefix, entries = read
    asked = os.environb.get(b"DESTDIR", b"")
    if asked and canonical(asked) != destdir:
        raise Refused("Not uninstalling: DESTDIR is %s (a relative one is taken from the "
                      "folder the uninstall runs in, the build folder for its target), but the "
                      "install had DESTDIR %s. Run it with the install's DESTDIR, or without one"
                      % (show(canonical(asked)), show(destdir) if destdir else "none"))
    if destdir and not asked:
        say("-- Uninstalling under the install's DESTDIR, %s" % show(destdir))
    run = Uninstall(destdir, entries)
    if not run.run():
        raise Refused("None of what the install log %s names is where it says, under %s: was "
                      "the installed tree moved, or its disk not mounted? Put it back and "
                      "uninstall again. If it was removed otherwise (by hand, or by the "
                      "uninstall of another log of that prefix), remove the log"
                      % (show(log.path), show(destdir + prefix)))
    try:
        if run.kept:
            log.write(destdir, prefix, run.kept)
        else:
            os.unlink(log.path)
            os.unlink(log.lock)
    except OSError as e:
        say("The install log %s cannot be written (%s): it still names what is gone, which "
            "the next uninstall says is gone." % (show(log.path), e.strerror), left=True)
        return 1
    if run.failed:
        say("The uninstall is not complete: %d path(s) above are left. %s keeps what is still "
            "installed; run the uninstall again once they can be removed."
            % (run.failed, show(log.path)), left=True)
        return 1
    if run.kept:
        say("-- %s keeps the %d path(s) that are left, for a later uninstall"
            % (show(log.path), len(run.kept)))
    return 0


def main(argv):
    os.umask(0o022)
    args = [os.fsencode(a) for a in argv[1:]]
    if len(args) < 3 or args[0] not in (b"lock", b"begin", b"end", b"uninstall"):
        say(__doc__, left=True)
        return 2
    step = args[0].decode()
    try:
        log = Log(log_path(args[1]), args[2])
        if step == "lock":
            # The install's file(LOCK) would follow a link and truncate what it
            # leads to: it takes the lock only once it is known to be a file.
            fd = log.take()
            log.sweep(fd)
            os.close(fd)
            sys.stdout.buffer.write(log.lock + b"\n")
        elif step == "begin":
            split = args.index(b"--")
            keeps = [tuple(k.split(b"=", 1)) for k in args[4:split]]
            try:
                begin(log, args[2], args[3], keeps, args[split + 1:])
            except BaseException:
                # Refused before the log was written: no lock is left beside none,
                # but one another run holds.
                try:
                    fd = log.open_lock(create=False)
                    if not os.path.lexists(log.path) and holder(fd) == os.getppid():
                        os.unlink(log.lock)
                    os.close(fd)
                except (Refused, OSError):
                    pass
                raise
        elif step == "end":
            end(log)
        else:
            return uninstall(log)
    except Again:
        say("-- The install log's lock was removed by an uninstall that ended meanwhile: "
            "taking it again", left=True)
        return 75
    except OSError as e:
        say("%s: %s%s." % (
            "Not installing" if step in ("lock", "begin") else
            "The install is whole, but its log could not be completed" if step == "end" else
            "The uninstall stopped", show(os.fsencode(e.filename)) + ": "
            if isinstance(e.filename, (str, bytes)) else "", e.strerror or e), left=True)
        return 1
    except Refused as e:
        text, installing = str(e), step != "uninstall"
        if text[0].islower():
            text = ("Not installing: " if installing else "Not uninstalling: ") + text
        if not text.endswith("\n"):
            text += "." if installing or text.startswith("Nothing to") else \
                ". It is kept as it is, and nothing was removed." if "be trusted" in text else \
                ". Nothing was removed."
        say(text.rstrip("\n"), left=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
