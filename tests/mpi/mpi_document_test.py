#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Real tolvarin-mpi jobs under the machine's mpirun give one result document and one history
record of the group: valid against the schema, with every process's files adding up to what the
job left on the drive, and the group's outcome when one process fails. Mounting needs root:
without it those cases are skipped."""

import argparse
import concurrent.futures
import contextlib
import json
import os
import re
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import unittest

import jsonschema

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from document_columns import portion_seconds  # noqa: E402
try:
    from prometheus_client.openmetrics.parser import text_string_to_metric_families
except ImportError:  # scripts/install-deps.sh installs it; an interpreter of its own may lack it
    text_string_to_metric_families = None

MPI = None
MPIEXEC = None
SCHEMA = None
LEAKS = None


def is_root():
    return os.geteuid() == 0


def run_job(processes, arguments, tmp, environment=None, program=None):
    env = dict(os.environ)
    env.pop("TOLVARIN_PROGRAM_FOLDER", None)
    env.pop("TOLVARIN_LANGUAGE", None)
    env.update(environment or {})
    env["LC_ALL"] = env["LANG"] = "en_US.UTF-8"
    env["TMPDIR"] = tmp
    env["TOLVARIN_HISTORY"] = os.path.join(tmp, "default-history.sqlite")
    # Under LeakSanitizer: what Open MPI still holds at its end is not the program's.
    env["OMPI_MCA_mca_base_component_disable_dlclose"] = "1"
    env["PMIX_MCA_mca_base_component_disable_dlclose"] = "1"
    asan = env.get("ASAN_OPTIONS", "")
    env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "fast_unwind_on_malloc=0"
    env["LSAN_OPTIONS"] = f"suppressions={LEAKS}:print_suppressions=0"
    command = [MPIEXEC, "--oversubscribe", "-np", str(processes)]
    if is_root():
        command.insert(1, "--allow-run-as-root")
    return subprocess.run(command + [program or MPI] + arguments, env=env, capture_output=True, text=True,
                          timeout=300)


def run_jobs(processes, argument_lists, tmp):
    """Jobs that each stop at their command line, side by side: most of their time is mpirun's
    start."""
    with concurrent.futures.ThreadPoolExecutor(len(argument_lists)) as pool:
        return list(pool.map(lambda arguments: run_job(processes, arguments, tmp), argument_lists))


def validate(test, document):
    validator = jsonschema.Draft202012Validator(SCHEMA, format_checker=jsonschema.FormatChecker())
    errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
    test.assertEqual([], [f"{e.json_path}: {e.message}" for e in errors])


def history_documents(path):
    with contextlib.closing(sqlite3.connect(path)) as db:
        return [json.loads(row[0]) for row in db.execute("SELECT document FROM runs ORDER BY id")]


def own_lines(text):
    """The lines of tolvarin-mpi's own in `text`, mpirun's being the rest."""
    return sum(line.startswith("tolvarin-mpi: ") for line in text.splitlines())


def visible(folder):
    """The entries of `folder` but its hidden ones (the lock a run leaves)."""
    return sorted(name for name in os.listdir(folder) if not name.startswith("."))


def files_below(folder):
    return sum(len(files) for _, _, files in os.walk(folder))


@contextlib.contextmanager
def mounted(kind, where, options="size=64m"):
    """A fresh file system at `where`: a tmpfs, or ext4 on a loop-mounted image beside it."""
    if kind == "tmpfs":
        subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", where], check=True)
    else:
        image = where + ".img"
        with open(image, "wb") as f:
            f.truncate(64 * 1024 * 1024)
        subprocess.run(["mkfs.ext4", "-q", "-F", image], check=True)
        subprocess.run(["mount", "-o", "loop", image, where], check=True)
    try:
        yield where
    finally:
        subprocess.run(["umount", where], check=False)


class GroupDocument(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="tolvarin-mpi-doc-")
        self.addCleanup(shutil.rmtree, self.top, True)
        for name in ("program", "tmp", "drive"):
            os.mkdir(self.path(name))

    def path(self, name):
        return os.path.join(self.top, name)

    def small(self, portions=20):
        return ["--files-portion", "1", "--portion-count", str(portions), "--passes", "2",
                "--no-log-full", "--no-folder-erase", "--log-erase",
                "--program-folder", self.path("program")]

    def check_four_processes(self, drive):
        document_path = self.path("run.json")
        history = self.path("history.sqlite")
        job = run_job(4, self.small() + ["--drive", drive, "--json", document_path,
                                         "--history", history], self.path("tmp"))
        self.assertEqual(job.returncode, 0, job.stderr)
        with open(document_path, encoding="utf-8") as f:
            document = json.load(f)
        validate(self, document)
        self.assertEqual(len(document["runs"]), 1)
        run = document["runs"][0]
        self.assertEqual(run["front_end"], "mpi")
        self.assertEqual(run["clock"], "precise")
        self.assertEqual(run["outcome"]["result"], "completed")
        group = run["group"]
        self.assertEqual(group["processes"], 4)
        self.assertIsNone(group["failed_rank"])

        # Every process's files add up to the group's and to what the job left on the drive.
        ranks = group["ranks"]
        self.assertEqual([r["rank"] for r in ranks], [0, 1, 2, 3])
        self.assertEqual([r["files"] for r in ranks], [40] * 4)
        self.assertEqual(sum(r["files"] for r in ranks), group["files"])
        self.assertEqual(group["files"], files_below(drive))
        self.assertEqual(group["files"], 160)
        for rank in ranks:
            self.assertEqual(rank["host"], run["environment"]["host"])
            self.assertEqual(rank["drive"], drive)
            self.assertEqual(rank["outcome"], "completed")
            self.assertEqual(len(rank["pass_wait_seconds"]), 2)
            self.assertEqual(len(rank["portions"]), 40)
        self.assertEqual([p["files"] for p in group["passes"]], [80, 80])

        # Per portion: the group's duration is the one of the run's passes, the aggregate rate
        # is all processes' files over it, and the spread is over all four.
        durations = {(p["pass"], k + 1): seconds
                     for p in run["passes"] for k, seconds in enumerate(portion_seconds(p))}
        self.assertEqual(len(group["portions"]), 40)
        for portion in group["portions"]:
            seconds = durations[(portion["pass"], portion["portion"])]
            self.assertEqual(portion["seconds"], seconds)
            self.assertEqual(portion["files"], 4)
            if seconds > 0:
                self.assertAlmostEqual(portion["files_per_second"], 4 / seconds)
            own = portion["rank_seconds"]
            self.assertEqual(own["count"], 4)
            self.assertLessEqual(own["min"], own["mean"])
            self.assertLessEqual(own["mean"], own["max"])
            self.assertEqual(portion["rank_wait_seconds"]["count"], 4)

        # The history holds the same run, group and all; the default history got nothing.
        self.assertEqual(history_documents(history), [run])
        self.assertFalse(os.path.exists(self.path("tmp/default-history.sqlite")))

    @unittest.skipUnless(is_root(), "needs root for a tmpfs")
    def test_four_processes_on_tmpfs(self):
        with mounted("tmpfs", self.path("drive")) as drive:
            self.check_four_processes(drive)

    @unittest.skipUnless(is_root() and shutil.which("mkfs.ext4"), "needs root and mkfs.ext4")
    def test_four_processes_on_a_loop_mounted_ext4(self):
        with mounted("ext4", self.path("drive")) as drive:
            self.check_four_processes(drive)

    @unittest.skipUnless(is_root(), "needs root for a tmpfs")
    def test_a_full_drive_of_one_process_is_the_groups_outcome(self):
        drives = []
        for k in range(4):
            drives.append(self.path(f"drive/{k}"))
            os.mkdir(drives[-1])
        document_path = self.path("run.json")
        with mounted("tmpfs", drives[2], "size=256k"):
            # 4 KiB copies, 200 a pass: more than the 256 KiB hold.
            job = run_job(4, self.small(200) + ["--size", "4096", "--drive-per-rank",
                                                ",".join(drives), "--json", document_path],
                          self.path("tmp"))
        self.assertEqual(job.returncode, 3, job.stderr)
        with open(document_path, encoding="utf-8") as f:
            document = json.load(f)
        validate(self, document)
        run = document["runs"][0]
        self.assertEqual(run["outcome"],
                         {"result": "copy-failure", "error_number": None, "error_line": None})
        group = run["group"]
        self.assertEqual(group["failed_rank"], 2)
        self.assertEqual([r["outcome"] for r in group["ranks"]],
                         ["stopped", "stopped", "copy-failure", "stopped"])
        self.assertEqual([r["drive"] for r in group["ranks"]], drives)
        self.assertEqual(group["passes"], [])
        self.assertEqual(history_documents(self.path("tmp/default-history.sqlite")), [run])

    @unittest.skipUnless(is_root() and os.path.exists("/dev/fuse"), "needs root and /dev/fuse")
    def test_each_process_verifies_its_copies_and_rank_0_counts_the_groups(self):
        drives = [self.path("drive/0"), self.path("drive/1")]
        backing = self.path("backing")
        for folder in drives + [backing]:
            os.makedirs(folder)
        card = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                            "simulated_card.py")
        if subprocess.run(["/usr/bin/python3", "-c", "import fusepy"]).returncode != 0:
            self.skipTest("no python3-fusepy")
        # Rank 1's drive garbles its third copy.
        fuse = subprocess.Popen(["/usr/bin/python3", card, backing, drives[1], "--garble", "3:5"])
        try:
            for _ in range(300):
                with open("/proc/self/mountinfo", encoding="utf-8") as f:
                    if f" {drives[1]} " in f.read():
                        break
                subprocess.run(["sleep", "0.05"], check=True)
            document_path = self.path("run.json")
            job = run_job(2, self.small(4) + ["--drive-per-rank", ",".join(drives), "--verify",
                                               "--json", document_path, "--no-history"],
                          self.path("tmp"))
        finally:
            subprocess.run(["umount", "-l", drives[1]], check=False)
            fuse.wait(timeout=30)
        self.assertEqual(job.returncode, 6, job.stderr)
        lines = job.stderr.splitlines()
        self.assertIn("испорчено копий: 1 из 16 на всех рангах (2)", job.stderr)
        self.assertTrue(any("(" in line and "испорчено копий: 1 из 8" in line for line in lines),
                        job.stderr)
        with open(document_path, encoding="utf-8") as f:
            document = json.load(f)
        validate(self, document)
        # Rank 0's own copies were good: its document's read back says so.
        self.assertEqual(document["runs"][0]["read_back"]["bad_copies"], 0)

    def test_the_document_alone_on_standard_output(self):
        job = run_job(2, self.small() + ["--drive", self.path("drive"), "--output-format", "json",
                                         "--no-history"], self.path("tmp"))
        self.assertEqual(job.returncode, 0, job.stderr)
        document = json.loads(job.stdout)
        validate(self, document)
        self.assertEqual(document["runs"][0]["group"]["files"], 80)
        self.assertFalse(os.path.exists(self.path("tmp/default-history.sqlite")))

    @unittest.skipIf(text_string_to_metric_families is None,
                     "the OpenMetrics parser of python3-prometheus-client is not installed")
    def test_the_metrics_tell_the_groups_files_per_second(self):
        metrics = self.path("group.prom")
        job = run_job(2, self.small() + ["--drive", self.path("drive"), "--output-format", "json",
                                         "--no-history", "--precise-clock", "--metrics", metrics],
                      self.path("tmp"))
        self.assertEqual(job.returncode, 0, job.stderr)
        rates = sorted(p["files_per_second"] for p in json.loads(job.stdout)["runs"][0]["group"]["passes"])
        with open(metrics, encoding="utf-8") as f:
            families = {family.name: family for family in text_string_to_metric_families(f.read())}
        figures = {statistic: families[f"tolvarin_files_per_second_{statistic}"].samples[0].value
                   for statistic in ("min", "median", "max")}
        self.assertAlmostEqual(figures["min"], rates[0])
        self.assertAlmostEqual(figures["max"], rates[-1])
        self.assertAlmostEqual(figures["median"], statistics.median(rates))
        self.assertEqual(families["tolvarin_files_per_second_median"].samples[0].labels["drive"],
                         os.path.realpath(self.path("drive")))

    def test_the_historys_commands_and_latency_are_usage_errors(self):
        cases = (["history"], ["compare", "1", "2"], ["--latency"],
                 ["--latency", "--threads", "2"])
        jobs = run_jobs(2, [arguments + ["--drive", self.path("drive")] for arguments in cases],
                        self.path("tmp"))
        for arguments, job in zip(cases, jobs):
            with self.subTest(arguments=arguments):
                self.assertEqual(job.returncode, 2)
                self.assertEqual(own_lines(job.stderr), 1, job.stderr)
                self.assertEqual(job.stdout, "")

    def test_the_workloads_in_the_group_are_in_the_help_and_their_documents_valid(self):
        # Each process runs them on its own copies, meeting the others where the figures are
        # taken; the documents hold the group's phases and each process's files.
        cases = (["--threads", "2", "--files-per-dir", "3", "--time-mkdir"],
                 ["--sync", "fdatasync", "--phases", "create,stat,read,delete"],
                 ["--shared-folder", "--phases", "stat", "--drop-caches"],
                 ["--time-limit", "5", "--stonewall-wear-out", "--sync", "syncfs"])
        for k, arguments in enumerate(cases):
            with self.subTest(arguments=arguments):
                document_path = self.path(f"run{k}.json")
                job = run_job(2, self.small() + arguments + ["--drive", self.path("drive"),
                                                              "--json", document_path,
                                                              "--no-history"], self.path("tmp"))
                self.assertEqual(job.returncode, 0, job.stderr)
                with open(document_path, encoding="utf-8") as f:
                    document = json.load(f)
                validate(self, document)
                run = document["runs"][0]
                self.assertEqual(run["statistics"]["processes"], 2)
                self.assertEqual([r["files"] for r in run["group"]["ranks"]], [40, 40])
                self.assertIn("process_statistics", run["group"])
        job = run_job(1, ["--help"], self.path("tmp"))
        self.assertEqual(job.returncode, 0, job.stderr)
        for option in ("--drive-per-rank", "--threads", "--files-per-dir", "--time-mkdir",
                       "--sync ", "--phases", "--time-limit", "--shared-folder",
                       "--stonewall-wear-out"):
            self.assertIn(option, job.stdout)

    def test_what_tolvarin_cli_alone_has_is_out_of_the_help_and_refused_by_name(self):
        # --latency and the history's commands are read, so that each is refused for what it is
        # rather than as an unknown word, and left out of the help with the workload options.
        for arguments, refusal in ((["--latency"], "--latency есть только у tolvarin-cli"),
                                   (["history"],
                                    "только прогоны: история и сравнение — дело tolvarin-cli"),
                                   (["compare", "1", "2"],
                                    "только прогоны: история и сравнение — дело tolvarin-cli"),
                                   (["--latency=x"], "--latency не принимает значения \"x\""),
                                   (["--threads"], "--threads требует значения")):
            with self.subTest(arguments=arguments):
                job = run_job(2, self.small() + ["--drive", self.path("drive")] + arguments,
                              self.path("tmp"))
                self.assertEqual(job.returncode, 2, job.stderr)
                self.assertEqual(job.stderr.count("tolvarin-mpi: " + refusal), 1, job.stderr)
                self.assertEqual(os.listdir(self.path("drive")), [])
        job = run_job(1, ["--help"], self.path("tmp"))
        self.assertEqual(job.returncode, 0, job.stderr)
        usage = next(line for line in job.stdout.splitlines() if line.startswith("Использование"))
        self.assertTrue(usage.endswith("[ПАРАМЕТРЫ]"), usage)
        self.assertNotIn("--latency", job.stdout)
        self.assertNotIn("Подкоманды", job.stdout)
        self.assertIsNone(re.search(r"^ +(history|compare) ", job.stdout, re.MULTILINE),
                          job.stdout)


class InheritedOptions(unittest.TestCase):
    """The options tolvarin-mpi shares with tolvarin-cli either hold on every process, with rank 0
    alone showing anything, or are refused before any process starts."""

    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="tolvarin-mpi-options-")
        self.addCleanup(shutil.rmtree, self.top, True)
        for name in ("program", "tmp", "drive"):
            os.mkdir(self.path(name))

    def path(self, name):
        return os.path.join(self.top, name)

    def small(self):
        return ["--files-portion", "1", "--portion-count", "10", "--passes", "2", "--no-log-full",
                "--no-folder-erase", "--log-erase", "--no-history", "--drive", self.path("drive")]

    def assert_nothing_started(self, job):
        self.assertEqual(job.stdout, "")
        self.assertEqual(os.listdir(self.path("drive")), [])
        self.assertEqual(os.listdir(self.path("program")), [])
        self.assertEqual([n for n in os.listdir(self.path("tmp")) if n.startswith("tolvarin-rank")],
                         [])

    def test_workload_usage_errors_stop_every_process_before_any_starts(self):
        wear_out = ("--stonewall-wear-out нужен --time-limit", "--stonewall-wear-out needs --time-limit")
        cases = ((["--stonewall-wear-out"], "ru", wear_out[0]),
                 (["--stonewall-wear-out", "--threads", "2"], "en", wear_out[1]),
                 (["--time-mkdir"], "ru", "--time-mkdir требует --files-per-dir"))
        jobs = run_jobs(2, [self.small() + ["--program-folder", self.path("program"), "--language",
                                            language] + arguments
                            for arguments, language, _ in cases], self.path("tmp"))
        for (arguments, _, said), job in zip(cases, jobs):
            with self.subTest(arguments=arguments):
                self.assertEqual(job.returncode, 2, job.stderr)
                self.assertTrue(job.stderr.startswith(f"tolvarin-mpi: {said}"), job.stderr)
                self.assertEqual(own_lines(job.stderr), 1, job.stderr)
                self.assert_nothing_started(job)

    def test_workload_values_that_ask_for_nothing_run(self):
        job = run_job(2, self.small() + ["--program-folder", self.path("program"), "--sync", "none",
                                         "--phases", "create"], self.path("tmp"))
        self.assertEqual(job.returncode, 0, job.stderr)
        self.assertEqual(files_below(self.path("drive")), 2 * 20)

    def test_help_and_usage_errors_in_the_language_chosen(self):
        job = run_job(2, ["--help"], self.path("tmp"), {"TOLVARIN_LANGUAGE": "en"})
        self.assertEqual(job.returncode, 0, job.stderr)
        self.assertIn("tolvarin-mpi: measures how fast", job.stdout)
        self.assertIn("--drive-per-rank", job.stdout)
        self.assertNotIn("Использование", job.stdout)
        job = run_job(2, ["--language", "en", "--drive", self.path("missing")], self.path("tmp"))
        self.assertEqual(job.returncode, 2)
        self.assertEqual(job.stderr.count("no such folder"), 1, job.stderr)
        # CLI11's refusals too, said once for the job.
        job = run_job(2, ["--bogus"], self.path("tmp"))
        self.assertEqual(job.returncode, 2)
        self.assertEqual(job.stderr.count("tolvarin-mpi: нет такого параметра: --bogus (см. --help)"),
                         1, job.stderr)
        job = run_job(2, ["--passes"], self.path("tmp"), {"TOLVARIN_LANGUAGE": "en"})
        self.assertEqual(job.returncode, 2)
        self.assertEqual(job.stderr.count("tolvarin-mpi: --passes needs a value (see --help)"), 1,
                         job.stderr)

    def test_quiet_plot_and_the_program_folder_variable_on_rank_zero(self):
        chart = self.path("chart.svg")
        job = run_job(4, self.small() + ["--quiet", "--plot", chart], self.path("tmp"),
                      {"TOLVARIN_PROGRAM_FOLDER": self.path("program")})
        self.assertEqual(job.returncode, 0, job.stderr)
        self.assertEqual(job.stderr, "")
        self.assertEqual(files_below(self.path("drive")), 4 * 20)
        # One set of lines and the log in the folder the variable names, nothing else there.
        self.assertEqual(job.stdout.count("Запись в лог - успешно."), 1, job.stdout)
        self.assertEqual(visible(self.path("program")), ["Лог.txt"])
        # One chart: rank 0 alone draws it.
        with open(chart, encoding="utf-8") as f:
            self.assertIn("<svg", f.read())
        self.assertEqual(sorted(n for n in os.listdir(self.top) if n.startswith("chart")),
                         ["chart.svg"])

    @unittest.skipUnless(is_root(), "needs root for a read-only tmpfs")
    def test_rank_zeros_source_file_goes_to_the_scratch_folder(self):
        # A program folder nobody may write (a read-only mount, even for root): the log goes to
        # $XDG_DATA_HOME/tolvarin and File.tmp to $XDG_CACHE_HOME/tolvarin, as tolvarin-cli's.
        # A folder planted under File.tmp's name there makes rank 0's run fail on it.
        installed = self.path("installed")
        os.mkdir(installed)
        # Room for the program as this build made it (a sanitized build's is the larger).
        room = os.path.getsize(MPI) + 16 * 1024 * 1024
        subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={room}", "tmpfs", installed],
                       check=True)
        self.addCleanup(subprocess.run, ["umount", installed], check=False)
        program = os.path.join(installed, "tolvarin-mpi")
        shutil.copy2(MPI, program)
        subprocess.run(["mount", "-o", "remount,ro", installed], check=True)
        os.makedirs(self.path("cache/tolvarin/File.tmp"))
        environment = {"XDG_DATA_HOME": self.path("data"), "XDG_CACHE_HOME": self.path("cache")}
        failed = run_job(2, self.small(), self.path("tmp"), environment, program)
        shutil.rmtree(self.path("cache/tolvarin/File.tmp"))
        completed = run_job(2, self.small(), self.path("tmp"), environment, program)
        self.assertEqual(failed.returncode, 4, failed.stderr)
        self.assertIn("ранг 0 (", failed.stderr)
        self.assertEqual(completed.returncode, 0, completed.stderr)
        self.assertTrue(os.path.isfile(self.path("data/tolvarin/Лог.txt")))
        self.assertEqual(visible(self.path("cache/tolvarin")), [])


def main():
    global MPI, MPIEXEC, SCHEMA, LEAKS
    parser = argparse.ArgumentParser()
    parser.add_argument("--mpi", required=True)
    parser.add_argument("--mpiexec", required=True)
    parser.add_argument("--schema", required=True)
    parser.add_argument("--leaks", required=True)
    arguments, rest = parser.parse_known_args()
    MPI, MPIEXEC, LEAKS = arguments.mpi, arguments.mpiexec, arguments.leaks
    with open(arguments.schema, encoding="utf-8") as f:
        SCHEMA = json.load(f)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
