#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs tolvarin-cli in the C locale's neighbour en_US, so that numbers read with a point.
CliResult runCli(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TOLVARIN_CLI_PATH), arguments);
    if (!process.waitForFinished(120000)) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class CommandLine : public ::testing::Test {
protected:
    QStringList folders() const {
        return {QStringLiteral("--drive"), drive.path(), QStringLiteral("--program-folder"),
                program.path()};
    }
    QStringList everythingMade() const {
        return QDir(drive.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) +
               QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    QTemporaryDir drive;
    QTemporaryDir program;
};

TEST_F(CommandLine, ARefusalPrintsTheMessageAndCreatesNothing) {
    const CliResult result =
        runCli(QStringList{QStringLiteral("--files-portion"), QStringLiteral("9999")} + folders());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              QStringLiteral("Ошибка указания порции файлов. Не имеет смысла меньше 10 тысяч "
                             "файлов: невозможно рассчитать время создания меньших порций.\n"));
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(everythingMade().isEmpty());
}

TEST_F(CommandLine, UsageErrorsSayWhatIsWrongInOneLine) {
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--bogus")}, QStringList{QStringLiteral("--passes")},
          QStringList{QStringLiteral("--drive"), drive.path() + QStringLiteral("/missing")},
          QStringList{QStringLiteral("--preset"), QStringLiteral("other")},
          QStringList{QStringLiteral("--combination"), QStringLiteral("101010101")}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliResult result = runCli(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
    }
}

TEST_F(CommandLine, ASmallRunPrintsItsLinesLogsThemAndCleansUp) {
    const CliResult result =
        runCli(QStringList{QStringLiteral("--portion-count"), QStringLiteral("3"),
                           QStringLiteral("--passes"), QStringLiteral("2")} +
               folders());
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(),
              QStringLiteral("Программа начала работу. Интерфейс обновляется редко - иллюзия "
                             "зависания."));
    EXPECT_EQ(lines.last(), QStringLiteral("Запись в лог - успешно."));
    EXPECT_TRUE(lines.contains(QStringLiteral("Усредненное время создания порции 3: ") +
                               lines.filter(QStringLiteral("порции 3: ")).value(0).mid(37)));
    EXPECT_EQ(lines.filter(QStringLiteral("Синхронизация с часами.")).size(), 1);
    // Only the log stays: no source file, no destination folder.
    EXPECT_EQ(everythingMade(), QStringList{QStringLiteral("Лог.txt")});
    QFile log(program.path() + QStringLiteral("/Лог.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    EXPECT_EQ(bytes.count("\r\n"), 3 + lines.size() - 1);
    EXPECT_TRUE(bytes.startsWith("\"**********\"\r\n"));
}

TEST_F(CommandLine, AReaderThatGoesAwayDoesNotCutTheRunShort) {
    QProcess process;
    process.start(QStringLiteral(TOLVARIN_CLI_PATH),
                  QStringList{QStringLiteral("--portion-count"), QStringLiteral("3"),
                              QStringLiteral("--passes"), QStringLiteral("2")} +
                      folders());
    ASSERT_TRUE(process.waitForStarted());
    process.closeReadChannel(QProcess::StandardOutput);
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(everythingMade(), QStringList{QStringLiteral("Лог.txt")});
}

TEST_F(CommandLine, ExitCodesTellCopyFailureAndErrorReportApart) {
    // No File.20GB in the program folder: every run of the preset fails its first copy.
    const CliResult failure =
        runCli(QStringList{QStringLiteral("--preset"), QStringLiteral("large-file"),
                           QStringLiteral("--passes"), QStringLiteral("1")} +
               folders());
    EXPECT_EQ(failure.exitCode, 3);
    EXPECT_EQ(failure.err.count(QStringLiteral("Ошибка! Файл не записался")), 3);

    const CliResult error =
        runCli(QStringList{QStringLiteral("--files-portion"), QStringLiteral("1"),
                           QStringLiteral("--passes"), QStringLiteral("0")} +
               folders());
    EXPECT_EQ(error.exitCode, 4);
    EXPECT_TRUE(error.err.startsWith(QStringLiteral("Ошибка функции Command_Test_One_Click №9, '")))
        << error.err.toStdString();
    EXPECT_TRUE(error.err.endsWith(QStringLiteral("строка 30\n")));
}

}  // namespace
