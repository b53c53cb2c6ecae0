// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/hang_guard.h"
#include "temp_folder.h"

namespace tolvarin {
namespace {

using testing::patternBytes;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// What already holds a copy's name in the destination folder (a fixed folder keeps what an
// earlier run or someone else left there).
enum class Holder { SymbolicLink, HardLink, Pipe };

struct TakenNameCase {
    const char* name;
    Holder holder;
    std::size_t sourceSize;  // held in memory up to 8 MiB, streamed above
};

void PrintTo(const TakenNameCase& c, std::ostream* out) { *out << c.name; }

class TakenNameTest : public ::testing::TestWithParam<TakenNameCase> {};

// Writing through the old name would change other.dat by either kind of link, and a pipe would
// take the bytes without becoming a file. The copy therefore has to replace the name, not open
// what it finds there.
TEST_P(TakenNameTest, GetsANewFileAndWhatItLedToStaysAsItWas) {
    // Opening a pipe for writing blocks until a reader comes, and here none does, so a regression
    // would hang instead of failing.
    testing::HangGuard guard;
    TempFolder temp;
    const std::string bytes = patternBytes(GetParam().sourceSize);
    writeFile(temp.file("File.tmp"), bytes);
    ASSERT_EQ(mkdir(temp.file("out").c_str(), 0777), 0);
    const std::string other = temp.file("other.dat");
    writeFile(other, "someone else's bytes");
    const std::string target = temp.file("out/File.tmp0,51");
    switch (GetParam().holder) {
        case Holder::SymbolicLink:
            ASSERT_EQ(symlink(other.c_str(), target.c_str()), 0);
            break;
        case Holder::HardLink:
            ASSERT_EQ(link(other.c_str(), target.c_str()), 0);
            break;
        case Holder::Pipe:
            ASSERT_EQ(mkfifo(target.c_str(), 0666), 0);
            break;
    }

    PosixFileSystem fileSystem;
    auto batch = fileSystem.beginCopies(temp.qfile("File.tmp"), temp.qfile("out"));
    EXPECT_EQ(batch->CopyFileA("File.tmp0,51"), 1);

    EXPECT_EQ(readFile(other), "someone else's bytes");
    struct stat st;
    // lstat, because stat would follow a link left in place and report the regular file behind it.
    ASSERT_EQ(lstat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // A hard link still in place would count 2 here, one for each name.
    EXPECT_EQ(st.st_nlink, 1u);
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of content.
    EXPECT_TRUE(readFile(target) == bytes);
}

// 16 bytes are held in memory and 9 MiB are streamed, so both ways of copying meet both kinds of
// link.
INSTANTIATE_TEST_SUITE_P(
    Holders, TakenNameTest,
    ::testing::Values(TakenNameCase{"SymbolicLink", Holder::SymbolicLink, 16},
                      TakenNameCase{"HardLink", Holder::HardLink, 16},
                      TakenNameCase{"Pipe", Holder::Pipe, 16},
                      TakenNameCase{"SymbolicLinkStreamed", Holder::SymbolicLink, 9 * 1024 * 1024},
                      TakenNameCase{"HardLinkStreamed", Holder::HardLink, 9 * 1024 * 1024}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening a pipe to read would wait for a writer. Starting the batch still succeeds, and the
// unusable source shows only as 0 from the copy, with no target left behind.
TEST(CopyBatch, APipeAsTheSourceFailsEveryCopyWithoutWaiting) {
    testing::HangGuard guard;
    TempFolder temp;
    ASSERT_EQ(mkfifo(temp.file("File.20GB").c_str(), 0666), 0);
    PosixFileSystem fileSystem;

    auto batch =
        fileSystem.beginCopies(temp.qfile("File.20GB"), QString::fromStdString(temp.path()));
    const std::string target = temp.file("File.tmp0,51");
    EXPECT_EQ(batch->CopyFileA("File.tmp0,51"), 0);

    struct stat st;
    EXPECT_NE(lstat(target.c_str(), &st), 0);
}

}  // namespace
}  // namespace tolvarin
