#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Only src/platform reaches the file system or starts processes.

Scans the program's sources (src, app, cli, mpi; tests and bench are free) for the Qt classes
that open, list, stat or make files and folders or start processes, for the POSIX and C++
headers that declare such calls, and for the calls themselves, and names every file:line found
outside src/platform and the places ALLOWED lets. docs/architecture.md ("Where the operating
system is called") states the same rule; every allowance is named there too, and an allowance
that no longer matches anything is refused as stale, so the page and this list shrink together.

  system_access.py ROOT               check the source tree at ROOT
  system_access.py --cases CASES      check the checker on a table of snippets
"""

import re
import sys
from pathlib import Path

SCANNED = ("src", "app", "cli", "mpi")
SUFFIXES = (".h", ".cpp")
FREE = ("src/platform/", "tests/", "bench/")
PAGE = "docs/architecture.md"

# Qt classes whose objects or static functions touch the file system or processes by name.
QT_CLASSES = ("QFile", "QSaveFile", "QFileInfo", "QFileDevice", "QDirIterator", "QTemporaryFile",
              "QTemporaryDir", "QLockFile", "QProcess", "QStorageInfo", "QFileSystemWatcher",
              "QSettings", "QSqlDatabase", "QTranslator")
# QDir's static functions that only work on the path's text or read the environment.
QDIR_TEXT_FUNCTIONS = ("cleanPath", "isAbsolutePath", "isRelativePath", "homePath", "separator",
                       "listSeparator", "fromNativeSeparators", "toNativeSeparators")
HEADERS = ("unistd.h", "fcntl.h", "sys/stat.h", "sys/statvfs.h", "sys/statfs.h", "sys/vfs.h",
           "sys/mount.h", "sys/wait.h", "sys/mman.h", "sys/ioctl.h", "sys/inotify.h", "dirent.h",
           "spawn.h", "ftw.h", "fstream", "filesystem")
# Names no class of ours uses for a function of its own: refused however they are called.
CALLS = ("fopen", "freopen", "fdopen", "tmpfile", "opendir", "fdopendir", "readdir", "nftw",
         "posix_spawn", "posix_spawnp", "popen", "fork", "vfork", "execv", "execve", "execvp",
         "execvpe", "execl", "execle", "execlp", "mkstemp", "mkdtemp", "realpath", "lstat", "fstat",
         "fstatat", "statx", "openat", "creat", "unlinkat", "mkdirat", "renameat", "renameat2",
         "linkat", "symlink", "symlinkat", "readlink", "readlinkat", "faccessat", "waitpid",
         "getcwd", "chdir", "umount", "umount2", "statfs", "statvfs", "ftruncate", "fsync",
         "fdatasync", "syncfs", "chmod", "fchmod", "chown", "fchown", "lchown")
# Names that a class may well give a member (open, read, write...): refused as global calls,
# `::open(`, which is how this code base calls the system's.
GLOBAL_CALLS = ("open", "close", "read", "write", "pread", "pwrite", "stat", "access", "mkdir",
                "rmdir", "unlink", "rename", "remove", "link", "truncate", "mount", "sync",
                "system", "ioctl", "dup", "dup2", "pipe", "pipe2")
# The C library's file and process calls that std:: names (std::remove is also an algorithm).
STD_CALLS = ("system", "rename", "tmpnam")

# Places outside src/platform (a file, or a folder ending in "/") that may use some of the above,
# each with the rules it may break and why; docs/architecture.md names each place whose `page`
# is true.
ALLOWED = {
    # The history is an SQLite database that Qt SQL opens, by the name the history was given.
    "src/history/": {"rules": {"QSqlDatabase"}, "page": True},
    # Qt reads the translations: the program's English from its own resources, Qt's Russian
    # from Qt's translations folder.
    "src/language/user_language.cpp": {"rules": {"QTranslator"}, "page": True},
    "src/window/qt_translations.cpp": {"rules": {"QTranslator"}, "page": True},
    # Qt keeps the window's preferences (the chart window's size, the precise clock) in the
    # user's own configuration file; the program opens no file of its own for them.
    "src/window/kept_preferences.cpp": {"rules": {"QSettings"}, "page": True},
}

_QT = re.compile(r"\b(" + "|".join(QT_CLASSES) + r")\b")
_QDIR = re.compile(r"\bQDir\b(?!\s*::\s*(?:" + "|".join(QDIR_TEXT_FUNCTIONS) + r")\b)")
_INCLUDE = re.compile(r"^\s*#\s*include\s*[<\"]([^>\"]+)[>\"]")
_CALL = re.compile(r"(?<![\w.>:])(?:::\s*|std\s*::\s*)?\b(" + "|".join(CALLS) + r")\s*\(")
_GLOBAL_CALL = re.compile(r"(?<![\w:>.])::\s*(" + "|".join(GLOBAL_CALLS) + r")\s*\(")
_STD_CALL = re.compile(r"\bstd\s*::\s*(" + "|".join(STD_CALLS) + r")\s*\(")
_STREAMS = re.compile(r"\bstd\s*::\s*(ifstream|ofstream|fstream|filesystem)\b")
_TOKEN = re.compile(r"//[^\n]*|/\*.*?\*/|R\"(\w*)\(.*?\)\1\"|\"(?:\\.|[^\"\\\n])*\"|"
                    r"(?<!\w)'(?:\\[^'\n]*|[^'\\\n])'", re.S)


def _blank(match):
    # Comments and literals keep their line breaks, so line numbers stay true.
    return re.sub(r"[^\n]", " ", match.group(0))


def code_of(text):
    """The source with comments and string and character literals blanked out."""
    # Include lines keep their names, which look like literals.
    includes = {}
    lines = text.split("\n")
    for number, line in enumerate(lines):
        if _INCLUDE.match(line):
            includes[number] = line
            lines[number] = ""
    lines = _TOKEN.sub(_blank, "\n".join(lines)).split("\n")
    for number, line in includes.items():
        lines[number] = line
    return lines


def findings(text):
    """(line, rule) for every use of the system in one source."""
    found = []
    for number, line in enumerate(code_of(text), start=1):
        include = _INCLUDE.match(line)
        if include:
            name = include.group(1)
            if name in HEADERS:
                found.append((number, "<%s>" % name))
            elif name.split("/")[-1] in QT_CLASSES:
                found.append((number, name.split("/")[-1]))
            continue  # <QDir> is needed for its path-string functions too
        found += [(number, m.group(1)) for m in _QT.finditer(line)]
        found += [(number, "QDir") for _ in _QDIR.finditer(line)]
        found += [(number, m.group(1) + "()") for m in _CALL.finditer(line)]
        found += [(number, m.group(1) + "()") for m in _GLOBAL_CALL.finditer(line)]
        found += [(number, m.group(1) + "()") for m in _STD_CALL.finditer(line)]
        found += [(number, "std::" + m.group(1)) for m in _STREAMS.finditer(line)]
    return found


def places_of(path):
    """The places of ALLOWED that hold `path`."""
    return [p for p in ALLOWED if path == p or (p.endswith("/") and path.startswith(p))]


def refused(path, text):
    """What one source at `path` (relative to the root) may not do there, and the allowances it
    used."""
    if path.startswith(FREE):
        return [], set()
    allowed = set()
    for place in places_of(path):
        allowed |= ALLOWED[place]["rules"]
    hits = findings(text)
    return [(n, rule) for n, rule in hits if rule not in allowed], {r for _, r in hits} & allowed



def explain(rule):
    if rule == "QDir":
        return ("QDir other than its path-string functions (%s)" %
                ", ".join(QDIR_TEXT_FUNCTIONS))
    return rule


def check_tree(root):
    problems = []
    used = {path: set() for path in ALLOWED}
    for folder in SCANNED:
        for source in sorted((root / folder).rglob("*")):
            if source.suffix not in SUFFIXES or not source.is_file():
                continue
            path = source.relative_to(root).as_posix()
            hits, allowances = refused(path, source.read_text(encoding="utf-8"))
            problems += ["%s:%d: %s outside src/platform" % (path, n, explain(rule))
                         for n, rule in hits]
            for place in places_of(path):
                used[place] |= allowances & ALLOWED[place]["rules"]
    page = (root / PAGE).read_text(encoding="utf-8")
    for path, allowance in ALLOWED.items():
        for rule in sorted(allowance["rules"] - used[path]):
            problems.append("%s: allowed %s but uses it no more: drop the allowance here and "
                            "on %s" % (path, rule, PAGE))
        if allowance["page"] and "`%s`" % path not in page:
            problems.append("%s: allowed here but not named on %s" % (path, PAGE))
    return problems


def check_cases(table):
    """Cases are `== allowed|refused PATH [RULE]` lines, each followed by its snippet."""
    problems = []
    cases = re.split(r"^== ", table.read_text(encoding="utf-8"), flags=re.M)[1:]
    for case in cases:
        head, _, snippet = case.partition("\n")
        words = head.split()
        expect, path, rule = words[0], words[1], (words[2] if len(words) > 2 else None)
        hits, _ = refused(path, snippet)
        rules = {r for _, r in hits}
        if expect == "allowed" and hits:
            problems.append("%s: refused %s in\n%s" % (head, sorted(rules), snippet))
        elif expect == "refused" and (not hits or (rule and rule not in rules)):
            problems.append("%s: found %s in\n%s" % (head, sorted(rules), snippet))
        elif expect not in ("allowed", "refused"):
            problems.append("%s: expect allowed or refused" % head)
    if not cases:
        problems.append("%s holds no cases" % table)
    return problems


def main(argv):
    if len(argv) == 3 and argv[1] == "--cases":
        problems = check_cases(Path(argv[2]))
    elif len(argv) == 2:
        problems = check_tree(Path(argv[1]))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for problem in problems:
        print(problem)
    if problems:
        print("Files, folders and processes are reached through src/platform; see %s, "
              "\"Where the operating system is called\"." % PAGE)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
