#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""tolvarin-cli report writes a page that a real browser (Debian's chromium, headless) loads
without a console message: it shows the charts (coloured pixels of a screenshot where the build
draws charts, none where it does not), holds the runs' numbers in its DOM, shows hostile drive
and model names as text, and compares two runs with an overlay chart; an HTML checker
(html5lib, strict) finds no error in it. The output file is refused or replaced as every file
the user names is. Without chromium the browser's cases are skipped, without python3-html5lib those that read the
page."""

import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

try:
    import html5lib
except ImportError:  # the system's python3-html5lib missing: the page's cases say so and skip
    html5lib = None

CLI = None
CHARTS = False
CHROMIUM = shutil.which("chromium")

HOSTILE_DRIVE = "/mnt/<script>alert(1)</script>&amp;card"
HOSTILE_MODEL = "<img src=x onerror=alert(2)> & Co"
XHTML = "{http://www.w3.org/1999/xhtml}"
SVG = "{http://www.w3.org/2000/svg}"


def run_cli(arguments, check=True, language=None):
    env = dict(os.environ)
    env.pop("TOLVARIN_LANGUAGE", None)
    # Settings are read in the user's locale: one that writes a decimal point.
    env["LC_ALL"] = "C.UTF-8"
    if language:
        env["TOLVARIN_LANGUAGE"] = language
    result = subprocess.run([CLI] + arguments, env=env, capture_output=True, text=True,
                            timeout=120)
    if check and result.returncode != 0:
        raise AssertionError(f"tolvarin-cli {' '.join(arguments)} gave {result.returncode}:\n"
                             f"{result.stderr}")
    return result


def browser(url, top, *arguments):
    """Chromium headless on `url` in a profile of its own; its standard output and error."""
    profile = tempfile.mkdtemp(dir=top, prefix="profile-")
    command = [CHROMIUM, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", f"--user-data-dir={profile}", "--enable-logging=stderr",
               "--v=0"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    result = subprocess.run(command + list(arguments) + [url], capture_output=True,
                            timeout=120)
    return result.stdout, result.stderr.decode("utf-8", "replace")


def console_lines(log):
    """What the page said on the browser's console: its messages and refused loads."""
    return [line for line in log.splitlines() if ":CONSOLE" in line]


def png_pixels(data):
    """The rows of an 8-bit RGB or RGBA PNG, as a browser's screenshot is, each a bytes of
    `channels` bytes per pixel."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    position, chunks, header = 8, [], None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        position += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else
                                      up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return rows, channels


def coloured_pixels(png):
    """Pixels of a strong colour: the charts' lines; the page's own text and rules are grey."""
    rows, channels = png_pixels(png)
    count = 0
    for row in rows:
        for i in range(0, len(row), channels):
            r, g, b = row[i], row[i + 1], row[i + 2]
            if max(r, g, b) - min(r, g, b) > 80:
                count += 1
    return count


def text_of(element):
    return "".join(element.itertext())


def cells(tree, table_class):
    """The texts of the data cells of each row of the page's tables of that class."""
    rows = []
    for table in tree.iter(XHTML + "table"):
        if table.get("class") != table_class:
            continue
        for row in table.iter(XHTML + "tr"):
            rows.append([text_of(cell).strip() for cell in row.iter(XHTML + "td")])
    return rows


class Page(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="tolvarin-report-")
        self.drive = os.path.join(self.top, "drive")
        self.program = os.path.join(self.top, "program")
        os.mkdir(self.drive)
        os.mkdir(self.program)

    def tearDown(self):
        shutil.rmtree(self.top, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.top, name)

    def measured(self, name, passes, limit="2"):
        """A real run's document, its drive and device renamed as a hostile card might be."""
        document = self.path(name)
        run_cli(["--drive", self.drive, "--program-folder", self.program, "--size", "64",
                 "--files-portion", "1", "--portion-count", "5", "--passes", str(passes),
                 "--max-difference", limit, "--precise-clock", "--latency", "--verify",
                 "--no-history", "-q", "--json", document])
        with open(document, encoding="utf-8") as f:
            data = json.load(f)
        for run in data["runs"]:
            run["environment"]["drive"]["path"] = HOSTILE_DRIVE
            run["settings"]["typed"]["drive"] = HOSTILE_DRIVE
            run["environment"]["drive"]["device"] = {
                "name": "sdz", "model": HOSTILE_MODEL, "vendor": "V&V", "rotational": False,
                "bus": "usb", "serial": None}
        with open(document, "w", encoding="utf-8") as f:
            json.dump(data, f)
        return document, data["runs"]

    def report(self, sources, language=None):
        if html5lib is None:
            self.skipTest("python3-html5lib, the HTML checker, is not installed")
        page = self.path("report.html")
        arguments = ["report"] + sources + ["-o", page]
        if language:
            arguments += ["--language", language]
        run_cli(arguments)
        with open(page, "rb") as f:
            data = f.read()
        parser = html5lib.HTMLParser(strict=True)
        try:
            parser.parse(data)
        except html5lib.html5parser.ParseError:
            self.fail(f"the checker finds errors: {parser.errors}")
        self.assertNotIn(b"http:", data.replace(b"http://www.w3.org/", b""))
        return page, data

    def loaded(self, page, height):
        """The page as the browser built it, and a screenshot; neither says a word on the
        console."""
        if CHROMIUM is None:
            self.skipTest("no chromium")
        url = "file://" + page
        dom, log = browser(url, self.top, "--dump-dom")
        self.assertEqual([], console_lines(log))
        shot = self.path("shot.png")
        _, log = browser(url, self.top, f"--screenshot={shot}", f"--window-size=1280,{height}")
        self.assertEqual([], console_lines(log))
        with open(shot, "rb") as f:
            png = f.read()
        tree = html5lib.parse(dom, treebuilder="etree", namespaceHTMLElements=True)
        return tree, png

    def test_a_run_shows_its_numbers_and_charts_and_names_as_text(self):
        # Every portion warned of, and the second pass's rate fallen after its third portion.
        document, runs = self.measured("one.json", 4, limit="-0.5")
        with open(document, encoding="utf-8") as f:
            data = json.load(f)
        data["runs"][0]["passes"][1]["change_point"] = {
            "portion": 4, "files_before": 3, "files_per_second_before": 5000.5,
            "files_per_second_after": 120.4}
        with open(document, "w", encoding="utf-8") as f:
            json.dump(data, f)
        run = data["runs"][0]
        page, _ = self.report([document])
        tree, png = self.loaded(page, 3000)

        # Hostile names are text, not markup, in the tables and in the charts.
        self.assertEqual([], list(tree.iter(XHTML + "script")))
        self.assertEqual([], list(tree.iter(XHTML + "img")))
        texts = text_of(tree)
        self.assertIn(HOSTILE_DRIVE, texts)
        self.assertIn(HOSTILE_MODEL, texts)
        self.assertEqual(tree.get("lang"), "ru")

        rates = run["statistics"]["pass_files_per_second"]
        headline = next(e for e in tree.iter(XHTML + "span") if e.get("class") == "rate")
        self.assertEqual(text_of(headline), f"{rates['median']:.1f}")
        for key in ("min", "max"):
            self.assertIn(f"{rates[key]:.1f}", texts)
        for key in ("kernel", "host"):
            self.assertIn(run["environment"][key], texts)
        self.assertIn(run["environment"]["drive"]["super_options"], texts)
        self.assertIn("Файлов в порции (>=10000 или =1)", texts)

        # Every pass, each with a cell for every portion, its seconds and its rate.
        portions = run["settings"]["read"]["portions"]
        rows = [row for row in cells(tree, "portions") if row]
        passes = run["passes"]
        self.assertEqual(len(rows), len(passes) + 1)  # and the averages
        for row, numbers in zip(rows, passes):
            self.assertEqual(len(row), 1 + portions + 2)
            self.assertEqual(row[0], str(numbers["pass"]))
            self.assertEqual(row[-2], f"{numbers['seconds']:.6f}")
            self.assertEqual(row[-1], f"{numbers['files_per_second']:.1f}")
        self.assertEqual(rows[-1][0], "Среднее")

        latency = cells(tree, "latency")[1]
        self.assertEqual(latency[2], f"{run['latency']['p99_seconds'] * 1e6:.1f}")
        self.assertEqual(latency[-1], str(run["latency"]["copies"]))
        verification = [row for row in cells(tree, "verification") if row]
        self.assertEqual(len(verification), len(passes))
        warnings = next(e for e in tree.iter(XHTML + "ul") if e.get("class") == "warnings")
        self.assertEqual(len(list(warnings.iter(XHTML + "li"))), portions - 1)
        warned = [cell for cell in tree.iter(XHTML + "td") if cell.get("class") == "number warned"]
        self.assertEqual(len(warned), (portions - 1) * (len(passes) + 1))
        self.assertEqual([row for row in cells(tree, "falls") if row],
                         [["2", "4", "3", "5000.5", "120.4"]])

        svgs = list(tree.iter(SVG + "svg"))
        if CHARTS:
            self.assertEqual(len(svgs), 1)
            self.assertGreater(coloured_pixels(png), 500)
        else:
            self.assertEqual(svgs, [])
            self.assertEqual(coloured_pixels(png), 0)

    def test_two_runs_are_compared_with_an_overlay_in_english(self):
        first, runs_a = self.measured("first.json", 3)
        second, runs_b = self.measured("second.json", 3)
        page, _ = self.report([first, second + ":1"], language="en")
        tree, png = self.loaded(page, 6000)
        self.assertEqual(tree.get("lang"), "en")
        texts = text_of(tree)
        self.assertIn("Comparison with the first run", texts)
        verdict = next(e for e in tree.iter(XHTML + "p") if e.get("class") == "verdict")
        self.assertTrue(text_of(verdict).startswith("Verdict:"), text_of(verdict))
        rows = cells(tree, "comparison")
        self.assertIn([first, second, ""], rows)
        medians = [f"{run['statistics']['pass_files_per_second']['median']:.1f}"
                   for run in (runs_a[0], runs_b[0])]
        self.assertIn(medians, [row[:2] for row in rows])
        self.assertEqual(len(list(tree.iter(SVG + "svg"))), 3 if CHARTS else 0)
        if CHARTS:
            self.assertGreater(coloured_pixels(png), 1500)

    def test_the_browser_check_hears_a_console_message(self):
        """The check itself: a page that runs a script is heard on the console."""
        page = self.path("noisy.html")
        with open(page, "w", encoding="utf-8") as f:
            f.write("<!DOCTYPE html><html><head><title>x</title></head><body>"
                    "<script>console.error('heard')</script></body></html>")
        if CHROMIUM is None:
            self.skipTest("no chromium")
        _, log = browser("file://" + page, self.top, "--dump-dom")
        self.assertTrue(any("heard" in line for line in console_lines(log)), log)

    def test_the_output_is_refused_or_replaced_as_every_named_file(self):
        document, _ = self.measured("one.json", 3)
        # A folder, a device node and a missing folder hold the name: refused, nothing made.
        folder = self.path("folder.html")
        os.mkdir(folder)
        refused = [folder, self.path("missing/report.html")]
        if os.geteuid() == 0:
            refused.append(self.path("device.html"))
            os.mknod(refused[-1], 0o600 | 0o020000, os.makedev(1, 3))
        for name in refused:
            result = run_cli(["report", document, "-o", name], check=False)
            self.assertEqual(result.returncode, 2, result.stderr)
        self.assertTrue(os.path.isdir(folder))
        self.assertEqual(os.listdir(self.top).count("report.html"), 0)
        # A link at the name is replaced; what it pointed to is left as it was.
        target = self.path("target.txt")
        with open(target, "w", encoding="utf-8") as f:
            f.write("keep")
        link = self.path("link.html")
        os.symlink(target, link)
        run_cli(["report", document, "-o", link])
        self.assertFalse(os.path.islink(link))
        with open(target, encoding="utf-8") as f:
            self.assertEqual(f.read(), "keep")
        # Without a page to write: a usage error that points to the command's help.
        result = run_cli(["report", document], check=False)
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("tolvarin-cli report --help", result.stderr)
        # A run that is not there: an error report, no page.
        result = run_cli(["report", document + ":7", "-o", self.path("none.html")], check=False)
        self.assertEqual(result.returncode, 4, result.stderr)
        self.assertFalse(os.path.exists(self.path("none.html")))


def main():
    global CLI, CHARTS
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--charts", choices=("0", "1"), required=True)
    arguments, rest = parser.parse_known_args()
    CLI = arguments.cli
    CHARTS = arguments.charts == "1"
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
