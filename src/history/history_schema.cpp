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
    };
    return steps;
}

}  // namespace tolvarin
