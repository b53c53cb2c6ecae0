// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tolvarin::testing {

// Result documents kept as the programs wrote them (tests/support/documents), each run there in a
// document of version 2 and of version 3: "run-2-workload.json" and "run-3-workload.json" (a
// precise clock, 2 writers, a stat phase, a time limit never reached: 2 passes of 4 portions of
// one file), "run-2-plain.json" and "run-3-plain.json" (the whole-second clock and --latency: 2
// passes of 3 portions). The version 3 ones are the version 2 rows of a history shown again.
// "run-3-writers.json" (the precise clock, 4 writers and --latency: 2 passes of 5 portions of one
// file) is a run as the program wrote it in version 3, "run-4-writers.json" the same run written
// again in version 4.
inline QString pastDocumentPath(const QString& name) {
    return QStringLiteral(TOLVARIN_PAST_DOCUMENTS "/") + name;
}

}  // namespace tolvarin::testing
