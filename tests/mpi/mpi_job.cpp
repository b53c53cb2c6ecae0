// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi_job.h"

#include "support/cli_process.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace tolvarin::testing {

MpiJob::MpiJob(int processes, const QStringList& arguments, const QString& tmpDir) {
    QProcessEnvironment environment = englishEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), tmpDir);
    // Rank 0 records every run in the history: the job's own, never the user's.
    environment.insert(QStringLiteral("TOLVARIN_HISTORY"),
                       tmpDir + QStringLiteral("/history.sqlite"));
    // Under LeakSanitizer: what Open MPI still holds at its end is not the program's. Its
    // components stay loaded and allocations are traced through frames without frame pointers,
    // so that every such stack names an Open MPI library and the list leaves it out.
    environment.insert(QStringLiteral("OMPI_MCA_mca_base_component_disable_dlclose"),
                       QStringLiteral("1"));
    environment.insert(QStringLiteral("PMIX_MCA_mca_base_component_disable_dlclose"),
                       QStringLiteral("1"));
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) +
                           QStringLiteral("fast_unwind_on_malloc=0"));
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       QStringLiteral("suppressions=" TOLVARIN_MPI_LEAKS ":print_suppressions=0"));
    mpirun_.setProcessEnvironment(environment);
    QStringList mpiArguments{QStringLiteral("--oversubscribe"), QStringLiteral("-np"),
                             QString::number(processes)};
    if (geteuid() == 0) mpiArguments.prepend(QStringLiteral("--allow-run-as-root"));
    mpirun_.start(QStringLiteral(TOLVARIN_MPIEXEC),
                  mpiArguments + QStringList{QStringLiteral(TOLVARIN_MPI_PATH)} + arguments);
}

MpiJob::~MpiJob() {
    if (mpirun_.state() != QProcess::NotRunning) {
        mpirun_.kill();
        mpirun_.waitForFinished(10000);
    }
}

JobResult MpiJob::wait(int seconds) {
    JobResult result;
    result.ended = mpirun_.waitForFinished(seconds * 1000);
    result.exitCode = mpirun_.exitCode();
    result.out = QString::fromUtf8(mpirun_.readAllStandardOutput());
    result.err = QString::fromUtf8(mpirun_.readAllStandardError());
    return result;
}

long MpiJob::rankProcess(int rank) const {
    const QString parent = QString::number(mpirun_.processId());
    const QByteArray wanted = "OMPI_COMM_WORLD_RANK=" + QByteArray::number(rank);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isProcess = false;
        const long pid = entry.toLong(&isProcess);
        if (!isProcess) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid ...": the name may hold spaces, so count from its end.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields[1] != parent.toUtf8()) continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
        if (!environ.open(QIODevice::ReadOnly)) continue;
        if (environ.readAll().split('\0').contains(wanted)) return pid;
    }
    return 0;
}

JobResult runMpiJob(int processes, const QStringList& arguments, const QString& tmpDir) {
    MpiJob job(processes, arguments, tmpDir);
    return job.wait();
}

QStringList privateFoldersIn(const QString& tmpDir) {
    return QDir(tmpDir).entryList({QStringLiteral("tolvarin-rank*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace tolvarin::testing
