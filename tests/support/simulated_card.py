#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A simulated memory card for the tests: a FUSE file system that passes everything through to
a scratch folder and, when told to, misbehaves as failing or counterfeit media do.

Copies are counted in the order they are created (1-based, across passes and writers):
  --slow-after N --delay S   every create after the N-th sleeps S seconds first
  --garble K[:OFFSET]        copy K is stored with the byte at OFFSET (default 0) inverted
  --drop K                   copy K's data never arrives: it stays 0 bytes long
  --eio-from M               creating copy M and every later one fails with EIO
"""

import argparse
import errno
import os
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations


class SimulatedCard(Operations):
    def __init__(self, root, options):
        self.root = os.path.realpath(root)
        self.options = options
        # Not "lock": that name is a FUSE operation of fusepy's.
        self._mutex = threading.Lock()
        self.created = 0
        self.copy_of = {}  # open descriptor -> copy number

    def _path(self, path):
        return os.path.join(self.root, path.lstrip("/"))

    def _call(self, function, *args):
        try:
            return function(*args)
        except OSError as error:
            raise FuseOSError(error.errno) from None

    # Metadata passes straight through.
    def getattr(self, path, fh=None):
        st = self._call(os.lstat, self._path(path))
        keys = ("st_mode", "st_ino", "st_nlink", "st_uid", "st_gid", "st_size", "st_atime",
                "st_mtime", "st_ctime", "st_blocks")
        return {key: getattr(st, key) for key in keys}

    def readdir(self, path, fh):
        return [".", ".."] + self._call(os.listdir, self._path(path))

    def readlink(self, path):
        return self._call(os.readlink, self._path(path))

    def mkdir(self, path, mode):
        return self._call(os.mkdir, self._path(path), mode)

    def rmdir(self, path):
        return self._call(os.rmdir, self._path(path))

    def unlink(self, path):
        return self._call(os.unlink, self._path(path))

    def rename(self, old, new):
        return self._call(os.rename, self._path(old), self._path(new))

    def chmod(self, path, mode):
        return self._call(os.chmod, self._path(path), mode)

    def chown(self, path, uid, gid):
        return self._call(os.chown, self._path(path), uid, gid)

    def utimens(self, path, times=None):
        return self._call(os.utime, self._path(path), times)

    def truncate(self, path, length, fh=None):
        return self._call(os.truncate, self._path(path), length)

    def statfs(self, path):
        st = self._call(os.statvfs, self._path(path))
        keys = ("f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree", "f_files",
                "f_flag", "f_frsize", "f_namemax")
        return {key: getattr(st, key) for key in keys}

    # The files, where the faults are.
    def open(self, path, flags):
        return self._call(os.open, self._path(path), flags)

    def create(self, path, mode, fi=None):
        with self._mutex:
            self.created += 1
            copy = self.created
        o = self.options
        if o.eio_from and copy >= o.eio_from:
            raise FuseOSError(errno.EIO)
        if o.slow_after is not None and copy > o.slow_after:
            time.sleep(o.delay)
        fd = self._call(os.open, self._path(path), os.O_RDWR | os.O_CREAT | os.O_TRUNC, mode)
        with self._mutex:
            self.copy_of[fd] = copy
        return fd

    def read(self, path, size, offset, fh):
        return self._call(os.pread, fh, size, offset)

    def write(self, path, data, offset, fh):
        with self._mutex:
            copy = self.copy_of.get(fh)
        o = self.options
        if copy is not None and copy == o.drop:
            return len(data)
        if copy is not None and copy == o.garble_copy:
            at = o.garble_offset - offset
            if 0 <= at < len(data):
                data = bytearray(data)
                data[at] ^= 0xFF
                data = bytes(data)
        return self._call(os.pwrite, fh, data, offset)

    def flush(self, path, fh):
        return 0

    def fsync(self, path, datasync, fh):
        return self._call(os.fsync, fh)

    def release(self, path, fh):
        with self._mutex:
            self.copy_of.pop(fh, None)
        return self._call(os.close, fh)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("backing")
    parser.add_argument("mount_point")
    parser.add_argument("--slow-after", type=int)
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--garble")
    parser.add_argument("--drop", type=int, default=0)
    parser.add_argument("--eio-from", type=int, default=0)
    options = parser.parse_args()
    options.garble_copy, options.garble_offset = 0, 0
    if options.garble:
        copy, _, offset = options.garble.partition(":")
        options.garble_copy, options.garble_offset = int(copy), int(offset or 0)
    FUSE(SimulatedCard(options.backing, options), options.mount_point, foreground=True,
         nothreads=False, fsname="simulated-card")
    return 0


if __name__ == "__main__":
    sys.exit(main())
