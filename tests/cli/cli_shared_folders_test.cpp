// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/cli_output.h"
#include "support/cli_process.h"
#include "support/cli_run.h"
#include "support/expected_texts.h"
#include "support/folder_contents.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace expected = tolvarin::expected;
using tolvarin::testing::everythingBelow;

// Contents a run wouldn't write by itself, so any rewriting of or addition to the log shows when
// the bytes are compared.
const QByteArray kOldLog = "\"old record\"\r\n";

using tolvarin::testing::CliResult;

using tolvarin::testing::CliRun;
using tolvarin::testing::fileBytes;
using tolvarin::testing::runCli;
using tolvarin::testing::writeBytes;

// One file in each of three portions over two passes, so a run that keeps its copies leaves 1 * 3
// * 2 = 6 files.
const QStringList kSmallRun{QStringLiteral("--files-portion"), QStringLiteral("1"),
                            QStringLiteral("--portion-count"), QStringLiteral("3"),
                            QStringLiteral("--passes"),        QStringLiteral("2")};

// With --folder-const the copies go to the folder Результат on the drive, which a run erases. The
// program folder lies inside it here, so going ahead would delete the program's own log.
TEST(CommandLineFolders, AProgramFolderInsideTheErasedFixedFolderIsRefusedAndNothingTouched) {
    QTemporaryDir root;
    const QString program = root.path() + QStringLiteral("/Результат/prog");
    ASSERT_TRUE(QDir().mkpath(program));
    writeBytes(program + QStringLiteral("/Лог.txt"), kOldLog);
    const QStringList before = everythingBelow(root.path());

    const CliResult result =
        runCli(kSmallRun + QStringList{QStringLiteral("--folder-const"), QStringLiteral("--drive"),
                                       root.path(), QStringLiteral("--program-folder"), program});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.toStdString(),
              (expected::kRefusedProgramFolderInDestination + QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(result.out.isEmpty());
    // The list holds names, which would stay the same if a file were rewritten in place, so the
    // log's bytes are compared separately.
    EXPECT_EQ(everythingBelow(root.path()), before);
    EXPECT_EQ(fileBytes(program + QStringLiteral("/Лог.txt")), kOldLog);
}

// The link a/link leads to b/c, so the kernel resolves a/link/.. to b, while shortening the path
// as text would give a. Both folders exist, and a wrong answer would write to, and then erase, the
// Результат folder in a.
TEST(CommandLineFolders, ADriveThroughALinkAndDotDotIsTheFolderTheKernelFinds) {
    QTemporaryDir root;
    QTemporaryDir program;
    ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/a/Результат")));
    ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/b/c")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../b/c"), root.path() + QStringLiteral("/a/link")));
    writeBytes(root.path() + QStringLiteral("/a/Результат/keep"), "keep");
    // The drive is given relative to the working folder, so both runs have to start in root.
    const QStringList folders{QStringLiteral("--folder-const"), QStringLiteral("--drive"),
                              QStringLiteral("a/link/.."), QStringLiteral("--program-folder"),
                              program.path()};

    // Erasing is turned off first, because otherwise no copies would be left to show which folder
    // they went to.
    const CliResult kept = runCli(kSmallRun + folders + QStringList{"--no-folder-erase"},
                                  CliRun().inFolder(root.path()));
    ASSERT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    EXPECT_EQ(QDir(root.path() + QStringLiteral("/b/Результат")).entryList(QDir::Files).size(), 6);
    EXPECT_EQ(everythingBelow(root.path() + QStringLiteral("/a/Результат")),
              QStringList{QStringLiteral("keep")});

    // The same folders with erasing on: the folder in b goes, along with the six copies from the
    // run before, and the file kept in a must survive.
    const CliResult erased = runCli(kSmallRun + folders, CliRun().inFolder(root.path()));
    ASSERT_EQ(erased.exitCode, 0) << erased.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/b/Результат")));
    EXPECT_EQ(fileBytes(root.path() + QStringLiteral("/a/Результат/keep")), QByteArray("keep"));
}

TEST(CommandLineFolders, ASecondRunWithTheSameProgramFolderIsRefusedWhileTheFirstGoesOn) {
    QTemporaryDir program;
    QTemporaryDir firstDrive;
    QTemporaryDir secondDrive;
    // The defaults make millions of copies: the first run lasts until it is ended here.
    QProcess first;
    // The process is declared after the temporary folders and so is destroyed before them. If an
    // assertion leaves the test early, QProcess kills the endless run before its folders are
    // removed.
    first.setProcessEnvironment(tolvarin::testing::englishEnvironment());
    first.start(QStringLiteral(TOLVARIN_CLI_PATH),
                {QStringLiteral("--size"), QStringLiteral("0"), QStringLiteral("--drive"),
                 firstDrive.path(), QStringLiteral("--program-folder"), program.path()});
    ASSERT_TRUE(first.waitForStarted());
    // Its first line comes after it has taken the program folder.
    QByteArray firstOut;
    // Output can arrive in pieces, so it is gathered until a whole line is there. The wait gives
    // up when the process ends or stays silent for a minute, and the check below then fails on
    // what was read.
    while (!firstOut.contains('\n') && first.waitForReadyRead(60000)) {
        firstOut += first.readAllStandardOutput();
    }
    ASSERT_TRUE(QString::fromUtf8(firstOut).startsWith(expected::kRunStarted))
        << firstOut.toStdString();

    // The second run has a drive of its own, so the program folder is all the two share and the
    // refusal can't come from the drive.
    const QStringList second =
        kSmallRun + QStringList{QStringLiteral("--drive"), secondDrive.path(),
                                QStringLiteral("--program-folder"), program.path()};
    const CliResult refused = runCli(second);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err.toStdString(),
              (expected::kRefusedProgramFolderBusy + QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(everythingBelow(secondDrive.path()).isEmpty());

    // An ended run frees the folder, even without a chance to clean up.
    first.kill();
    // The retry has to wait for the process to be gone, as until then it could still hold the
    // folder. The same arguments that were refused must now succeed.
    ASSERT_TRUE(first.waitForFinished(60000));
    const CliResult after = runCli(second);
    EXPECT_EQ(after.exitCode, 0) << after.err.toStdString();
}

// Three portions of 10000.5 files make 30001.5, which is not a whole number of files. The last
// progress line must still say 3, and not a fraction worked out from the files copied.
TEST(CommandLineFolders, TheLastPortionLineOfAPassNamesTheWholePortionCount) {
    QTemporaryDir drive;
    QTemporaryDir program;
    const CliResult result =
        runCli({QStringLiteral("--files-portion"), QStringLiteral("10000.5"),
                QStringLiteral("--portion-count"), QStringLiteral("3"), QStringLiteral("--passes"),
                QStringLiteral("1"), QStringLiteral("--size"), QStringLiteral("0"),
                QStringLiteral("--drive"), drive.path(), QStringLiteral("--program-folder"),
                program.path()});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList portionLines =
        result.out.split(QLatin1Char('\n')).filter(QStringLiteral("Проход 1, порция "));
    // Fatal, because last() must not be called on an empty list.
    ASSERT_FALSE(portionLines.isEmpty());
    // The dash after the number is part of the check: without it, 3.0001 or 30 would match as
    // well.
    EXPECT_TRUE(portionLines.last().startsWith(QStringLiteral("Проход 1, порция 3 - ")))
        << portionLines.last().toStdString();
}

}  // namespace
