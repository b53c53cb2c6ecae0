// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi_job.h"

#include "support/cli_process.h"
#include "support/netns_hosts.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <unistd.h>

namespace tolvarin::testing {

namespace {

QStringList asRoot(QStringList mpiArguments) {
    if (geteuid() == 0) mpiArguments.prepend(QStringLiteral("--allow-run-as-root"));
    return mpiArguments;
}

}  // namespace

MpiJob::MpiJob(int processes, const QStringList& arguments, const QString& tmpDir)
    : tmpDir_(tmpDir) {
    start(QStringList{QStringLiteral(TOLVARIN_MPIEXEC)} +
              asRoot({QStringLiteral("--oversubscribe"), QStringLiteral("-np"),
                      QString::number(processes)}) +
              QStringList{QStringLiteral(TOLVARIN_MPI_PATH)} + arguments,
          englishEnvironment());
}

MpiJob::MpiJob(const NetnsHosts& hosts, const QStringList& arguments, const QString& tmpDir)
    : tmpDir_(tmpDir) {
    QProcessEnvironment environment = englishEnvironment();
    const QString variable = hosts.environment();
    const qsizetype equals = variable.indexOf(QLatin1Char('='));
    environment.insert(variable.left(equals), variable.mid(equals + 1));
    // Where the arguments name no program folder, rank 0 takes the hosts' own.
    environment.insert(QStringLiteral("TOLVARIN_PROGRAM_FOLDER"), hosts.programFolder());
    start(hosts.inHost(0, QStringList{QStringLiteral(TOLVARIN_MPIEXEC)} +
                              asRoot(hosts.mpirunOptions()) +
                              QStringList{QStringLiteral(TOLVARIN_MPI_PATH)} + arguments),
          environment);
}

void MpiJob::start(const QStringList& command, QProcessEnvironment environment) {
    environment.insert(QStringLiteral("TMPDIR"), tmpDir_);
    // Rank 0 records every run in the history: the job's own, never the user's.
    environment.insert(QStringLiteral("TOLVARIN_HISTORY"),
                       tmpDir_ + QStringLiteral("/history.sqlite"));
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
    // mpirun gives the processes it ends a second between SIGTERM and SIGKILL; a loaded machine
    // may need more to remove a stopped run's copies.
    environment.insert(QStringLiteral("OMPI_MCA_odls_base_sigkill_timeout"), QStringLiteral("3"));
    mpirun_.setProcessEnvironment(environment);
    mpirun_.start(command.front(), command.mid(1));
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
    // The job's processes, on whichever host, are those with its TMPDIR.
    const QByteArray wanted = "OMPI_COMM_WORLD_RANK=" + QByteArray::number(rank);
    const QByteArray ofJob = "TMPDIR=" + tmpDir_.toUtf8();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isProcess = false;
        const long pid = entry.toLong(&isProcess);
        if (!isProcess) continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
        if (!environ.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> variables = environ.readAll().split('\0');
        if (variables.contains(wanted) && variables.contains(ofJob)) return pid;
    }
    return 0;
}

JobResult runMpiJob(int processes, const QStringList& arguments, const QString& tmpDir) {
    MpiJob job(processes, arguments, tmpDir);
    return job.wait();
}

// Long enough that a signal finds it copying: 20 portions of 10000 a pass.
QStringList longRun(const QString& drive, const QString& programFolder, int passes) {
    return {QStringLiteral("--drive"),
            drive,
            QStringLiteral("--program-folder"),
            programFolder,
            QStringLiteral("--no-log-full"),
            QStringLiteral("--passes"),
            QString::number(passes)};
}

// Waits until the job's first pass is under way: rank 1's private folder holds its source file
// then. The process id of rank `rank`, 0 when it never got there.
long rankOnceCopying(const MpiJob& job, const QString& tmpDir, int rank) {
    for (int tries = 0; tries < 600; ++tries) {
        for (const QString& own : privateFoldersIn(tmpDir)) {
            if (QFile::exists(tmpDir + QLatin1Char('/') + own + QStringLiteral("/File.tmp"))) {
                return job.rankProcess(rank);
            }
        }
        QThread::msleep(50);
    }
    return 0;
}

QStringList privateFoldersIn(const QString& tmpDir) {
    return QDir(tmpDir).entryList({QStringLiteral("tolvarin-rank*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace tolvarin::testing
