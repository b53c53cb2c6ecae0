// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "support/hang_guard.h"
#include "support/tmpfs_mount.h"
#include "temp_folder.h"
#include "trap/vb_error.h"

namespace tolvarin {
namespace {

using testing::patternBytes;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Drives OutputFile through real files: opening, writing bytes at given positions, closing and
// failing. Positions count from 1, so this helper puts bytes[0] at position 1 and fills the file
// from its start. Bytes may stay buffered until close or the destructor, so the tests read a file
// back only after one of them has run. The opening tests share one rule: a link or second name is
// replaced by a fresh file, while a read-only file, a pipe or a folder is refused and left alone.
void writeBytes(OutputFile& file, const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        file.writeByte(static_cast<std::int64_t>(i + 1), static_cast<std::uint8_t>(bytes[i]));
    }
}

// What the scratch file's name holds before the opening; the expected result is the same in each
// case.
struct ScratchCase {
    const char* name;
    std::optional<std::string> before;  // empty: no file yet
};

// Keeps test names short in ctest's listing: the case's name says all.
void PrintTo(const ScratchCase& c, std::ostream* out) { *out << c.name; }

class ScratchOpeningTest : public ::testing::TestWithParam<ScratchCase> {};

TEST_P(ScratchOpeningTest, StartsEmpty) {
    TempFolder temp;
    const std::string path = temp.file("File.tmp");
    if (GetParam().before) writeFile(path, *GetParam().before);

    OutputFile file(temp.qfile("File.tmp"));
    // The new content has 7 bytes and the longer old one 27, so a file that was not emptied would
    // show a 20-byte tail.
    writeBytes(file, "\"new\"\r\n");
    file.close();

    EXPECT_EQ(readFile(path), "\"new\"\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Openings, ScratchOpeningTest,
    ::testing::Values(ScratchCase{"BinaryEmptiesALongerFile",
                                  std::string("a much longer old content\r\n")},
                      ScratchCase{"BinaryCreates", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputFile, BytesLandAtTheirPositions) {
    TempFolder temp;
    const std::string expected = patternBytes(200 * 1024);  // several buffers' worth
    {
        OutputFile file(temp.qfile("File.tmp"));
        writeBytes(file, expected);
        file.close();
    }
    // Compared inside EXPECT_TRUE so that a failure does not print both 200 KiB strings.
    EXPECT_TRUE(readFile(temp.file("File.tmp")) == expected);

    // Out of order: a gap is filled with zeros, an earlier position is overwritten.
    {
        // Opens the 204,800-byte file from above again; the five bytes expected below also show
        // that it was emptied.
        OutputFile file(temp.qfile("File.tmp"));
        file.writeByte(1, 'a');
        file.writeByte(2, 'b');
        file.writeByte(5, 'e');
        file.writeByte(2, 'B');
        file.close();
    }
    // Positions 3 and 4 were never written and read as zeros, and the second write to position 2
    // wins. The length is given because the literal holds zero bytes, at which a plain conversion
    // would stop after "aB".
    EXPECT_EQ(readFile(temp.file("File.tmp")), std::string("aB\0\0e", 5));
}

TEST(OutputFile, TheDestructorAloneGetsBufferedBytesIntoTheFile) {
    TempFolder temp;
    {
        OutputFile file(temp.qfile("File.tmp"));
        // There is no close here on purpose: leaving the scope has to write out the buffer.
        writeBytes(file, "kept");
    }
    EXPECT_EQ(readFile(temp.file("File.tmp")), "kept");
}

TEST(OutputFile, ReadOnlyFileIsRefusedAndLeftUnchanged) {
    TempFolder temp;
    const std::string path = temp.file("File.tmp");
    writeFile(path, "\"keep\"\r\n");
    // Deleting a file needs write permission on its folder, not on the file, so replacing the name
    // as is done for links would get past this mode. The content check below rules that out. Root
    // can normally write to such a file, so under root OutputFile has to look at the mode itself.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);

    try {
        OutputFile file(temp.qfile("File.tmp"));
        ADD_FAILURE() << "a read-only file was opened";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), kErrPermissionDenied);
    }
    EXPECT_EQ(readFile(path), "\"keep\"\r\n");
}

TEST(OutputFile, MissingFolderIsPathNotFound) {
    TempFolder temp;
    try {
        OutputFile file(temp.qfile("missing/File.tmp"));
        ADD_FAILURE() << "opened in a missing folder";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), kErrPathNotFound);
        EXPECT_EQ(error.osError(), ENOENT);
    }
}

TEST(OutputFile, WritesAfterCloseFail) {
    TempFolder temp;
    OutputFile file(temp.qfile("File.tmp"));
    file.close();
    // A single byte would fit in a buffer, yet the call itself has to throw; the error must not
    // wait for a later flush.
    EXPECT_THROW(file.writeByte(1, 0), VbError);
}

// Someone else's file reachable through the scratch file's name: a symbolic link to it, or a
// second name of it.
enum class Way { SymbolicLink, HardLink };

void PrintTo(Way way, std::ostream* out) {
    *out << (way == Way::SymbolicLink ? "SymbolicLink" : "HardLink");
}

class ForeignFileTest : public ::testing::TestWithParam<Way> {};

TEST_P(ForeignFileTest, IsNeverWrittenThroughTheScratchFilesName) {
    TempFolder temp;
    const std::string other = temp.file("other.dat");
    writeFile(other, "someone else's bytes");
    const std::string path = temp.file("File.tmp");
    // The two ways need different checks: lstat shows a symbolic link by its type, but a hard link
    // looks like any regular file except for its link count of 2.
    if (GetParam() == Way::SymbolicLink) {
        ASSERT_EQ(symlink(other.c_str(), path.c_str()), 0);
    } else {
        ASSERT_EQ(link(other.c_str(), path.c_str()), 0);
    }

    OutputFile file(temp.qfile("File.tmp"));
    writeBytes(file, std::string(512, '\xA5'));
    file.close();

    EXPECT_EQ(readFile(other), "someone else's bytes");
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // A count of 1 shows that the name now has a file of its own. Emptying the shared file in
    // place would have left 2 and destroyed the other name's content.
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(readFile(path), std::string(512, '\xA5'));
}

// PrintToString calls the PrintTo above, so its words become the test names and must stay free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Ways, ForeignFileTest, ::testing::Values(Way::SymbolicLink, Way::HardLink),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

TEST(OutputFile, ALinkToAPipeIsReplacedWithoutWaiting) {
    // Opening through the link would reach the pipe and wait for a reader that never comes.
    testing::HangGuard guard;
    TempFolder temp;
    ASSERT_EQ(mkfifo(temp.file("pipe").c_str(), 0666), 0);
    ASSERT_EQ(symlink(temp.file("pipe").c_str(), temp.file("File.tmp").c_str()), 0);

    OutputFile file(temp.qfile("File.tmp"));
    writeBytes(file, "x");
    file.close();

    EXPECT_EQ(readFile(temp.file("File.tmp")), "x");
    struct stat st;
    // Only the link may be replaced; the pipe it pointed to must still be there.
    ASSERT_EQ(lstat(temp.file("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Names held by what is not a regular file are refused as they are, without waiting for a
// reader of a pipe.
enum class Holder { Pipe, Folder };

void PrintTo(Holder holder, std::ostream* out) {
    *out << (holder == Holder::Pipe ? "Pipe" : "Folder");
}

class NotARegularFileTest : public ::testing::TestWithParam<Holder> {};

TEST_P(NotARegularFileTest, IsRefusedAsAPathFileAccessError) {
    testing::HangGuard guard;
    TempFolder temp;
    const std::string path = temp.file("File.tmp");
    if (GetParam() == Holder::Pipe) {
        ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
    } else {
        ASSERT_EQ(mkdir(path.c_str(), 0777), 0);
        // A file inside shows that the folder was not removed and made again.
        writeFile(path + "/inside", "keep");
    }

    try {
        OutputFile file(temp.qfile("File.tmp"));
        ADD_FAILURE() << "opened what is not a regular file";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), kErrPathFileAccess);
    }
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    // Compares two yes-or-no values: a pipe must still be a pipe, and a folder must not have
    // become one.
    EXPECT_EQ(S_ISFIFO(st.st_mode), GetParam() == Holder::Pipe);
    if (GetParam() == Holder::Folder) {
        EXPECT_EQ(readFile(path + "/inside"), "keep");
    }
}

INSTANTIATE_TEST_SUITE_P(Holders, NotARegularFileTest,
                         ::testing::Values(Holder::Pipe, Holder::Folder),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

TEST(OutputFile, FullFileSystemIsReportedAsDiskFull) {
    TempFolder temp;
    const std::string mountPoint = temp.file("tiny");
    ASSERT_EQ(mkdir(mountPoint.c_str(), 0777), 0);
    // The limit of 1 MiB is half of what the loop below writes, so space must run out.
    testing::TmpfsMount tmpfs(mountPoint, "size=1m,mode=0755");
    if (!tmpfs.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";

    int number = 0;
    // Holds a copy of the call's name, as the error object is gone once the handler ends.
    std::string call;
    try {
        OutputFile file(QString::fromStdString(mountPoint + "/File.tmp"));
        // Because of buffering the error comes at a later position than the byte that did not fit,
        // or at close, so both are inside the try.
        for (std::int64_t position = 1; position <= 2 * 1024 * 1024; ++position) {
            file.writeByte(position, 0x55);
        }
        file.close();
    } catch (const VbError& error) {
        number = error.number();
        call = error.call();
    }
    EXPECT_EQ(number, kErrDiskFull);
    // The name shows that the failure came from writing data, not from opening or closing the
    // file.
    EXPECT_EQ(call, "pwrite");
}

}  // namespace
}  // namespace tolvarin
