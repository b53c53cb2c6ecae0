// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/expected_texts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include <ostream>

namespace {

namespace expected = tolvarin::expected;

const QByteArray kEarlierLog = "\"an earlier run\"\r\n";

struct SignalCase {
    const char* name;
    int signal;
    QStringList options;  // besides the folders'
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

// A real tolvarin-cli on temporary folders, with the window's defaults: two hundred thousand
// copies a pass, far more than it makes before the test's signal reaches it.
class CliStop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(drive.isValid() && program.isValid());
        QFile log(program.filePath(expected::kLogFileName));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(kEarlierLog);
    }

    void start(const QStringList& options) {
        process.start(QStringLiteral(TOLVARIN_CLI_PATH),
                      options + QStringList{QStringLiteral("--precise-clock"),
                                            QStringLiteral("--drive"), drive.path(),
                                            QStringLiteral("--program-folder"), program.path()});
        ASSERT_TRUE(process.waitForStarted());
    }

    // Waits until the run is copying: at least `copies` files below the drive folder. The limit
    // only keeps a run that never copies from hanging the suite.
    bool copying(int copies) {
        for (int round = 0; round < 12000; ++round) {
            if (process.state() == QProcess::NotRunning) return false;
            int found = 0;
            QDirIterator files(drive.path(), QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext() && found < copies) {
                files.next();
                ++found;
            }
            if (found >= copies) return true;
            QThread::msleep(10);
        }
        return false;
    }

    void send(int signal) { ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), signal), 0); }

    QStringList everythingLeft() const {
        return QDir(drive.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) +
               QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    QByteArray log() const {
        QFile file(program.filePath(expected::kLogFileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir drive;
    QTemporaryDir program;
    QProcess process;
};

class CliStopSignal : public CliStop, public ::testing::WithParamInterface<SignalCase> {};

// The signal stops the run at its next copy: the run removes its copies and its source file,
// writes no log, says so and exits as a shell tells a program ended by that signal.
TEST_P(CliStopSignal, StopsTheRunAndRemovesWhatItCreated) {
    struct sigaction current {};
    ASSERT_EQ(sigaction(GetParam().signal, nullptr, &current), 0);
    if (current.sa_handler == SIG_IGN) GTEST_SKIP() << "the signal is ignored here (nohup?)";

    start(GetParam().options);
    ASSERT_TRUE(copying(100)) << process.readAllStandardError().toStdString();
    send(GetParam().signal);
    ASSERT_TRUE(process.waitForFinished(120000));

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 128 + GetParam().signal);
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), expected::kRunStopped);
    // One run: a chain ends with the stopped run.
    EXPECT_EQ(lines.count(expected::kRunStarted), 1);
    EXPECT_EQ(everythingLeft(), QStringList{expected::kLogFileName});
    EXPECT_EQ(log(), kEarlierLog);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, CliStopSignal,
    ::testing::Values(SignalCase{"Interrupt", SIGINT, {}}, SignalCase{"Terminate", SIGTERM, {}},
                      SignalCase{"HangUp", SIGHUP, {}},
                      SignalCase{"InterruptedSeries",
                                 SIGINT,
                                 {QStringLiteral("--preset"), QStringLiteral("series")}}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

// A second signal while the run removes its copies ends the program at once, with that signal's
// exit code.
TEST_F(CliStop, ASecondSignalEndsAtOnce) {
    start({});
    // Enough copies that removing them takes far longer than a signal takes to arrive.
    ASSERT_TRUE(copying(20000)) << process.readAllStandardError().toStdString();
    send(SIGINT);
    send(SIGTERM);
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 128 + SIGTERM);
    EXPECT_EQ(log(), kEarlierLog);
}

}  // namespace
