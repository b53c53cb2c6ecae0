// SPDX-License-Identifier: GPL-3.0-or-later
// Runs that meet, in the places where they write, files they did not make: links, second names,
// pipes, folders mounted inside the destination. Nothing but the run's own files is written.
#include "fakes.h"
#include "support/bind_mount.h"
#include "support/expected_texts.h"
#include "support/hang_guard.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace tolvarin {
namespace {

using testing::fileBytes;
using testing::RunRig;
using testing::writeBytes;

// Puts a link, a pipe or a mount where the run writes or erases, starts it through a RunRig, then
// looks at both the outcome and the foreign file. The run either completes or ends in an error
// report whose number and line name the statement that stopped it. Foreign files lie in a
// temporary folder of their own, so they can be checked apart from the run's folders.
std::string native(const QString& path) { return path.toStdString(); }

QString errorReport(int number, const char* description, int line) {
    return expected::errorReport(QStringLiteral("Command_Test_One_Click"), number,
                                 QString::fromUtf8(description), line);
}

class HostileFiles : public ::testing::Test {
protected:
    QString programFile(const char* name) const {
        return rig.programFolder.path() + QLatin1Char('/') + QString::fromUtf8(name);
    }
    // A file of someone else's, outside the program folder.
    QString otherFile() const { return elsewhere.path() + QStringLiteral("/other.dat"); }

    // A failed ASSERT leaves only this helper; the checks after the call still run.
    void expectOnlyReport(const QString& text) {
        ASSERT_EQ(rig.prompt.messages.size(), 1u);
        EXPECT_EQ(rig.prompt.messages[0].text, text);
    }

    QTemporaryDir elsewhere;
    RunRig rig;
};

TEST_F(HostileFiles, ASourceFileLinkedToAnotherFileLeavesThatFileAlone) {
    // Both turns share one rig: the second can make its link only because the first run removed
    // File.tmp; otherwise link() would fail on the existing name.
    for (const bool hardLink : {false, true}) {
        SCOPED_TRACE(hardLink ? "hard link" : "symbolic link");
        writeBytes(otherFile(), "someone else's bytes");
        const std::string source = native(programFile("File.tmp"));
        if (hardLink) {
            ASSERT_EQ(link(native(otherFile()).c_str(), source.c_str()), 0);
        } else {
            ASSERT_EQ(symlink(native(otherFile()).c_str(), source.c_str()), 0);
        }

        ASSERT_EQ(rig.run(), RunOutcome::Completed);

        EXPECT_EQ(fileBytes(otherFile()), QByteArray("someone else's bytes"));
        EXPECT_FALSE(QFileInfo(programFile("File.tmp")).exists());
        // exists() follows a symbolic link and is false for a dangling one, so the link itself
        // needs its own check.
        EXPECT_FALSE(QFileInfo(programFile("File.tmp")).isSymLink());
        EXPECT_EQ(rig.lines().last(), expected::kLogWritten);
    }
}

TEST_F(HostileFiles, ASourceFileThatIsAPipeIsReportedAtItsOpeningLine) {
    // Opening a pipe that has no other end can block for good, so the guard must stand before the
    // run starts.
    testing::HangGuard guard;
    ASSERT_EQ(mkfifo(native(programFile("File.tmp")).c_str(), 0666), 0);

    ASSERT_EQ(rig.run(), RunOutcome::ErrorReport);

    expectOnlyReport(errorReport(75, "Ошибка доступа к пути/файлу", 57));
    // lstat looks at the name itself, and the type check shows that the pipe was neither deleted
    // nor replaced by a regular file.
    struct stat st;
    ASSERT_EQ(lstat(native(programFile("File.tmp")).c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(HostileFiles, ALogThatIsAPipeIsReportedAtItsOpeningLine) {
    testing::HangGuard guard;
    ASSERT_EQ(mkfifo(native(rig.logPath()).c_str(), 0666), 0);

    ASSERT_EQ(rig.run(), RunOutcome::ErrorReport);

    expectOnlyReport(errorReport(75, "Ошибка доступа к пути/файлу", 119));
    struct stat st;
    ASSERT_EQ(lstat(native(rig.logPath()).c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(HostileFiles, ALogLinkOfAnotherUserIsNotFollowedEvenToEraseTheLog) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    writeBytes(otherFile(), "someone else's bytes");
    ASSERT_EQ(symlink(native(otherFile()).c_str(), native(rig.logPath()).c_str()), 0);
    // lchown changes the owner of the link and not of the file it points to.
    ASSERT_EQ(lchown(native(rig.logPath()).c_str(), 65534, 65534), 0);
    rig.settings.Check_Log_Erase = 1;

    ASSERT_EQ(rig.run(), RunOutcome::ErrorReport);

    expectOnlyReport(errorReport(70, "Отказано в разрешении", 119));
    EXPECT_EQ(fileBytes(otherFile()), QByteArray("someone else's bytes"));
}

TEST_F(HostileFiles, ALogLinkOfTheRunningUserIsFollowed) {
    writeBytes(otherFile(), "\"old\"\r\n");
    ASSERT_EQ(symlink(native(otherFile()).c_str(), native(rig.logPath()).c_str()), 0);

    ASSERT_EQ(rig.run(), RunOutcome::Completed);

    EXPECT_TRUE(rig.prompt.messages.empty());
    const QByteArray log = fileBytes(otherFile());
    // The old record stays first and the new separator follows it, so the run appended through the
    // link.
    EXPECT_TRUE(log.startsWith("\"old\"\r\n\"**********\"\r\n")) << log.left(40).toStdString();
    EXPECT_TRUE(QFileInfo(rig.logPath()).isSymLink());
}

TEST_F(HostileFiles, ErasingAFixedFolderStopsAtAFolderMountedInside) {
    rig.settings.Check_Folder_Const = 1;
    const QString fixed = rig.drive.path() + QStringLiteral("/Результат");
    ASSERT_TRUE(QDir().mkpath(fixed + QStringLiteral("/mounted")));
    writeBytes(elsewhere.path() + QStringLiteral("/keep.txt"), "keep");
    testing::BindMount bind(native(elsewhere.path()), native(fixed + QStringLiteral("/mounted")));
    if (!bind.mounted()) GTEST_SKIP() << "bind mounts need root";

    ASSERT_EQ(rig.run(), RunOutcome::ErrorReport);

    // The erasing before the first pass meets the mount, so the run ends before it makes a copy.
    expectOnlyReport(errorReport(75, "Ошибка доступа к пути/файлу", 41));
    EXPECT_EQ(fileBytes(elsewhere.path() + QStringLiteral("/keep.txt")), QByteArray("keep"));
}

}  // namespace
}  // namespace tolvarin
