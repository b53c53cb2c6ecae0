// SPDX-License-Identifier: GPL-3.0-or-later
// Jobs across hosts: network namespaces with host names and drives of their own, Open MPI over
// TCP between them, so that a host can be cut off as a cable is pulled.
#include "mpi_job.h"
#include "support/expected_texts.h"
#include "support/netns_hosts.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include <ostream>

namespace tolvarin {
namespace {

namespace expected = tolvarin::expected;
using testing::JobResult;
using testing::MpiJob;
using testing::NetnsHosts;
using testing::privateFoldersIn;

constexpr int kHosts = 4;

// Everything below `folder`, as paths relative to it.
QStringList everythingIn(const QString& folder) {
    QStringList found;
    const QDir root(folder);
    for (const QString& entry : root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        found << entry;
        for (const QString& inner : everythingIn(root.filePath(entry))) {
            found << entry + QLatin1Char('/') + inner;
        }
    }
    return found;
}

class AcrossHosts : public ::testing::Test {
protected:
    void SetUp() override {
        if (!hosts_.ready()) GTEST_SKIP() << hosts_.problem().toStdString();
    }
    // Each rank on its own host's drive.
    QStringList onOwnDrives() const {
        QStringList drives;
        for (int k = 0; k < kHosts; ++k) drives << drive(k);
        return {QStringLiteral("--drive-per-rank"), drives.join(QLatin1Char(','))};
    }
    // A blink of a run: `portions` files a pass in portions of one, two passes.
    QStringList smallRun(int portions) const {
        return onOwnDrives() +
               QStringList{QStringLiteral("--program-folder"), programFolder(),
                           QStringLiteral("--files-portion"),  QStringLiteral("1"),
                           QStringLiteral("--portion-count"),  QString::number(portions),
                           QStringLiteral("--passes"),         QStringLiteral("2"),
                           QStringLiteral("--no-log-full")};
    }
    virtual QString drive(int host) const { return hosts_.drive(host); }
    QString programFolder() const { return hosts_.programFolder(); }
    // Nothing of the job's on any host's drive but `keeper`'s, nor any private folder but its.
    void expectNothingLeftBut(int keeper) const {
        for (int k = 0; k < kHosts; ++k) {
            if (k == keeper) continue;
            const QStringList left = everythingIn(drive(k));
            EXPECT_TRUE(left.isEmpty()) << "host " << k << ": " << left.size() << " left, "
                                        << left.mid(0, 3).join(QLatin1Char(' ')).toStdString();
        }
        for (const QString& own : privateFoldersIn(tmp_.path())) {
            EXPECT_TRUE(own.startsWith(QStringLiteral("tolvarin-rank%1.").arg(keeper)))
                << own.toStdString();
        }
        EXPECT_FALSE(QFile::exists(programFolder() + QStringLiteral("/File.tmp")));
    }

    NetnsHosts hosts_{kHosts};
    QTemporaryDir tmp_;
};

TEST_F(AcrossHosts, EachHostCopiesOnItsOwnDriveAndNamesItself) {
    const QStringList arguments =
        onOwnDrives() + QStringList{QStringLiteral("--files-portion"),
                                    QStringLiteral("1"),
                                    QStringLiteral("--portion-count"),
                                    QStringLiteral("20"),
                                    QStringLiteral("--passes"),
                                    QStringLiteral("2"),
                                    QStringLiteral("--no-folder-erase"),
                                    QStringLiteral("--no-log-full"),
                                    QStringLiteral("--json"),
                                    hosts_.shared() + QStringLiteral("/group.json")};
    MpiJob job(hosts_, arguments, tmp_.path());
    const JobResult result = job.wait(120);
    ASSERT_TRUE(result.ended) << "the job hung";
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(expected::kLogWritten));
    // In the program folder of these hosts, where no other job's log goes.
    EXPECT_TRUE(QFile::exists(programFolder() + QLatin1Char('/') + expected::kLogFileName));
    // Host k's drive holds rank k's copies alone, two passes of them.
    for (int k = 0; k < kHosts; ++k) {
        const QStringList passes = QDir(drive(k)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(passes.size(), 2) << "host " << k;
        for (const QString& pass : passes) {
            const QDir passFolder(drive(k) + QLatin1Char('/') + pass);
            EXPECT_EQ(passFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("rank%1").arg(k)});
            EXPECT_EQ(QDir(passFolder.filePath(QStringLiteral("rank%1").arg(k)))
                          .entryList(QDir::Files)
                          .size(),
                      20);
        }
    }
    // Rank 0's document names every rank's own host.
    QFile document(hosts_.shared() + QStringLiteral("/group.json"));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    const QByteArray json = document.readAll();
    for (int k = 0; k < kHosts; ++k) {
        EXPECT_TRUE(json.contains("\"" + NetnsHosts::hostName(k).toUtf8() + "\"")) << k;
    }
    EXPECT_TRUE(privateFoldersIn(tmp_.path()).isEmpty());
}

// Host 2's drive holds far less than its rank's copies.
class AFullDriveOnOneHost : public AcrossHosts {
protected:
    QString drive(int host) const override {
        return host == 2 ? hosts_.drive(2) + QStringLiteral("/tiny") : hosts_.drive(host);
    }
};

TEST_F(AFullDriveOnOneHost, EndsTheJobAndLeavesNothingOnAnyHost) {
    QDir().mkpath(drive(2));
    const testing::TmpfsMount tiny(drive(2).toStdString(), "size=256k");
    ASSERT_TRUE(tiny.mounted());
    // 4 KiB copies, 200 of them a pass: more than the 256 KiB hold.
    const QStringList arguments =
        onOwnDrives() + QStringList{QStringLiteral("--files-portion"), QStringLiteral("1"),
                                    QStringLiteral("--portion-count"), QStringLiteral("200"),
                                    QStringLiteral("--passes"),        QStringLiteral("2"),
                                    QStringLiteral("--size"),          QStringLiteral("4096"),
                                    QStringLiteral("--no-log-full")};
    MpiJob job(hosts_, arguments, tmp_.path());
    const JobResult result = job.wait(120);
    ASSERT_TRUE(result.ended) << "the job hung";
    EXPECT_EQ(result.exitCode, 3) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("tolvarin-mpi: ранг 2 (h2)")))
        << result.err.toStdString();
    // Host 2's copies stay, as tolvarin-cli's stay on a full disk; nothing is left elsewhere.
    expectNothingLeftBut(2);
}

// How a job across hosts is ended from outside.
enum class Ending { KillRank3, StopJob, CutHost3 };

struct EndingCase {
    const char* name;
    Ending ending;
    const char* said;  // on standard error, or null
    int keeper;        // the host whose rank cannot remove what it made, or -1
    bool stopShown;    // rank 0 prints "Тест прерван."
};

void PrintTo(const EndingCase& ending, std::ostream* out) { *out << ending.name; }

class AJobAcrossHostsEnded : public AcrossHosts,
                             public ::testing::WithParamInterface<EndingCase> {};

// The processes that can remove what they made, and end, within seconds.
TEST_P(AJobAcrossHostsEnded, EndsBoundedAndLeavesNothingOnTheReachableHosts) {
    const EndingCase& ending = GetParam();
    MpiJob job(hosts_,
               testing::longRun(hosts_.shared(), programFolder(), 4) + onOwnDrives() +
                   QStringList{QStringLiteral("--portion-count"), QStringLiteral("5"),
                               QStringLiteral("--group-timeout"), QStringLiteral("2")},
               tmp_.path());
    const long rank3 = testing::rankOnceCopying(job, tmp_.path(), 3);
    ASSERT_NE(rank3, 0) << "rank 3 never started its run";
    switch (ending.ending) {
        case Ending::KillRank3:
            ASSERT_EQ(kill(static_cast<pid_t>(rank3), SIGKILL), 0);
            break;
        case Ending::StopJob:
            ASSERT_EQ(kill(static_cast<pid_t>(job.mpirunProcess()), SIGTERM), 0);
            break;
        case Ending::CutHost3: {
            ASSERT_TRUE(hosts_.setLink(3, false));
            // mpirun waits for host 3's daemon as long as the link is down; the others end.
            bool othersEnded = false;
            for (int tries = 0; tries < 600 && !othersEnded; ++tries) {
                othersEnded = true;
                for (int k = 0; k < 3; ++k) othersEnded = othersEnded && job.rankProcess(k) == 0;
                if (!othersEnded) QThread::msleep(50);
            }
            EXPECT_TRUE(othersEnded) << "the reachable ranks went on";
            ASSERT_TRUE(hosts_.setLink(3, true));
            break;
        }
    }
    const JobResult result = job.wait(60);
    ASSERT_TRUE(result.ended) << "the job hung";
    EXPECT_NE(result.exitCode, 0);
    if (ending.stopShown) {
        EXPECT_TRUE(result.out.contains(expected::kRunStopped)) << result.out.toStdString();
    }
    if (ending.said) {
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(ending.said)))
            << result.err.toStdString();
    }
    expectNothingLeftBut(ending.keeper);
}

INSTANTIATE_TEST_SUITE_P(
    MpiHosts, AJobAcrossHostsEnded,
    ::testing::Values(
        // mpirun ends the others with SIGTERM. Over TCP, Open MPI may hold them in its own
        // report of the lost peer; they remove what they made all the same and say so.
        EndingCase{"RankKilled", Ending::KillRank3, "tolvarin-mpi: ранг ", 3, false},
        // The user stops the job: mpirun sends SIGTERM to every process. mpirun, stopped
        // itself, may no longer pass on what they say after their run's end.
        EndingCase{"JobStopped", Ending::StopJob, nullptr, -1, true},
        // Host 3 is cut off: the others wait --group-timeout at their meeting, then end; host
        // 3's rank, alone, ends the same way and removes its own too.
        EndingCase{"HostCutOff", Ending::CutHost3,
                   "tolvarin-mpi: ранг 3 (h3) не пришёл на встречу группы за 2.0 с.", -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvarin
