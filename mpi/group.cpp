// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi/group.h"

#include "language/user_language.h"
#include "platform/stop_signals.h"

#include <mpi.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tolvarin::mpi {

namespace {

using std::chrono::steady_clock;

constexpr std::chrono::seconds kLeastTimeout{60};
constexpr int kStretchesAllowed = 10;
// A process that mpirun asked to stop waits at least this long for the others, and at most two
// of the longest stretches between meetings so far: mpirun gives its processes a second
// (odls_base_sigkill_timeout) between its SIGTERM and its SIGKILL, and those it stops come at
// once.
constexpr double kStopWaitSeconds = 0.3;
constexpr int kStopStretches = 2;
constexpr double kStopRollCallSeconds = 0.15;
// The first looks follow each other closely, as most meetings are over within microseconds;
// later ones at most a millisecond apart, which a waiting process does not feel on a core.
constexpr std::chrono::microseconds kFirstPause{20};
constexpr std::chrono::microseconds kLongestPause{1000};
// The point-to-point tags of the roll calls after a lost meeting; collective calls never meet
// point-to-point messages.
constexpr int kHereTag = 7001;
constexpr int kCleanedTag = 7002;

// What each roll call sends: it must outlive the send, which nobody waits for.
int rollCallWord = 0;

QString text(const char* source) { return uiText("tolvarin::mpi::Group", source); }

double secondsOf(steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

}  // namespace

// Marks the time this process spends inside one MPI call.
class InsideMpi {
public:
    explicit InsideMpi(const Group& group) : group_(group) {
        group_.insideMpiSince_.store(steady_clock::now().time_since_epoch().count());
    }
    ~InsideMpi() { group_.insideMpiSince_.store(0); }
    InsideMpi(const InsideMpi&) = delete;
    InsideMpi& operator=(const InsideMpi&) = delete;

private:
    const Group& group_;
};

// Marks the time this process waits for the others at a meeting or a roll call.
class WaitingForGroup {
public:
    explicit WaitingForGroup(const Group& group) : group_(group) {
        group_.waitingForGroup_.store(true);
    }
    ~WaitingForGroup() { group_.waitingForGroup_.store(false); }
    WaitingForGroup(const WaitingForGroup&) = delete;
    WaitingForGroup& operator=(const WaitingForGroup&) = delete;

private:
    const Group& group_;
};

double Group::secondsInsideMpi() const {
    const std::int64_t since = insideMpiSince_.load();
    if (since == 0) return 0;
    return secondsOf(steady_clock::now().time_since_epoch() - steady_clock::duration(since));
}

Group::Group(int& argc, char**& argv) {
    int provided = 0;
    // One thread at a time calls MPI: the run's own, or in a workload's pass the writer that
    // ends a round while the others wait and the run's own thread only shows the lines. The
    // signal thread never calls MPI.
    MPI_Init_thread(&argc, &argv, MPI_THREAD_SERIALIZED, &provided);
    // A failed call gives its error to the meeting, which loses the group, rather than ending
    // the process with what it made left behind.
    MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &size_);
    rollCallWord = rank_;
    lastMet_ = steady_clock::now();
    std::array<char, MPI_MAX_PROCESSOR_NAME> name{};
    int length = 0;
    MPI_Get_processor_name(name.data(), &length);
    host_ = QString::fromUtf8(name.data(), length);
    // Every host's name, so that any process can say which one did not come.
    std::vector<char> names(static_cast<std::size_t>(size_) * name.size());
    MPI_Request request = MPI_REQUEST_NULL;
    MPI_Iallgather(name.data(), static_cast<int>(name.size()), MPI_CHAR, names.data(),
                   static_cast<int>(name.size()), MPI_CHAR, MPI_COMM_WORLD, &request);
    const bool met = complete(&request);
    for (int k = 0; k < size_; ++k) {
        hosts_.emplace_back(met ? QByteArray(names.data() + k * name.size()) : QByteArray());
    }
}

Group::~Group() {
    // A lost group cannot finish MPI together: it only leaves, with what it came to.
    if (lost_) {
        std::fflush(nullptr);
        std::_Exit(lostStatus());
    }
    MPI_Finalize();
}

QString Group::hostOf(int rank) const {
    return rank >= 0 && rank < static_cast<int>(hosts_.size())
               ? QString::fromUtf8(hosts_[static_cast<std::size_t>(rank)])
               : QString();
}

bool Group::complete(void* pending) const {
    auto& request = *static_cast<MPI_Request*>(pending);
    const Instant arrived = steady_clock::now();
    double allowed = timeoutSeconds_;
    if (allowed <= 0) {
        allowed = secondsOf(kLeastTimeout +
                            kStretchesAllowed * std::max(longestStretch_, arrived - lastMet_));
    }
    Instant deadline = arrived + std::chrono::duration_cast<steady_clock::duration>(
                                     std::chrono::duration<double>(allowed));
    bool stopSeen = false;
    const WaitingForGroup waiting(*this);
    std::chrono::microseconds pause = kFirstPause;
    for (;;) {
        int done = 0;
        int tested = MPI_SUCCESS;
        {
            const InsideMpi inside(*this);
            tested = MPI_Test(&request, &done, MPI_STATUS_IGNORE);
        }
        if (tested != MPI_SUCCESS) break;
        const Instant now = steady_clock::now();
        if (done) {
            longestStretch_ = std::max(longestStretch_, now - lastMet_);
            lastMet_ = now;
            return true;
        }
        // A stop from mpirun, which stops the others too and kills them all soon after, gives
        // the others a short while; one from anybody else leaves them the whole timeout.
        if (!stopSeen && stopSignalFlag().load() && stopSignalFromParent()) {
            stopSeen = true;
            const double stopWait =
                std::max(kStopWaitSeconds, kStopStretches * secondsOf(longestStretch_));
            deadline = std::min(deadline, now + std::chrono::duration_cast<steady_clock::duration>(
                                                    std::chrono::duration<double>(stopWait)));
        }
        if (now >= deadline) break;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, kLongestPause);
    }
    lose(secondsOf(steady_clock::now() - arrived));
    return false;
}

void Group::lose(double waitedSeconds) const {
    lost_ = true;
    lostAfterSeconds_ = waitedSeconds;
    present_ = rollCall(kHereTag, std::vector<bool>(static_cast<std::size_t>(size_), true));
}

std::vector<bool> Group::rollCall(int tag, const std::vector<bool>& expected) const {
    const double seconds = stopSignalFlag().load() && stopSignalFromParent()
                               ? kStopRollCallSeconds
                               : std::max(timeoutSeconds_, std::max(lostAfterSeconds_, 1.0));
    const Instant deadline =
        steady_clock::now() +
        std::chrono::duration_cast<steady_clock::duration>(std::chrono::duration<double>(seconds));
    const auto count = static_cast<std::size_t>(size_);
    std::vector<bool> heard(count, false);
    heard[static_cast<std::size_t>(rank_)] = true;
    std::vector<int> words(count, 0);
    std::vector<MPI_Request> receives(count, MPI_REQUEST_NULL);
    {
        const InsideMpi posting(*this);
        for (int k = 0; k < size_; ++k) {
            if (k == rank_) continue;
            MPI_Request send = MPI_REQUEST_NULL;
            // Nobody waits for the sends: one to a process that is gone never completes.
            if (MPI_Isend(&rollCallWord, 1, MPI_INT, k, tag, MPI_COMM_WORLD, &send) ==
                MPI_SUCCESS) {
                MPI_Request_free(&send);
            }
            const auto at = static_cast<std::size_t>(k);
            if (expected[at])
                MPI_Irecv(&words[at], 1, MPI_INT, k, tag, MPI_COMM_WORLD, &receives[at]);
        }
    }
    const WaitingForGroup waitingHere(*this);
    std::chrono::microseconds pause = kFirstPause;
    for (;;) {
        bool waiting = false;
        for (std::size_t k = 0; k < count; ++k) {
            if (receives[k] == MPI_REQUEST_NULL) continue;
            int done = 0;
            int error = MPI_SUCCESS;
            {
                const InsideMpi inside(*this);
                error = MPI_Test(&receives[k], &done, MPI_STATUS_IGNORE);
            }
            if (error != MPI_SUCCESS) {
                receives[k] = MPI_REQUEST_NULL;
            } else if (done) {
                heard[k] = true;
            } else {
                waiting = true;
            }
        }
        if (!waiting || steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, kLongestPause);
    }
    // What is still pending is left to the end of the process.
    return heard;
}

int Group::lostStatus() const {
    const int signal = firstStopSignal();
    return signal != 0 ? 128 + signal : kExitGroupLost;
}

void Group::sayWhoIsMissing() const {
    if (!lost_) return;
    rollCall(kCleanedTag, present_);
    const auto lowest =
        static_cast<int>(std::find(present_.begin(), present_.end(), true) - present_.begin());
    if (lowest != rank_) return;
    const QString program = QStringLiteral("tolvarin-mpi: ");
    const QString waited = QString::number(lostAfterSeconds_, 'f', 1);
    int reachable = 0;
    for (int k = 0; k < size_; ++k) {
        if (present_[static_cast<std::size_t>(k)]) {
            ++reachable;
            continue;
        }
        const QString line = program + text(QT_TRANSLATE_NOOP("tolvarin::mpi::Group",
                                                              "ранг %1 (%2) не пришёл на встречу "
                                                              "группы за %3 с."))
                                           .arg(k)
                                           .arg(hostOf(k), waited);
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    }
    if (reachable == size_) {
        const QString line = program + text(QT_TRANSLATE_NOOP("tolvarin::mpi::Group",
                                                              "встреча группы не состоялась за "
                                                              "%1 с."))
                                           .arg(waited);
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    }
    const QString line = program + text(QT_TRANSLATE_NOOP("tolvarin::mpi::Group",
                                                          "прогон остановлен на рангах, что "
                                                          "остались на связи (%1)."))
                                       .arg(reachable);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

Group::Verdict Group::agree(int status) const {
    const auto lostVerdict = [this] {
        const auto missing =
            static_cast<int>(std::find(present_.begin(), present_.end(), false) - present_.begin());
        return Verdict{lostStatus(), missing < size_ ? missing : rank_};
    };
    if (lost_) return lostVerdict();
    struct {
        int status;
        int rank;
    } mine{status, rank_}, all{0, 0};
    MPI_Request request = MPI_REQUEST_NULL;
    {
        const InsideMpi inside(*this);
        MPI_Iallreduce(&mine, &all, 1, MPI_2INT, MPI_MAXLOC, MPI_COMM_WORLD, &request);
    }
    if (!complete(&request)) return lostVerdict();
    return {all.status, all.rank};
}

Group::Meeting Group::meet(int status, bool flag, std::int64_t count) const {
    Meeting meeting;
    if (lost_) {
        meeting.verdict = agree(status);
        meeting.mostCount = count;
        return meeting;
    }
    // The largest status wins and, among equal ones, the lowest rank: both in one key.
    const std::int64_t size = size_;
    const std::int64_t mine[3] = {std::int64_t{status} * size + (size - 1 - rank_), flag ? 1 : 0,
                                  count};
    std::int64_t all[3] = {0, 0, 0};
    MPI_Request request = MPI_REQUEST_NULL;
    {
        const InsideMpi inside(*this);
        MPI_Iallreduce(mine, all, 3, MPI_INT64_T, MPI_MAX, MPI_COMM_WORLD, &request);
    }
    if (!complete(&request)) {
        meeting.verdict = agree(status);
        meeting.mostCount = count;
        return meeting;
    }
    meeting.verdict.status = static_cast<int>(all[0] / size);
    meeting.verdict.rank = static_cast<int>(size - 1 - all[0] % size);
    meeting.anyFlag = all[1] != 0;
    meeting.mostCount = all[2];
    return meeting;
}

bool Group::barrier() const {
    if (lost_) return false;
    MPI_Request request = MPI_REQUEST_NULL;
    {
        const InsideMpi inside(*this);
        MPI_Ibarrier(MPI_COMM_WORLD, &request);
    }
    return complete(&request);
}

std::vector<QByteArray> Group::gatherToLead(const QByteArray& bytes) const {
    if (lost_) return {};
    int mySize = static_cast<int>(bytes.size());
    std::vector<int> sizes(leads() ? static_cast<std::size_t>(size_) : 0);
    MPI_Request request = MPI_REQUEST_NULL;
    {
        const InsideMpi inside(*this);
        MPI_Igather(&mySize, 1, MPI_INT, sizes.data(), 1, MPI_INT, 0, MPI_COMM_WORLD, &request);
    }
    if (!complete(&request)) return {};
    std::vector<int> offsets(sizes.size());
    int total = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        offsets[i] = total;
        total += sizes[i];
    }
    QByteArray all(leads() ? total : 0, Qt::Uninitialized);
    {
        const InsideMpi inside(*this);
        MPI_Igatherv(bytes.constData(), mySize, MPI_BYTE, all.data(), sizes.data(), offsets.data(),
                     MPI_BYTE, 0, MPI_COMM_WORLD, &request);
    }
    if (!complete(&request)) return {};
    std::vector<QByteArray> parts;
    for (std::size_t i = 0; i < sizes.size(); ++i) parts.push_back(all.mid(offsets[i], sizes[i]));
    return parts;
}

std::uint64_t Group::shareLeadValue(std::uint64_t value) const {
    if (lost_) return value;
    std::uint64_t shared = value;
    MPI_Request request = MPI_REQUEST_NULL;
    {
        const InsideMpi inside(*this);
        MPI_Ibcast(&shared, 1, MPI_UINT64_T, 0, MPI_COMM_WORLD, &request);
    }
    return complete(&request) ? shared : value;
}

void Group::abortJob(int exitCode) {
    // A process past its end of MPI (mpirun ending the others after one left with an error)
    // has nothing to abort: it only leaves.
    int finalized = 0;
    MPI_Finalized(&finalized);
    if (!finalized) MPI_Abort(MPI_COMM_WORLD, exitCode);
    std::_Exit(exitCode);
}

}  // namespace tolvarin::mpi
