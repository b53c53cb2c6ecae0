#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""tolvarin-cli --metrics writes a file that the OpenMetrics parser of python3-prometheus-client
reads as it is: the rates, the latency quantiles and the bad copies of the run, labelled with the
drive, the file system and the device exactly as they are, quotes, backslashes and line feeds
included (a tmpfs mounted under such names; mounting needs root, without it the case is
skipped)."""

import argparse
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

try:
    from prometheus_client.openmetrics.parser import text_string_to_metric_families
except ImportError:  # scripts/install-deps.sh installs it; an interpreter of its own may lack it
    text_string_to_metric_families = None

CLI = None

# A device and a folder whose names hold what a label must escape.
ODD_DEVICE = 'we"ird\\dev\nice'
ODD_FOLDER = 'card "A" \\ 2'


def is_root():
    return os.geteuid() == 0


def run_cli(arguments):
    env = dict(os.environ)
    env["LC_ALL"] = env["LANG"] = "en_US.UTF-8"
    result = subprocess.run([CLI] + arguments, env=env, capture_output=True, text=True,
                            timeout=600)
    if result.returncode != 0:
        raise AssertionError(f"tolvarin-cli {' '.join(arguments)} gave {result.returncode}:\n"
                             f"{result.stderr}")
    return result


@contextlib.contextmanager
def scratch():
    top = tempfile.mkdtemp(prefix="tolvarin-metrics-")
    try:
        os.mkdir(os.path.join(top, "program"))
        yield top
    finally:
        shutil.rmtree(top, ignore_errors=True)


@contextlib.contextmanager
def odd_tmpfs(top):
    where = os.path.join(top, ODD_FOLDER)
    os.mkdir(where)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=16m", ODD_DEVICE, where], check=True)
    try:
        yield where
    finally:
        subprocess.run(["umount", where], check=False)


def measure(top, drive, *extra):
    metrics = os.path.join(top, "run.prom")
    run_cli(["--files-portion", "1", "--portion-count", "3", "--passes", "3", "--precise-clock",
             "--no-history", "--quiet", "--drive", drive, "--program-folder",
             os.path.join(top, "program"), "--metrics", metrics] + list(extra))
    with open(metrics, encoding="utf-8") as f:
        return f.read()


def families_of(text):
    return {family.name: family for family in text_string_to_metric_families(text)}


@unittest.skipIf(text_string_to_metric_families is None,
                 "the OpenMetrics parser of python3-prometheus-client is not installed")
class MetricsFile(unittest.TestCase):
    @unittest.skipUnless(is_root(), "mounting a tmpfs needs root")
    def test_labels_keep_quotes_backslashes_and_line_feeds(self):
        with scratch() as top, odd_tmpfs(top) as drive:
            text = measure(top, drive, "--latency", "--verify")
        self.assertTrue(text.endswith("# EOF\n"))
        families = families_of(text)
        labels = {"drive": os.path.realpath(drive), "fs": "tmpfs", "device": ODD_DEVICE}
        rates = {}
        for statistic in ("median", "min", "max"):
            family = families[f"tolvarin_files_per_second_{statistic}"]
            self.assertEqual(family.type, "gauge")
            self.assertEqual(len(family.samples), 1)
            self.assertEqual(family.samples[0].labels, labels)
            rates[statistic] = family.samples[0].value
        self.assertGreater(rates["min"], 0)
        self.assertLessEqual(rates["min"], rates["median"])
        self.assertLessEqual(rates["median"], rates["max"])

        latency = families["tolvarin_copy_latency_seconds"]
        self.assertEqual(latency.type, "summary")
        self.assertEqual(latency.unit, "seconds")
        quantiles = {s.labels["quantile"]: s.value for s in latency.samples
                     if "quantile" in s.labels}
        self.assertEqual(sorted(quantiles), ["0.5", "0.9", "0.99", "0.999"])
        self.assertLessEqual(quantiles["0.5"], quantiles["0.999"])
        count = [s for s in latency.samples if s.name.endswith("_count")]
        self.assertEqual(len(count), 1)
        self.assertEqual(count[0].value, 9)  # 3 passes of 3 portions of 1 file
        self.assertEqual(count[0].labels, labels)
        self.assertGreaterEqual(families["tolvarin_copy_latency_max_seconds"].samples[0].value,
                                quantiles["0.999"])
        failures = families["tolvarin_verification_failures"].samples
        self.assertEqual([(s.labels, s.value) for s in failures], [(labels, 0)])

    def test_a_run_without_latency_or_verification_tells_only_its_rates(self):
        with scratch() as top:
            drive = os.path.join(top, "drive")
            os.mkdir(drive)
            families = families_of(measure(top, drive))
        self.assertEqual(sorted(families), ["tolvarin_files_per_second_max",
                                            "tolvarin_files_per_second_median",
                                            "tolvarin_files_per_second_min"])
        sample = families["tolvarin_files_per_second_median"].samples[0]
        self.assertEqual(sample.labels["drive"], os.path.realpath(drive))
        self.assertEqual(sorted(sample.labels), ["device", "drive", "fs"])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    options, rest = parser.parse_known_args()
    CLI = options.cli
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
