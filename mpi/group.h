// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace tolvarin::mpi {

// The processes of one parallel job (MPI's world) as this process takes part in it. Made once,
// first thing in main, and ended last: MPI is started and finished with it. Every call but
// rank(), size(), host() and those about a lost group is collective: each process of the job
// makes the same calls in the same order.
//
// No collective call waits without end. Each is a meeting that every process must come to
// within the meeting timeout; a process waiting at one sleeps between its looks, so that it
// leaves the cores to those still working. A meeting that is not complete in time, or that
// fails in MPI, loses the group: from then on no call meets anybody, and each returns at once
// as a failed meeting would. A process that mpirun asked to stop (SIGTERM) gives the others a
// short while only, as they are being stopped too or are gone. New meetings go through
// barrier() or agree(), so that they are bounded too.
class Group {
public:
    Group(int& argc, char**& argv);
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // The exit code of a job whose group was lost: a process did not come to a meeting in time.
    static constexpr int kExitGroupLost = 10;

    int rank() const { return rank_; }
    int size() const { return size_; }
    bool leads() const { return rank_ == 0; }
    // The name of the host this process runs on, and that of any rank.
    const QString& host() const { return host_; }
    QString hostOf(int rank) const;

    // How long a process waits at a meeting for the others: `seconds`; at 0, ten times the
    // longest stretch from one meeting to the next so far (its own stretch to this one among
    // them) plus a minute.
    void setMeetingTimeout(double seconds) { timeoutSeconds_ = seconds; }

    // What the group came to: the largest status any process gave, and the lowest rank that
    // gave it. 0 means every process goes on. A lost group gives lostStatus() and the lowest
    // rank that did not come.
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
    // Once lost, the lost verdict (as agree gives it) with this process's own flag and count.
    Meeting meet(int status, bool flag, std::int64_t count) const;
    // Every process's bytes, in rank order, on rank 0; nothing elsewhere, nor once lost.
    std::vector<QByteArray> gatherToLead(const QByteArray& bytes) const;
    // Rank 0's value, on every process; `value` itself once lost.
    std::uint64_t shareLeadValue(std::uint64_t value) const;
    // Waits until every process has come. False when the group is (or gets) lost.
    bool barrier() const;

    // Once a meeting failed. The calls below are this process's alone.
    bool lost() const { return lost_; }
    // 128 plus the stop signal when this process was asked to stop, else kExitGroupLost.
    int lostStatus() const;
    // After a lost meeting, when this process has removed what it made: waits a while for the
    // others that are still reachable to have done so too, and the lowest of them says on
    // standard error which ranks did not come. The others' clean-up is done when it returns.
    void sayWhoIsMissing() const;

    // How long this process has been inside the MPI call it is in now; 0 outside MPI. Safe from
    // any thread: a call that takes long is one that MPI holds it in.
    double secondsInsideMpi() const;
    // True while this process waits for the others at a meeting; safe from any thread.
    bool waitingForGroup() const { return waitingForGroup_.load(); }

    // Ends every process of the job at once with `exitCode`. Safe to call from a signal handler
    // as far as MPI allows.
    [[noreturn]] static void abortJob(int exitCode);

private:
    using Instant = std::chrono::steady_clock::time_point;
    // Waits for the collective `pending` (an MPI_Request) within the meeting timeout.
    bool complete(void* pending) const;
    void lose(double waitedSeconds) const;
    // Each process that is here tells every other one `tag` and hears from the `expected` ones
    // that do within a while: the ranks heard, this one among them.
    std::vector<bool> rollCall(int tag, const std::vector<bool>& expected) const;

    int rank_ = 0;
    int size_ = 1;
    QString host_;
    std::vector<QByteArray> hosts_;  // by rank
    double timeoutSeconds_ = 0;
    // The meetings so far, and what became of them.
    mutable Instant lastMet_;
    mutable std::chrono::steady_clock::duration longestStretch_{};
    mutable bool lost_ = false;
    mutable double lostAfterSeconds_ = 0;
    mutable std::vector<bool> present_;  // by rank, after a lost meeting
    // When the MPI call under way began, in steady-clock ticks; 0 between calls.
    mutable std::atomic<std::int64_t> insideMpiSince_{0};
    mutable std::atomic<bool> waitingForGroup_{false};
    friend class InsideMpi;
    friend class WaitingForGroup;
};

}  // namespace tolvarin::mpi
