// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_schema.h"

namespace tolvarin {

const std::vector<QStringList>& historyMigrations() {
    static const std::vector<QStringList> steps = {
        // Version 1: one row per run, with the columns the list shows and the run's object of
        // its result document.
        {
            QStringLiteral("CREATE TABLE runs ("
                           " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " uuid TEXT NOT NULL UNIQUE,"
                           " chain TEXT NOT NULL,"
                           " run_in_chain INTEGER NOT NULL,"
                           " started TEXT NOT NULL,"
                           " started_utc TEXT NOT NULL,"
                           " front_end TEXT NOT NULL,"
                           " drive TEXT NOT NULL,"
                           " mount_point TEXT NOT NULL,"
                           " fs_type TEXT NOT NULL,"
                           " size TEXT NOT NULL,"
                           " files_per_second_median REAL,"
                           " latency_p99_seconds REAL,"
                           " outcome TEXT NOT NULL,"
                           " document TEXT NOT NULL)"),
            QStringLiteral("CREATE INDEX runs_by_start ON runs (started_utc)"),
        },
        // Version 2: the run's workload, NULL for runs without one (all those of version 1):
        // writers, copies a folder, sync mode, phases ("stat,read,delete"), the time limit and
        // how many passes it ended.
        {
            QStringLiteral("ALTER TABLE runs ADD COLUMN writers INTEGER"),
            QStringLiteral("ALTER TABLE runs ADD COLUMN files_per_dir INTEGER"),
            QStringLiteral("ALTER TABLE runs ADD COLUMN sync TEXT"),
            QStringLiteral("ALTER TABLE runs ADD COLUMN phases TEXT"),
            QStringLiteral("ALTER TABLE runs ADD COLUMN time_limit_seconds REAL"),
            QStringLiteral("ALTER TABLE runs ADD COLUMN stonewall_passes INTEGER"),
        },
        // Version 3: the user's one-line note on a run, NULL for none; the run's document stays
        // as the run wrote it.
        {
            QStringLiteral("ALTER TABLE runs ADD COLUMN note TEXT"),
        },
    };
    return steps;
}

}  // namespace tolvarin
