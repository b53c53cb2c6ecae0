#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Real tolvarin-cli runs give result documents that validate against the schema and whose
numbers are the ones the result lines show, whatever the locale; runs of processes that finish
together all land in one history; compare ranks a tmpfs run ahead of one on ext4 mounted with
-o sync. Mounting needs root: without it those cases are skipped."""

import argparse
import contextlib
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

import jsonschema

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from document_columns import average_seconds, portion_seconds, workload_columns  # noqa: E402

CLI = None
SCHEMA = None

LOCALES = {
    "ru_RU": {"decimal": ",", "env": "ru_RU.UTF-8"},
    "en_US": {"decimal": ".", "env": "en_US.UTF-8"},
}


def is_root():
    return os.geteuid() == 0


def cli_environment(locale, history):
    env = dict(os.environ)
    env["LC_ALL"] = env["LANG"] = LOCALES[locale]["env"]
    env.pop("TOLVARIN_HISTORY", None)
    if history:
        env["TOLVARIN_HISTORY"] = history
    return env


def drive_of(line):
    """The drive of a line of the history's list: its local time has blanks of its own, so the
    drive is found as the first absolute path."""
    return next(word for word in line.split() if word.startswith("/"))


def run_cli(arguments, locale="en_US", history=None, check=True):
    result = subprocess.run([CLI] + arguments, env=cli_environment(locale, history),
                            capture_output=True, text=True, timeout=600)
    if check and result.returncode != 0:
        raise AssertionError(f"tolvarin-cli {' '.join(arguments)} gave {result.returncode}:\n"
                             f"{result.stderr}")
    return result


def validate(test, document):
    validator = jsonschema.Draft202012Validator(SCHEMA, format_checker=jsonschema.FormatChecker())
    errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
    test.assertEqual([], [f"{e.json_path}: {e.message}" for e in errors])


def analysed_portions(run):
    """The analysis's portions from its columns: portion 2 first."""
    analysis = run["analysis"]
    strayed = dict(analysis["strayed"])
    return [{"portion": k + 2, "average_seconds": average,
             "max_delta_seconds": strayed.get(k + 2, 0), "warning": k + 2 in analysis["warnings"]}
            for k, average in enumerate(average_seconds(run))]


def text_number(text, locale):
    return float(text.replace(LOCALES[locale]["decimal"], "."))


def rounded(value):
    """The analysis's rounding to 3 decimals, halves to even, of the scaled value."""
    return round(value * 1000) / 1000


@contextlib.contextmanager
def mounted(kind, options=None, size_mib=64):
    """A fresh file system for a test: a tmpfs, or ext4 on a loop-mounted image."""
    top = tempfile.mkdtemp(prefix=f"tolvarin-{kind}-")
    where = os.path.join(top, "mnt")
    os.mkdir(where)
    try:
        if kind == "tmpfs":
            subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size_mib}m", "tmpfs", where],
                           check=True)
        else:
            image = os.path.join(top, "ext4.img")
            with open(image, "wb") as f:
                f.truncate(size_mib * 1024 * 1024)
            subprocess.run(["mkfs.ext4", "-q", "-F", image], check=True)
            mount_options = "loop" + ("," + options if options else "")
            subprocess.run(["mount", "-o", mount_options, image, where], check=True)
        try:
            yield where
        finally:
            subprocess.run(["umount", where], check=False)
    finally:
        shutil.rmtree(top, ignore_errors=True)


class Folders:
    def __init__(self, drive):
        self.top = tempfile.mkdtemp(prefix="tolvarin-doc-")
        self.drive = drive or os.path.join(self.top, "drive")
        os.makedirs(self.drive, exist_ok=True)
        self.program = os.path.join(self.top, "program")
        os.mkdir(self.program)
        self.history = os.path.join(self.top, "history.sqlite")

    def arguments(self):
        return ["--drive", self.drive, "--program-folder", self.program]

    def path(self, name):
        return os.path.join(self.top, name)

    def log_records(self):
        with open(os.path.join(self.program, "Лог.txt"), "rb") as f:
            return f.read().count(b"\r\n")

    def remove(self):
        shutil.rmtree(self.top, ignore_errors=True)


class DocumentsMatchTheLines(unittest.TestCase):
    def check_run(self, drive, kind):
        for locale in LOCALES:
            with self.subTest(drive=kind, locale=locale):
                folders = Folders(drive)
                try:
                    self.check_locale(folders, locale, kind)
                finally:
                    folders.remove()

    def check_locale(self, folders, locale, kind):
        limit = "-0" + LOCALES[locale]["decimal"] + "5"  # every portion gets its warning
        document_path = folders.path("run.json")
        # Files of 4 MiB take milliseconds each, so that the lines' numbers carry the locale's
        # decimal separator rather than a bare 0.
        result = run_cli(["--size", "4194304", "--files-portion", "1", "--portion-count", "6",
                          "--passes", "3", "--max-difference", limit, "--precise-clock",
                          "--latency", "--json", document_path] + folders.arguments(),
                         locale=locale, history=folders.history)
        with open(document_path, encoding="utf-8") as f:
            document = json.load(f)
        validate(self, document)
        self.assertEqual(1, len(document["runs"]))
        run = document["runs"][0]
        lines = result.stdout.splitlines()

        self.assertEqual(locale, run["locale"])
        self.assertEqual("completed", run["outcome"]["result"])
        self.assertEqual(-0.5, run["settings"]["read"]["max_difference_seconds"])
        self.assertEqual(limit, run["settings"]["typed"]["max_difference"])
        self.assertEqual(os.path.abspath(folders.drive), run["environment"]["drive"]["path"])
        if kind != "folder":
            self.assertEqual(kind, run["environment"]["drive"]["type"])
            self.assertEqual(os.path.abspath(folders.drive),
                             run["environment"]["drive"]["mount_point"])
        if kind == "ext4":
            self.assertIsNotNone(run["environment"]["drive"]["device"])
            self.assertTrue(run["environment"]["drive"]["device"]["name"].startswith("loop"))
        if kind == "tmpfs":
            self.assertIsNone(run["environment"]["drive"]["device"])
        self.assertEqual(18, run["latency"]["copies"])

        self.assertIn("Размер файла - " + run["settings"]["typed"]["size"] + ".", lines)
        starts = [re.fullmatch(r"Проход (\d+), старт прохода - .*?(\d{1,2}):(\d\d):(\d\d)"
                               r"(?:\s*([AP]M))?\.", line) for line in lines]
        starts = [m for m in starts if m]
        self.assertEqual([p["pass"] for p in run["passes"]], [int(m.group(1)) for m in starts])
        for m, p in zip(starts, run["passes"]):
            hour = int(m.group(2)) % 12 + (12 if m.group(5) == "PM" else 0) \
                if m.group(5) else int(m.group(2))
            self.assertEqual(f"{hour:02}:{m.group(3)}:{m.group(4)}", p["started"][11:19])

        averages = {}
        warnings = {}
        last_portion = None
        for line in lines:
            m = re.fullmatch(r"Усредненное время создания порции (\d+): (\S+) сек\.", line)
            if m:
                last_portion = int(m.group(1))
                averages[last_portion] = text_number(m.group(2), locale)
                continue
            m = re.fullmatch(r"Но дельта времени между порциями различается на большее число "
                             r"секунд \(максимум - (\S+)\)\.", line)
            if m:
                warnings[last_portion] = text_number(m.group(1), locale)
                continue
            m = re.fullmatch(r"Усредненное время создания порциЙ: (\S+) сек\.", line)
            if m:
                overall = text_number(m.group(1), locale)
        decimal = LOCALES[locale]["decimal"]
        self.assertTrue(any(re.search(r"\d" + re.escape(decimal) + r"\d", line)
                            for line in lines if "сек." in line), lines)
        analysed = analysed_portions(run)
        self.assertEqual(sorted(averages), [a["portion"] for a in analysed])
        for a in analysed:
            self.assertEqual(averages[a["portion"]], rounded(a["average_seconds"]))
            self.assertTrue(a["warning"])
            self.assertEqual(warnings[a["portion"]], rounded(a["max_delta_seconds"]))
        self.assertEqual(overall, rounded(run["analysis"]["overall_average_seconds"]))

        # The analysis's averages are the means of the durations the passes recorded. The
        # analysis subtracts the stamps' date-time values, which near today's dates step by
        # 2^-37 days (0.63 us); the passes' durations are the clock's nanoseconds.
        step = 86400 * 2.0 ** -37
        for a in analysed:
            durations = [portion_seconds(p)[a["portion"] - 1] for p in run["passes"]]
            self.assertAlmostEqual(a["average_seconds"], sum(durations) / len(durations),
                                   delta=step)
            for p in run["passes"]:
                k = a["portion"] - 1
                self.assertEqual(portion_seconds(p)[k], p["portion_nanoseconds"][k] / 1e9)
        # Each portion's statistics across the passes follow from the columns: left out.
        self.assertEqual(["pass_files_per_second"], list(run["statistics"]))

        # The log holds the lines before its own success line, after three separators.
        self.assertEqual(run["log_records"], 3 + len(lines) - 1)
        self.assertEqual(run["log_records"], folders.log_records())

        # Where the rest of the wall time went: every pass built its names, wrote its source file
        # and deleted its folder; the clock was synchronised before the first pass only.
        untimed = run["untimed"]
        self.assertEqual([1, 2, 3], [p["pass"] for p in untimed["passes"]])
        total = 0
        for p in untimed["passes"]:
            for key in ("names_seconds", "source_file_seconds", "folder_deletion_seconds"):
                self.assertGreater(p[key], 0, key)
            self.assertEqual(p["pass"] == 1, p["clock_sync_seconds"] is not None)
            total += sum(v for k, v in p.items() if k != "pass" and v is not None)
        self.assertAlmostEqual(total, untimed["seconds"])

        # The history keeps the same document.
        shown = json.loads(run_cli(["history", "show", "1"], history=folders.history).stdout)
        validate(self, shown)
        self.assertEqual(run, shown["runs"][0])

    def test_a_run_in_a_folder(self):
        self.check_run(None, "folder")

    @unittest.skipUnless(is_root(), "mounting a tmpfs needs root")
    def test_a_run_on_tmpfs(self):
        with mounted("tmpfs") as where:
            self.check_run(where, "tmpfs")

    @unittest.skipUnless(is_root(), "mounting a loop image needs root")
    def test_a_run_on_loop_mounted_ext4(self):
        with mounted("ext4") as where:
            self.check_run(where, "ext4")


class EveryOutcomeValidates(unittest.TestCase):
    def setUp(self):
        self.folders = Folders(None)

    def tearDown(self):
        self.folders.remove()

    def document(self, arguments, expected_code, expected_runs):
        result = run_cli(arguments + ["--output-format", "json"] + self.folders.arguments(),
                         history=self.folders.history, check=False)
        self.assertEqual(expected_code, result.returncode, result.stderr)
        self.assertNotIn("history:", result.stderr)
        document = json.loads(result.stdout)
        validate(self, document)
        self.assertEqual(expected_runs, len(document["runs"]))
        return document["runs"]

    def test_refused_run(self):
        run = self.document(["--files-portion", "5"], 1, 1)[0]
        self.assertEqual("refused", run["outcome"]["result"])
        self.assertEqual([], run["passes"])
        self.assertIsNone(run["settings"]["read"]["passes"])
        self.assertEqual(0, run["log_records"])

    def test_error_report(self):
        run = self.document(["--files-portion", "1", "--passes", "0"], 4, 1)[0]
        self.assertEqual({"result": "error-report", "error_number": 9, "error_line": 30},
                         run["outcome"])

    def test_whole_second_clock_and_copy_failures_of_a_preset(self):
        runs = self.document(["--preset", "large-file", "--passes", "1"], 3, 3)
        self.assertEqual([1, 2, 3], [run["run_in_chain"] for run in runs])
        self.assertEqual(1, len({run["chain"] for run in runs}))
        self.assertTrue(all(run["preset"] == "large-file" for run in runs))
        self.assertTrue(all(run["outcome"]["result"] == "copy-failure" for run in runs))
        self.assertTrue(all(run["clock"] == "whole-second" for run in runs))
        self.assertIsNone(runs[0]["settings"]["read"]["size_bytes"])
        # The preset's runs, which have no size setting of their own, all land in the history.
        listing = run_cli(["history"], history=self.folders.history).stdout.splitlines()
        self.assertEqual(4, len(listing), listing)
        self.assertTrue(all("ошибка копирования" in line for line in listing[1:]), listing)

    def test_large_file_preset_with_its_file(self):
        with open(os.path.join(self.folders.program, "File.20GB"), "wb") as f:
            f.write(b"x" * 100)
        runs = self.document(["--preset", "large-file", "--passes", "2", "--portion-count", "3",
                              "--precise-clock"], 0, 3)
        for run in runs:
            self.assertEqual("completed", run["outcome"]["result"])
            self.assertEqual(2, len(run["passes"]))
            self.assertEqual(1, run["settings"]["read"]["files_per_portion"])

    def test_history_export_as_json(self):
        run_cli(["--files-portion", "1", "--portion-count", "3", "--passes", "1"] +
                self.folders.arguments(), history=self.folders.history)
        run_cli(["--files-portion", "5"] + self.folders.arguments(),
                history=self.folders.history, check=False)
        exported = self.folders.path("all.json")
        run_cli(["history", "export", exported], history=self.folders.history)
        with open(exported, encoding="utf-8") as f:
            document = json.load(f)
        validate(self, document)
        self.assertEqual(["completed", "refused"],
                         [run["outcome"]["result"] for run in document["runs"]])


class WorkloadDocuments(unittest.TestCase):
    """A workload's settings, writers, portions and phases in the document and the history, and
    their phase times the same as the lines show."""

    def setUp(self):
        self.folders = Folders(None)

    def tearDown(self):
        self.folders.remove()

    def drive_on_tmpfs(self):
        """Moves the drive onto a tmpfs of its own where mounting is allowed: there fdatasync
        returns at once, and the case's synced copies cost the disk nothing. A tmpfs keeps a
        page for every small file, hence its size."""
        if is_root():
            self.folders.drive = self.enterContext(mounted("tmpfs", size_mib=256))

    def run_document(self, arguments):
        document_path = self.folders.path("run.json")
        result = run_cli(["--files-portion", "10000", "--no-log-full", "--precise-clock",
                          "--json", document_path] + arguments + self.folders.arguments(),
                         history=self.folders.history)
        with open(document_path, encoding="utf-8") as f:
            document = json.load(f)
        validate(self, document)
        shown = json.loads(run_cli(["history", "show", "1"], history=self.folders.history).stdout)
        validate(self, shown)
        self.assertEqual(document["runs"][0], shown["runs"][0])
        return document["runs"][0], result.stdout.splitlines()

    def test_writers_folders_and_phases(self):
        self.drive_on_tmpfs()
        run, lines = self.run_document(["--portion-count", "3", "--passes", "2", "--threads", "2",
                                        "--files-per-dir", "4000", "--sync", "fdatasync",
                                        "--phases", "create,stat,read,delete", "--latency"])
        # The create phase's copies are timed, each writer's kept beside those of both.
        latency = run["latency"]
        self.assertEqual(60000, latency["copies"])
        self.assertEqual(2, len(latency["writers"]))
        self.assertEqual(60000, sum(w["copies"] for w in latency["writers"]))
        self.assertLessEqual(latency["p50_seconds"], latency["p99_seconds"])
        workload = run["workload"]
        self.assertEqual((2, 2, 4000, False, "fdatasync", ["stat", "read", "delete"], None),
                         (workload["threads"], workload["writers"], workload["files_per_dir"],
                          workload["time_mkdir"], workload["sync"], workload["phases"],
                          workload["time_limit_seconds"]))
        self.assertEqual([1, 2], [p["pass"] for p in workload["passes"]])
        for p in workload["passes"]:
            self.assertFalse(p["stonewall"])
            self.assertEqual(3, p["portions_run"])
            self.assertEqual(30000, p["create"]["files"])
            columns = workload_columns(run, p)
            self.assertEqual([10000] * 3, columns["portion_files"])
            self.assertEqual(3, len(columns["portion_nanoseconds"]))
            self.assertEqual(2, len(columns["writer_files"]))
            self.assertEqual([10000] * 3,
                             [sum(files) for files in zip(*columns["writer_files"])])
            self.assertEqual([3, 3], [len(own) for own in columns["writer_nanoseconds"]])
            self.assertEqual(["stat", "read", "delete"], [phase["phase"] for phase in p["phases"]])
            for phase in p["phases"]:
                self.assertEqual(30000, phase["files"])
                line = f"Проход {p['pass']}, фаза {phase['phase']}: "
                shown = [text for text in lines if text.startswith(line)]
                self.assertEqual(1, len(shown), lines)
                seconds = text_number(shown[0][len(line):-len(" сек.")], "en_US")
                self.assertEqual(seconds, rounded(phase["seconds"]))
        listing = run_cli(["history"], history=self.folders.history).stdout.splitlines()
        self.assertIn("писателей: 2, 4000 в папке, fdatasync, stat,read,delete", listing[1])
        listing = run_cli(["--language", "en", "history"],
                          history=self.folders.history).stdout.splitlines()
        self.assertIn("2 writers, 4000 a folder, fdatasync, stat,read,delete", listing[1])

    def test_a_time_limit_marks_the_rest_of_the_pass_as_not_run(self):
        run, lines = self.run_document(["--portion-count", "40", "--passes", "1",
                                        "--threads", "2", "--time-limit", "0.02"])
        p = run["workload"]["passes"][0]
        self.assertTrue(p["stonewall"])
        self.assertEqual(40, p["portions_planned"])
        # Only the portions run have numbers; those past them were never run.
        columns = workload_columns(run, p)
        self.assertEqual(p["portions_run"], len(columns["portion_files"]))
        self.assertEqual(p["portions_run"], len(columns["portion_nanoseconds"]))
        self.assertLess(p["portions_run"], 40)
        self.assertEqual(p["create"]["files"], sum(columns["portion_files"]))
        self.assertIn(f"Проход 1 остановлен по лимиту времени: файлов {p['create']['files']}, "
                      f"порций {p['portions_run']} из 40.", lines)
        listing = run_cli(["history"], history=self.folders.history).stdout.splitlines()
        self.assertIn("предел 0.02 сек., 1 проход прерван по пределу", listing[1])


class ConcurrentProcessesShareTheHistory(unittest.TestCase):
    """Two tolvarin-cli processes whose runs end while another program holds the history's write
    lock wait for it, within the busy timeout, and both runs land; a lock held past the timeout
    costs the run nothing but its record."""

    LAST_LINE = "Запись в лог - успешно."

    def test_two_processes_held_back_by_a_writer_both_land(self):
        setup, first, second = Folders(None), Folders(None), Folders(None)
        history = setup.history
        settings = ["--files-portion", "1", "--portion-count", "3", "--passes", "2",
                    "--precise-clock"]
        try:
            run_cli(settings + setup.arguments(), history=history)
            other = sqlite3.connect(history, isolation_level=None, timeout=0)
            self.assertEqual("wal", other.execute("PRAGMA journal_mode").fetchone()[0])
            other.execute("BEGIN EXCLUSIVE")
            with contextlib.ExitStack() as running:
                processes = [running.enter_context(
                    subprocess.Popen([CLI] + settings + folders.arguments(),
                                     env=cli_environment("ru_RU", history),
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     encoding="utf-8")) for folders in (first, second)]
                try:
                    lines = []
                    for process in processes:
                        seen = []
                        for line in process.stdout:
                            seen.append(line.rstrip("\n"))
                            if seen[-1] == self.LAST_LINE:
                                break
                        lines.append(seen)
                    # Both runs are over and in their logs; their records wait on the lock.
                    time.sleep(0.3)
                    self.assertEqual([None, None], [process.poll() for process in processes])
                finally:
                    other.execute("COMMIT")
                    other.close()
                for process, seen in zip(processes, lines):
                    out, err = process.communicate(timeout=120)
                    self.assertEqual(0, process.returncode, err)
                    self.assertNotIn("history", err)
                    self.assertEqual(self.LAST_LINE, seen[-1])
                    self.assertEqual("", out)
            listing = run_cli(["history"], history=history).stdout.splitlines()[1:]
            self.assertEqual(["1", "2", "3"], [line.split()[0] for line in listing])
            self.assertEqual(setup.drive, drive_of(listing[0]))
            self.assertEqual(sorted([first.drive, second.drive]),
                             sorted(drive_of(line) for line in listing[1:]))
            for folders, seen in zip((first, second), lines):
                self.assertEqual(3 + len(seen) - 1, folders.log_records())
        finally:
            for folders in (setup, first, second):
                folders.remove()

    def test_a_writer_holding_on_past_the_timeout_costs_the_run_nothing(self):
        setup, folders = Folders(None), Folders(None)
        history = setup.history
        settings = ["--files-portion", "1", "--portion-count", "3", "--passes", "2"]
        try:
            run_cli(settings + setup.arguments(), history=history)
            before = run_cli(["history"], history=history).stdout
            other = sqlite3.connect(history, isolation_level=None, timeout=0)
            other.execute("BEGIN EXCLUSIVE")
            try:
                result = run_cli(settings + folders.arguments(), locale="ru_RU", history=history)
            finally:
                other.execute("COMMIT")
                other.close()
            lines = result.stdout.splitlines()
            self.assertEqual(self.LAST_LINE, lines[-1])
            self.assertEqual(3 + len(lines) - 1, folders.log_records())
            warnings = [line for line in result.stderr.splitlines() if "история" in line]
            self.assertEqual(1, len(warnings), result.stderr)
            self.assertTrue(warnings[0].startswith("tolvarin-cli: история: " + history),
                            warnings[0])
            self.assertIn("база занята другой программой дольше срока ожидания", warnings[0])
            self.assertIn("locked", warnings[0])
            self.assertTrue(warnings[0].endswith("; запуск в неё не записан"), warnings[0])
            self.assertEqual(before, run_cli(["history"], history=history).stdout)
        finally:
            setup.remove()
            folders.remove()


@unittest.skipUnless(is_root(), "mounting file systems needs root")
class CompareRanksFileSystems(unittest.TestCase):
    def test_tmpfs_is_ranked_ahead_of_ext4_mounted_sync(self):
        folders = Folders(None)
        try:
            settings = ["--files-portion", "1", "--portion-count", "40", "--passes", "4",
                        "--precise-clock"]
            with mounted("tmpfs") as fast:
                run_cli(settings + ["--drive", fast, "--program-folder", folders.program],
                        history=folders.history)
            with mounted("ext4", "sync") as slow:
                run_cli(settings + ["--drive", slow, "--program-folder", folders.program],
                        history=folders.history)
            listing = run_cli(["history"], history=folders.history).stdout.splitlines()
            self.assertEqual(3, len(listing))
            self.assertIn("tmpfs", listing[1])
            self.assertIn("ext4", listing[2])

            for a, b, faster in (("1", "2", "A (#1)"), ("2", "1", "B (#1)")):
                output = run_cli(["compare", a, b], history=folders.history).stdout
                verdict = output.splitlines()[-1]
                self.assertTrue(verdict.startswith(f"Итог: {faster} быстрее"), output)
                self.assertIn("разница больше разброса проходов", verdict)
            output = run_cli(["--language", "en", "compare", "1", "2"],
                             history=folders.history).stdout
            self.assertTrue(output.splitlines()[-1].startswith("Verdict: A (#1) is faster"), output)
        finally:
            folders.remove()


def main():
    global CLI, SCHEMA
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--schema", required=True)
    arguments, rest = parser.parse_known_args()
    CLI = arguments.cli
    with open(arguments.schema, encoding="utf-8") as f:
        SCHEMA = json.load(f)
    jsonschema.Draft202012Validator.check_schema(SCHEMA)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
