// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tolvarin::testing {

class NetnsHosts;

// What a job of tolvarin-mpi left.
struct JobResult {
    bool ended = false;  // false: it was still running when the test gave up on it
    int exitCode = -1;
    QString out;
    QString err;
};

// tolvarin-mpi started with the real mpirun on this machine: `processes` processes, as many as
// asked whatever the cores (oversubscribed), as root where the test runs as root. Numbers are
// read with a point (en_US). `tmpDir` is the job's TMPDIR, where the processes other than
// rank 0 make their private program folders, and holds the run history, history.sqlite.
class MpiJob {
public:
    MpiJob(int processes, const QStringList& arguments, const QString& tmpDir);
    // The same with one process on each of `hosts`, mpirun on the first, and the hosts' program
    // folder for rank 0 unless the arguments name one.
    MpiJob(const NetnsHosts& hosts, const QStringList& arguments, const QString& tmpDir);
    ~MpiJob();
    MpiJob(const MpiJob&) = delete;
    MpiJob& operator=(const MpiJob&) = delete;

    // Waits at most `seconds` for the job to end.
    JobResult wait(int seconds = 120);
    // The process id of rank `rank` of the job, on whichever host, 0 while it is not there.
    long rankProcess(int rank) const;
    long mpirunProcess() const { return static_cast<long>(mpirun_.processId()); }

private:
    void start(const QStringList& command, QProcessEnvironment environment);

    QString tmpDir_;
    QProcess mpirun_;
};

// Runs a job to its end.
JobResult runMpiJob(int processes, const QStringList& arguments, const QString& tmpDir);

// A run long enough that a signal finds it copying: 20 portions of 10000 a pass.
QStringList longRun(const QString& drive, const QString& programFolder, int passes);

// Waits until the job's first pass is under way: rank 1's private folder holds its source file
// then. The process id of rank `rank`, 0 when it never got there.
long rankOnceCopying(const MpiJob& job, const QString& tmpDir, int rank);

// The entries of `tmpDir` that are private program folders of processes.
QStringList privateFoldersIn(const QString& tmpDir);

}  // namespace tolvarin::testing
