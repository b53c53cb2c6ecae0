// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/log_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStringList>
#include <cerrno>

#include <optional>
#include <string>

#include "support/hang_guard.h"
#include "support/tmpfs_mount.h"
#include "temp_folder.h"
#include "trap/vb_error.h"

namespace tolvarin {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Writes one block of the given records and closes the log.
void writeLog(const std::string& path, LogFile::Opening opening, const QStringList& records) {
    // The constructor opens the file and throws a VbError on failure, so an opening error leaves
    // this helper before any record is added.
    LogFile log(QString::fromStdString(path), opening);
    for (const QString& record : records) log.addRecord(record);
    std::size_t fitted = 0;
    // Records added so far are only held in memory; this call puts them in the file as one block.
    log.writeBlock(fitted);
    log.close();
}

// The error number opening the log gives, 0 when it opens.
int openingError(const std::string& path, LogFile::Opening opening) {
    try {
        // The log is destroyed at once with no record added, so the result reflects the opening
        // alone.
        LogFile log(QString::fromStdString(path), opening);
    } catch (const VbError& error) {
        return error.number();
    }
    return 0;
}

// One opening mode with the file's content before and after a block holding the single record
// "new" is written.
struct ModeCase {
    const char* name;
    LogFile::Opening opening;
    std::optional<std::string> before;  // empty: no file yet
    std::string after;
};

// Keeps test names short in ctest's listing: the case's name says all.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class LogOpeningTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LogOpeningTest, OpensAsItsModeSays) {
    TempFolder temp;
    const std::string path = temp.file("Лог.txt");
    // With no value the file is left missing, so the same test body also covers creation.
    if (GetParam().before) writeFile(path, *GetParam().before);

    writeLog(path, GetParam().opening, {QStringLiteral("new")});

    EXPECT_EQ(readFile(path), GetParam().after);
}

// In the OutputEmpties case the old text has 17 bytes and the new record 7, so a file that was
// overwritten but not emptied would show a 10-byte tail.
INSTANTIATE_TEST_SUITE_P(
    Modes, LogOpeningTest,
    ::testing::Values(
        ModeCase{"OutputEmpties", LogFile::Opening::Rewrite, std::string("old old old old\r\n"),
                 "\"new\"\r\n"},
        ModeCase{"OutputCreates", LogFile::Opening::Rewrite, std::nullopt, "\"new\"\r\n"},
        ModeCase{"AppendAppends", LogFile::Opening::Append, std::string("\"old\"\r\n"),
                 "\"old\"\r\n\"new\"\r\n"},
        ModeCase{"AppendCreates", LogFile::Opening::Append, std::nullopt, "\"new\"\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogFile, RecordsAreQuotedInTheSingleByteCodePage) {
    TempFolder temp;
    writeLog(temp.file("Лог.txt"), LogFile::Opening::Rewrite, {QStringLiteral("Тест"), QString()});
    // The four Cyrillic letters take one byte each, where UTF-8 would take eight in all. The null
    // QString still gives a record, an empty pair of quotes.
    EXPECT_EQ(readFile(temp.file("Лог.txt")), "\"\xD2\xE5\xF1\xF2\"\r\n\"\"\r\n");
}

TEST(LogFile, ABlockThatWasNeverWrittenStaysOutOfTheFile) {
    TempFolder temp;
    writeFile(temp.file("Лог.txt"), "\"old\"\r\n");
    {
        // The scope ends without writeBlock, so the destructor has to drop the pending record
        // instead of writing it out.
        LogFile log(temp.qfile("Лог.txt"), LogFile::Opening::Append);
        log.addRecord(QStringLiteral("half a block"));
    }
    EXPECT_EQ(readFile(temp.file("Лог.txt")), "\"old\"\r\n");
}

TEST(LogFile, ReadOnlyFileIsRefusedAndLeftUnchanged) {
    TempFolder temp;
    const std::string path = temp.file("Лог.txt");
    writeFile(path, "\"keep\"\r\n");
    // Root can normally open a 0444 file for writing, so when the tests run as root the refusal
    // has to come from LogFile looking at the mode, not from open.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);

    for (LogFile::Opening opening : {LogFile::Opening::Rewrite, LogFile::Opening::Append}) {
        EXPECT_EQ(openingError(path, opening), kErrPermissionDenied);
    }
    EXPECT_EQ(readFile(path), "\"keep\"\r\n");
}

TEST(LogFile, AFileItCreatesUnderAStrictUmaskIsWritable) {
    TempFolder temp;
    // This umask strips every write bit: a file requested with 0666 would get 0444, the mode that
    // ReadOnlyFileIsRefusedAndLeftUnchanged expects to be refused. A log just created must not
    // fall under that rule.
    const mode_t previous = umask(0222);
    bool opened = false;
    // The umask belongs to the whole process, so the error is caught here and the old value put
    // back before anything is checked.
    try {
        writeLog(temp.file("Лог.txt"), LogFile::Opening::Append, {QStringLiteral("x")});
        opened = true;
    } catch (const VbError&) {
    }
    umask(previous);
    EXPECT_TRUE(opened);
    EXPECT_EQ(readFile(temp.file("Лог.txt")), "\"x\"\r\n");
}

TEST(LogFile, MissingFolderIsPathNotFound) {
    TempFolder temp;
    try {
        LogFile log(temp.qfile("missing/Лог.txt"), LogFile::Opening::Rewrite);
        ADD_FAILURE() << "opened in a missing folder";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), kErrPathNotFound);
        EXPECT_STREQ(error.call(), "open");
        // Besides its number, the error carries the failing system call and its errno, which tell
        // apart causes that share a number.
        EXPECT_EQ(error.osError(), ENOENT);
    }
}

TEST(LogFile, WritesAfterCloseFail) {
    TempFolder temp;
    LogFile log(temp.qfile("Лог.txt"), LogFile::Opening::Rewrite);
    log.close();
    // Adding to a closed log must not throw, as nothing is written yet; the failure belongs to
    // writeBlock.
    log.addRecord(QStringLiteral("x"));
    std::size_t fitted = 0;
    EXPECT_THROW(log.writeBlock(fitted), VbError);
}

// A link to the log is followed only when it is the running user's own.
class LogLinkTest : public ::testing::TestWithParam<LogFile::Opening> {
protected:
    // Runs before each test, when temp and both paths already exist: the log's name starts out as
    // a link to a file with known content.
    void SetUp() override {
        writeFile(target, "\"target\"\r\n");
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    }

    // Has to be declared before the two paths, as members are initialized in order and both call
    // temp.file.
    TempFolder temp;
    const std::string target = temp.file("elsewhere.txt");
    const std::string link = temp.file("Лог.txt");
};

TEST_P(LogLinkTest, OfTheRunningUserIsFollowed) {
    writeLog(link, GetParam(), {QStringLiteral("new")});

    const std::string expected =
        GetParam() == LogFile::Opening::Append ? "\"target\"\r\n\"new\"\r\n" : "\"new\"\r\n";
    EXPECT_EQ(readFile(target), expected);
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    // The name must still be a link: replacing it with a regular file would leave the user's link
    // broken up.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_P(LogLinkTest, OfAnotherUserIsRefusedAndItsTargetKept) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    // lchown changes the owner of the link itself; chown would follow it and change the target
    // instead.
    ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);

    EXPECT_EQ(openingError(link, GetParam()), kErrPermissionDenied);
    EXPECT_EQ(readFile(target), "\"target\"\r\n");
}

TEST_P(LogLinkTest, LeadingToALinkOfAnotherUserIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    // Own link -> foreign link -> target, the second one relative to its folder.
    ASSERT_EQ(unlink(link.c_str()), 0);
    ASSERT_EQ(symlink("middle", link.c_str()), 0);
    ASSERT_EQ(symlink("elsewhere.txt", temp.file("middle").c_str()), 0);
    // The first link still belongs to the running user, so checking only the name that was passed
    // in would not be enough: the owner of each link on the way counts.
    ASSERT_EQ(lchown(temp.file("middle").c_str(), 65534, 65534), 0);

    EXPECT_EQ(openingError(link, GetParam()), kErrPermissionDenied);
    EXPECT_EQ(readFile(target), "\"target\"\r\n");

    // With the middle link given back to root, the same chain opens. The refusal above was thus
    // due to the owner, not to the number of links or the relative target.
    ASSERT_EQ(lchown(temp.file("middle").c_str(), 0, 0), 0);
    writeLog(link, GetParam(), {QStringLiteral("new")});
    // Searched for instead of compared, as Append keeps the old record in front and Rewrite does
    // not.
    EXPECT_NE(readFile(target).find("\"new\"\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Openings, LogLinkTest,
                         ::testing::Values(LogFile::Opening::Append, LogFile::Opening::Rewrite),
                         [](const auto& info) {
                             return std::string(info.param == LogFile::Opening::Append ? "Append"
                                                                                       : "Rewrite");
                         });

TEST(LogFile, APipeIsRefusedWithoutWaitingAndGetsNothing) {
    // A plain open of a fifo for writing waits until a reader comes, so a LogFile that did this
    // would block the whole test run.
    testing::HangGuard guard;
    TempFolder temp;
    const std::string path = temp.file("Лог.txt");
    ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
    for (LogFile::Opening opening : {LogFile::Opening::Rewrite, LogFile::Opening::Append}) {
        EXPECT_EQ(openingError(path, opening), kErrPathFileAccess);
    }

    // With a reader waiting, too: nothing reaches it.
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    // O_NONBLOCK lets the reading end open at once although there is no writer. With a reader
    // present an open for writing would succeed, so here the refusal cannot come from a missing
    // reader.
    ASSERT_GE(reader, 0);
    EXPECT_EQ(openingError(path, LogFile::Opening::Append), kErrPathFileAccess);
    char byte;
    // With no writer and no data, read gives 0 for end of file. Bytes written by the attempt would
    // still be in the pipe and give 1.
    EXPECT_EQ(read(reader, &byte, 1), 0);  // no writer ever had it open
    close(reader);

    // Also when reached through a link of the running user's.
    ASSERT_EQ(symlink(path.c_str(), temp.file("link").c_str()), 0);
    EXPECT_EQ(openingError(temp.file("link"), LogFile::Opening::Append), kErrPathFileAccess);
}

TEST(LogFile, AFolderIsRefused) {
    TempFolder temp;
    ASSERT_EQ(mkdir(temp.file("Лог.txt").c_str(), 0777), 0);
    EXPECT_EQ(openingError(temp.file("Лог.txt"), LogFile::Opening::Rewrite), kErrPathFileAccess);
}

TEST(LogFile, ABlockThatDoesNotFitLeavesTheFileAsItWas) {
    TempFolder temp;
    const std::string mountPoint = temp.file("tiny");
    ASSERT_EQ(mkdir(mountPoint.c_str(), 0777), 0);
    // A file system of its own can be filled up without touching the machine's disk.
    testing::TmpfsMount tmpfs(mountPoint, "size=1m,mode=0755");
    if (!tmpfs.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";

    const std::string path = mountPoint + "/Лог.txt";
    const std::string before = "\"an older block\"\r\n";
    writeFile(path, before);
    // Fill the file system: what is left is the rest of the log's last page.
    try {
        // Asks for 2 MiB on a 1 MiB file system, so the write is expected to fail part of the way;
        // the exception is swallowed because only the lack of space matters.
        writeFile(mountPoint + "/filler", std::string(2 * 1024 * 1024, 'f'));
    } catch (const std::exception&) {
    }

    LogFile log(QString::fromStdString(path), LogFile::Opening::Append);
    const QString record = QStringLiteral("запись блока, который не поместится");
    // Each record takes 39 bytes: 35 characters, two quotes and the line end. With 4096-byte pages
    // the 18 old bytes leave 4078, room for 104 records, so the 39,000 bytes of the block cannot
    // fit.
    for (int i = 0; i < 1000; ++i) log.addRecord(record);
    std::size_t fitted = 0;
    // Stays 0 when writeBlock throws nothing, which then fails the comparison with kErrDiskFull.
    int number = 0;
    try {
        log.writeBlock(fitted);
    } catch (const VbError& error) {
        number = error.number();
    }
    log.close();

    EXPECT_EQ(number, kErrDiskFull);
    // Some records fitted before the disk was full; none of them stayed.
    EXPECT_GT(fitted, 0u);
    EXPECT_LT(fitted, 1000u);
    // Since some records did reach the file, an exact match means that writeBlock cut it back to
    // its old length.
    EXPECT_EQ(readFile(path), before);
}

}  // namespace
}  // namespace tolvarin
