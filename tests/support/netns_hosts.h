// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/tmpfs_mount.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace tolvarin::testing {

// Hosts of a parallel job on this one machine: network namespaces, each joined to one bridge (in
// a namespace of its own) by a veth pair whose end in the host is `mpi0`, each with a host name
// of its own and a tmpfs of its own, and a tmpfs they share. Open MPI reaches them through
// netns_launcher.sh as its remote shell, over TCP on mpi0 alone. Everything is removed when the
// object goes, on every path: the processes still in the namespaces are killed first.
//
// Needs root, `ip` with network namespaces and `unshare`; ready() is false where they are not.
class NetnsHosts {
public:
    explicit NetnsHosts(int count);
    ~NetnsHosts();
    NetnsHosts(const NetnsHosts&) = delete;
    NetnsHosts& operator=(const NetnsHosts&) = delete;

    bool ready() const { return ready_; }
    // Why not, when not ready.
    const QString& problem() const { return problem_; }
    int count() const { return count_; }

    // "h0", "h1"...: the host names, and the names the hostfile gives mpirun.
    static QString hostName(int host);
    // Host `host`'s own drive, and the one every host sees.
    QString drive(int host) const;
    QString shared() const;
    // The program folder of rank 0 of a job on these hosts, on the shared drive: every set of
    // hosts has its own, as every machine has. A job left to the program's own choice would use
    // the folder of the program it runs, which every job of this build shares, and the second of
    // two such jobs would rightly be refused.
    QString programFolder() const;

    // The program with its arguments as started on host `host` (mpirun on host 0).
    QStringList inHost(int host, const QStringList& command) const;
    // mpirun's options for a job with one process on each host, in host order; the launcher
    // needs `environment()` besides.
    QStringList mpirunOptions() const;
    // The variable the launcher reads: NAME=VALUE.
    QString environment() const;

    // Takes host `host`'s link to the bridge down or up again.
    bool setLink(int host, bool up) const;

private:
    QString nameOf(const QString& part) const;
    bool run(const QStringList& arguments);

    int count_;
    bool ready_ = false;
    QString problem_;
    QString prefix_;
    QTemporaryDir folder_;  // drives, hostfile
    std::vector<std::unique_ptr<TmpfsMount>> drives_;
    std::vector<QString> namespaces_;
    std::vector<QString> etcFolders_;
};

}  // namespace tolvarin::testing
