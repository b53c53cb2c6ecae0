// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi/group.h"

#include <mpi.h>

#include <cstdlib>

namespace tolvarin::mpi {

Group::Group(int& argc, char**& argv) {
    int provided = 0;
    // One thread at a time calls MPI: the run's own, or in a workload's pass the writer that
    // ends a round while the others wait and the run's own thread only shows the lines.
    MPI_Init_thread(&argc, &argv, MPI_THREAD_SERIALIZED, &provided);
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &size_);
    char name[MPI_MAX_PROCESSOR_NAME] = {};
    int length = 0;
    MPI_Get_processor_name(name, &length);
    host_ = QString::fromUtf8(name, length);
}

Group::~Group() { MPI_Finalize(); }

Group::Verdict Group::agree(int status) const {
    struct {
        int status;
        int rank;
    } mine{status, rank_}, all{0, 0};
    MPI_Allreduce(&mine, &all, 1, MPI_2INT, MPI_MAXLOC, MPI_COMM_WORLD);
    return {all.status, all.rank};
}

Group::Meeting Group::meet(int status, bool flag, std::int64_t count) const {
    // The largest status wins and, among equal ones, the lowest rank: both in one key.
    const std::int64_t size = size_;
    const std::int64_t mine[3] = {std::int64_t{status} * size + (size - 1 - rank_), flag ? 1 : 0,
                                  count};
    std::int64_t all[3] = {0, 0, 0};
    MPI_Allreduce(mine, all, 3, MPI_INT64_T, MPI_MAX, MPI_COMM_WORLD);
    Meeting meeting;
    meeting.verdict.status = static_cast<int>(all[0] / size);
    meeting.verdict.rank = static_cast<int>(size - 1 - all[0] % size);
    meeting.anyFlag = all[1] != 0;
    meeting.mostCount = all[2];
    return meeting;
}

std::vector<QByteArray> Group::gatherToLead(const QByteArray& bytes) const {
    int mySize = static_cast<int>(bytes.size());
    std::vector<int> sizes(leads() ? static_cast<std::size_t>(size_) : 0);
    MPI_Gather(&mySize, 1, MPI_INT, sizes.data(), 1, MPI_INT, 0, MPI_COMM_WORLD);
    std::vector<int> offsets(sizes.size());
    int total = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        offsets[i] = total;
        total += sizes[i];
    }
    QByteArray all(leads() ? total : 0, Qt::Uninitialized);
    MPI_Gatherv(bytes.constData(), mySize, MPI_BYTE, all.data(), sizes.data(), offsets.data(),
                MPI_BYTE, 0, MPI_COMM_WORLD);
    std::vector<QByteArray> parts;
    for (std::size_t i = 0; i < sizes.size(); ++i) parts.push_back(all.mid(offsets[i], sizes[i]));
    return parts;
}

std::uint64_t Group::shareLeadValue(std::uint64_t value) const {
    MPI_Bcast(&value, 1, MPI_UINT64_T, 0, MPI_COMM_WORLD);
    return value;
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
