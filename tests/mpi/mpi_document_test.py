#!/usr/bin/env python3
"""Real tolvarin-mpi jobs under the machine's mpirun give one result document and one history
record of the group: valid against the schema, with every process's files adding up to what the
job left on the drive, and the group's outcome when one process fails. Mounting needs root:
without it those cases are skipped."""

import argparse
import contextlib
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import unittest

import jsonschema

MPI = None
MPIEXEC = None
SCHEMA = None
LEAKS = None


def is_root():
    return os.geteuid() == 0


def run_job(processes, arguments, tmp):
    env = dict(os.environ)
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
    return subprocess.run(command + [MPI] + arguments, env=env, capture_output=True, text=True,
                          timeout=300)


def validate(test, document):
    validator = jsonschema.Draft202012Validator(SCHEMA, format_checker=jsonschema.FormatChecker())
    errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
    test.assertEqual([], [f"{e.json_path}: {e.message}" for e in errors])


def history_documents(path):
    with contextlib.closing(sqlite3.connect(path)) as db:
        return [json.loads(row[0]) for row in db.execute("SELECT document FROM runs ORDER BY id")]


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
        durations = {(p["pass"], q["portion"]): q["seconds"]
                     for p in run["passes"] for q in p["portions"]}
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

    def test_the_document_alone_on_standard_output(self):
        job = run_job(2, self.small() + ["--drive", self.path("drive"), "--output-format", "json",
                                         "--no-history"], self.path("tmp"))
        self.assertEqual(job.returncode, 0, job.stderr)
        document = json.loads(job.stdout)
        validate(self, document)
        self.assertEqual(document["runs"][0]["group"]["files"], 80)
        self.assertFalse(os.path.exists(self.path("tmp/default-history.sqlite")))

    def test_the_historys_commands_and_latency_are_usage_errors(self):
        for arguments in (["history"], ["compare", "1", "2"], ["--latency"]):
            with self.subTest(arguments=arguments):
                job = run_job(2, arguments + ["--drive", self.path("drive")], self.path("tmp"))
                self.assertEqual(job.returncode, 2)
                self.assertEqual(job.stderr.count("tolvarin-mpi: "), 1, job.stderr)
                self.assertEqual(job.stdout, "")

    def test_the_workload_options_are_usage_errors_that_name_them(self):
        # The processes meet at every portion of the one copy loop only; an explicit
        # "--sync none" or "--phases create" asks for no workload and runs.
        for arguments, named in ((["--threads", "2"], "--threads"),
                                 (["--files-per-dir", "3", "--time-mkdir"],
                                  "--files-per-dir, --time-mkdir"),
                                 (["--sync", "fdatasync"], "--sync"),
                                 (["--phases", "create,stat"], "--phases"),
                                 (["--time-limit", "5"], "--time-limit")):
            with self.subTest(arguments=arguments):
                job = run_job(2, self.small() + arguments + ["--drive", self.path("drive")],
                              self.path("tmp"))
                self.assertEqual(job.returncode, 2, job.stderr)
                self.assertEqual(job.stderr.count("tolvarin-mpi: "), 1, job.stderr)
                self.assertIn("tolvarin-cli: " + named + "\n", job.stderr)
                self.assertEqual(job.stdout, "")
                self.assertEqual(os.listdir(self.path("drive")), [])
        job = run_job(2, self.small() + ["--sync", "none", "--phases", "create", "--drive",
                                         self.path("drive"), "--no-history"], self.path("tmp"))
        self.assertEqual(job.returncode, 0, job.stderr)
        # Its help shows none of them; tolvarin-cli's help has them all.
        job = run_job(1, ["--help"], self.path("tmp"))
        self.assertEqual(job.returncode, 0, job.stderr)
        self.assertIn("--drive-per-rank", job.stdout)
        for option in ("--threads", "--files-per-dir", "--time-mkdir", "--sync ", "--phases",
                       "--time-limit"):
            self.assertNotIn(option, job.stdout)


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
