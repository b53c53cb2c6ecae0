# SPDX-License-Identifier: GPL-3.0-or-later
"""The numbers the benchmarks take from tolvarin's result documents, whichever schema wrote them.

Version 2 keeps one object a portion; version 3 keeps a column a measure (lists a pass, a list a
writer); version 4 leaves out of those columns what the others give. Each function gives the
same figures for all three, so that a benchmark can set a build of any against another.
"""
import json


def runs(path):
    with open(path, encoding="utf-8") as document:
        return json.load(document)["runs"]


def _pass_nanoseconds(run, number):
    """The nanoseconds of each portion of the run's pass `number`, from its column or objects."""
    timed = next(t for t in run["passes"] if t["pass"] == number)
    if "portions" in timed:
        return [q.get("nanoseconds") for q in sorted(timed["portions"], key=lambda q: q["portion"])]
    return timed["portion_nanoseconds"]


def _workload_columns(run, p):
    """A workload pass's files and nanoseconds a portion, whole: version 4 gives the nanoseconds
    as their difference from those of the run's pass of the same number, and the files, where
    they are the writers' sum, not at all."""
    writers = p.get("writer_nanoseconds") or []
    if "portion_nanoseconds" in p:
        nanoseconds = p["portion_nanoseconds"]
    else:
        nanoseconds = [less + own for less, own in
                       zip(p["portion_nanoseconds_less_pass"], _pass_nanoseconds(run, p["pass"]))]
    if "portion_files" in p:
        files = p["portion_files"]
    else:
        files = [sum(own) for own in zip(*p["writer_files"])]
    return files, nanoseconds, writers


def workload_portions(run):
    """Per workload pass, its portions as (files, nanoseconds, writer nanoseconds), the portions
    that ran only, in order."""
    passes = []
    for p in (run.get("workload") or {}).get("passes", []):
        if "portion_nanoseconds" in p or "portion_nanoseconds_less_pass" in p:
            files, nanoseconds, writers = _workload_columns(run, p)
            ran = p.get("portions_run", len(nanoseconds))
            passes.append([
                (files[k], nanoseconds[k], [w[k] for w in writers]) for k in range(ran)
            ])
        else:
            writers = p.get("writers") or []
            passes.append([
                (portion["files"], portion["nanoseconds"],
                 [w["portions"][k]["nanoseconds"] for w in writers])
                for k, portion in enumerate(p["portions"]) if portion["run"]
            ])
    return passes


def pass_portion_seconds(run):
    """Per pass, each stamped portion's seconds in order (version 4 leaves out those that are its
    nanoseconds / 1e9)."""
    out = []
    for p in run["passes"]:
        if "portion_seconds" in p:
            out.append(list(p["portion_seconds"]))
        elif "portion_nanoseconds" in p:
            out.append([None if ns is None else ns / 1e9 for ns in p["portion_nanoseconds"]])
        else:
            out.append([q["seconds"] for q in sorted(p["portions"], key=lambda q: q["portion"])])
    return out


def workload_rates(path):
    """Files a second of the workload portions 2 and up: over the portions' times (own rule),
    over the writers' mean times (fs_mark's rule), the share of the portions' time idle, and
    every file over the copies' whole time from the first portion's start (the wall rate)."""
    files = seconds = mean = 0.0
    all_files = all_nanoseconds = 0
    for run in runs(path):
        for portions in workload_portions(run):
            all_files += sum(portion[0] for portion in portions)
            all_nanoseconds += sum(portion[1] for portion in portions)
            for files_k, nanoseconds, writers in portions[1:]:
                if not writers:
                    continue
                files += files_k
                seconds += nanoseconds * 1e-9
                mean += sum(writers) * 1e-9 / len(writers)
    if seconds <= 0 or mean <= 0:
        raise SystemExit(1)
    return files / seconds, files / mean, (seconds - mean) / seconds, all_files / (all_nanoseconds * 1e-9)
