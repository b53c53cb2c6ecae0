// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's standard streams in the states a script or a service manager may hand
// over: a full device, a closed descriptor.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ShellResult {
    int exitCode = -1;
    QString err;
};

// Runs tolvarin-cli with `arguments` through /bin/sh, so that `redirections` can close or
// replace its standard streams.
ShellResult runThroughShell(const QStringList& arguments, const QString& redirections) {
    QString command = QStringLiteral("exec \"$0\"");
    for (int i = 0; i < arguments.size(); ++i) command += QStringLiteral(" \"${%1}\"").arg(i + 1);
    command += QLatin1Char(' ') + redirections;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(
        QStringLiteral("/bin/sh"),
        QStringList{QStringLiteral("-c"), command, QStringLiteral(TOLVARIN_CLI_PATH)} + arguments);
    if (!process.waitForFinished(120000)) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

class StandardStreams : public ::testing::Test {
protected:
    QStringList smallRun() const {
        return {QStringLiteral("--files-portion"),
                QStringLiteral("1"),
                QStringLiteral("--portion-count"),
                QStringLiteral("3"),
                QStringLiteral("--passes"),
                QStringLiteral("2"),
                QStringLiteral("--precise-clock"),
                QStringLiteral("--drive"),
                drive.path(),
                QStringLiteral("--program-folder"),
                program.path()};
    }
    QByteArray log() const {
        QFile file(program.path() + QStringLiteral("/Лог.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir drive;
    QTemporaryDir program;
};

struct FullDeviceCase {
    const char* name;
    bool run;  // a run, else --help or --version given in `option`
    const char* option;
};

class OutputOnAFullDevice : public StandardStreams,
                            public ::testing::WithParamInterface<FullDeviceCase> {};

// Nothing said and exit 0 would let a script believe the results were kept.
TEST_P(OutputOnAFullDevice, IsReportedAndEndsNonZero) {
    const QStringList arguments =
        GetParam().run ? smallRun() : QStringList{QString::fromLatin1(GetParam().option)};
    const ShellResult result = runThroughShell(arguments, QStringLiteral(">/dev/full"));
    EXPECT_EQ(result.exitCode, 5) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(
        QStringLiteral("не удалось записать в стандартный вывод: No space left on device")))
        << result.err.toStdString();
    if (GetParam().run) {
        // The run itself and its log are kept.
        EXPECT_TRUE(log().startsWith("\"**********\"\r\n\"**********\"\r\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputOnAFullDevice,
                         ::testing::Values(FullDeviceCase{"run", true, ""},
                                           FullDeviceCase{"help", false, "--help"},
                                           FullDeviceCase{"version", false, "--version"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ClosedStreamCase {
    const char* name;
    const char* redirections;
};

class AClosedStandardStream : public StandardStreams,
                              public ::testing::WithParamInterface<ClosedStreamCase> {};

// A closed descriptor 0, 1 or 2 would be handed to the source file, a copy or the log, and the
// result lines would be written into it.
TEST_P(AClosedStandardStream, NeverReceivesTheRunsFiles) {
    const ShellResult result =
        runThroughShell(smallRun(), QString::fromLatin1(GetParam().redirections));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QByteArray bytes = log();
    ASSERT_FALSE(bytes.isEmpty());
    // Every record of the log is a quoted line, and nothing but the run's records is there.
    const QList<QByteArray> records = bytes.split('\n');
    for (int i = 0; i + 1 < records.size(); ++i) {
        EXPECT_TRUE(records[i].startsWith('"') && records[i].endsWith("\"\r"))
            << records[i].toStdString();
    }
    EXPECT_TRUE(records.last().isEmpty());
    EXPECT_EQ(QDir(program.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Лог.txt")});
}

INSTANTIATE_TEST_SUITE_P(Streams, AClosedStandardStream,
                         ::testing::Values(ClosedStreamCase{"input", "<&-"},
                                           ClosedStreamCase{"output", ">&-"},
                                           ClosedStreamCase{"all", "<&- >&- 2>&-"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
