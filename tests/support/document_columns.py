# SPDX-License-Identifier: GPL-3.0-or-later
"""The numbers of a result document's columns as a script reads them with the schema's
descriptions alone, each whole whatever the version's form: the tests read documents so."""


def portion_seconds(timed):
    """A pass's seconds a portion: their own column, else its nanoseconds / 1e9."""
    if "portion_seconds" in timed:
        return timed["portion_seconds"]
    return [None if ns is None else ns / 1e9 for ns in timed["portion_nanoseconds"]]


def average_seconds(run):
    """The analysis's averages, portion 2 first: their own column, else the steps of 2^-37 days
    summed over the passes, × 86400 / 2^37 / the passes' count."""
    analysis = run["analysis"]
    if "average_seconds" in analysis:
        return analysis["average_seconds"]
    passes = len(run["passes"])
    return [steps * 86400 / 2 ** 37 / passes for steps in analysis["average_steps"]]


def workload_columns(run, workload_pass):
    """A workload pass's portion_files, portion_nanoseconds, writer_files and writer_nanoseconds,
    each number whole."""
    p = workload_pass
    writer_files, writer_nanoseconds = p["writer_files"], p["writer_nanoseconds"]
    if "portion_nanoseconds" in p:
        nanoseconds = p["portion_nanoseconds"]
    else:
        timed = next(t for t in run["passes"] if t["pass"] == p["pass"])
        nanoseconds = [less + ns for less, ns in
                       zip(p["portion_nanoseconds_less_pass"], timed["portion_nanoseconds"])]
    files = p["portion_files"] if "portion_files" in p else \
        [sum(own) for own in zip(*writer_files)]
    return {"portion_files": files, "portion_nanoseconds": nanoseconds,
            "writer_files": writer_files, "writer_nanoseconds": writer_nanoseconds}
