// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace tolvarin::mpi {

// The processes of one parallel job (MPI's world) as this process takes part in it. Made once,
// first thing in main, and ended last: MPI is started and finished with it. Every call but
// rank(), size() and host() is collective: each process of the job makes the same calls in the
// same order.
class Group {
public:
    Group(int& argc, char**& argv);
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    int rank() const { return rank_; }
    int size() const { return size_; }
    bool leads() const { return rank_ == 0; }
    // The name of the host this process runs on.
    const QString& host() const { return host_; }

    // What the group came to: the largest status any process gave, and the lowest rank that
    // gave it. 0 means every process goes on.
    struct Verdict {
        int status = 0;
        int rank = 0;
    };
    Verdict agree(int status) const;
    // A meeting of a run's processes: the verdict of their statuses, whether any raised `flag`,
    // and the largest `count` any gave. Every meeting of a run is one of these, so that a
    // process whose run ended early meets the others wherever they are.
    struct Meeting {
        Verdict verdict;
        bool anyFlag = false;
        std::int64_t mostCount = 0;
    };
    Meeting meet(int status, bool flag, std::int64_t count) const;
    // Every process's bytes, in rank order, on rank 0; nothing elsewhere.
    std::vector<QByteArray> gatherToLead(const QByteArray& bytes) const;
    // Rank 0's value, on every process.
    std::uint64_t shareLeadValue(std::uint64_t value) const;

    // Ends every process of the job at once with `exitCode`. Safe to call from a signal handler
    // as far as MPI allows.
    [[noreturn]] static void abortJob(int exitCode);

private:
    int rank_ = 0;
    int size_ = 1;
    QString host_;
};

}  // namespace tolvarin::mpi
