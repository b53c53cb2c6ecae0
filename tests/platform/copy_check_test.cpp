// SPDX-License-Identifier: GPL-3.0-or-later
// Reading copies back against their source, on real files: what each kind of bad copy is
// found to be, a source too large to hold, and what stands in a copy's place and is not read
// through.
#include "platform/copy_check.h"
#include "platform/page_cache.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <vector>

#include <ostream>
#include <string>

namespace tolvarin {
namespace {

using testing::TempFolder;
using testing::writeFile;

const std::string kSource(64, '\xA5');

struct CopyCase {
    const char* name;
    std::string copy;  // the copy's bytes; "<none>" for no copy
    CopyFault fault;
    std::int64_t offset;
    int found;
};

void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

std::string withByte(std::string bytes, std::size_t at, char byte) {
    bytes[at] = byte;
    return bytes;
}

// The pages of the file at `path` in the page cache.
std::size_t residentPages(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size == 0) return 0;
    void* map = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return 0;
    const long page = sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> pages((static_cast<std::size_t>(st.st_size) + page - 1) / page);
    std::size_t resident = 0;
    if (mincore(map, static_cast<std::size_t>(st.st_size), pages.data()) == 0) {
        for (const unsigned char p : pages) resident += p & 1;
    }
    munmap(map, static_cast<std::size_t>(st.st_size));
    return resident;
}

class CopyCheckTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyCheckTest, TellsWhatIsWrongAndWhere) {
    TempFolder folder;
    writeFile(folder.file("source"), kSource);
    const CopyCase& c = GetParam();
    if (c.copy != "<none>") writeFile(folder.file("copy"), c.copy);
    WorkloadSource source;
    FileFailure failure;
    ASSERT_TRUE(source.open(folder.file("source").c_str(), failure));
    CopyChecker checker(source);
    ASSERT_TRUE(checker.prepare());
    const int dir = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const CopyCheck check = checker.check(dir, "copy");
    ::close(dir);
    EXPECT_EQ(check.fault, c.fault);
    EXPECT_EQ(check.offset, c.offset);
    EXPECT_EQ(check.found, c.found);
    EXPECT_EQ(check.expected, c.fault == CopyFault::WrongByte ? 0xA5 : -1);
}

INSTANTIATE_TEST_SUITE_P(
    ReadBack, CopyCheckTest,
    ::testing::Values(
        CopyCase{"Good", kSource, CopyFault::None, 0, -1},
        CopyCase{"Missing", "<none>", CopyFault::Missing, 0, -1},
        CopyCase{"Empty", "", CopyFault::Short, 0, -1},
        CopyCase{"Short", kSource.substr(0, 40), CopyFault::Short, 40, -1},
        CopyCase{"Long", kSource + "x", CopyFault::Long, 64, -1},
        CopyCase{"WrongFirstByte", withByte(kSource, 0, 0), CopyFault::WrongByte, 0, 0},
        CopyCase{"WrongLastByte", withByte(kSource, 63, 0x5A), CopyFault::WrongByte, 63, 0x5A},
        // A wrong byte is told before the end that comes after it.
        CopyCase{"WrongThenShort", withByte(kSource, 5, 1).substr(0, 10), CopyFault::WrongByte, 5,
                 1}));

// A source past what is held in memory is compared by its bytes read at each offset.
TEST(CopyCheck, ComparesASourceTooLargeToHoldChunkByChunk) {
    TempFolder folder;
    const std::string large(9 * 1024 * 1024 + 17, '\x3C');
    writeFile(folder.file("source"), large);
    writeFile(folder.file("good"), large);
    writeFile(folder.file("bad"), withByte(large, 9 * 1024 * 1024 + 3, 0));
    WorkloadSource source;
    FileFailure failure;
    ASSERT_TRUE(source.open(folder.file("source").c_str(), failure));
    ASSERT_FALSE(source.held());
    CopyChecker checker(source);
    ASSERT_TRUE(checker.prepare());
    const int dir = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_TRUE(checker.check(dir, "good").good());
    const CopyCheck bad = checker.check(dir, "bad");
    ::close(dir);
    EXPECT_EQ(bad.fault, CopyFault::WrongByte);
    EXPECT_EQ(bad.offset, 9 * 1024 * 1024 + 3);
}

// A link, a pipe or a folder in a copy's place is unreadable: nothing is read through it, and
// a pipe with no writer does not stop the check.
TEST(CopyCheck, NeverReadsThroughWhatTookTheCopysName) {
    TempFolder folder;
    writeFile(folder.file("source"), kSource);
    writeFile(folder.file("elsewhere"), kSource);
    ASSERT_EQ(symlink(folder.file("elsewhere").c_str(), folder.file("link").c_str()), 0);
    ASSERT_EQ(mkfifo(folder.file("pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.file("folder").c_str(), 0700), 0);
    WorkloadSource source;
    FileFailure failure;
    ASSERT_TRUE(source.open(folder.file("source").c_str(), failure));
    CopyChecker checker(source);
    ASSERT_TRUE(checker.prepare());
    const int dir = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const char* name : {"link", "pipe", "folder"}) {
        const CopyCheck check = checker.check(dir, name);
        EXPECT_EQ(check.fault, CopyFault::Unreadable) << name;
        EXPECT_NE(check.error, 0) << name;
    }
    ::close(dir);
}

// Without dropping the whole cache, each regular file under the folder is advised away, the
// subfolders' too, and a link out of the folder is not followed: the file it names keeps its
// pages.
TEST(PageCache, AdvisesAwayTheFilesUnderTheFolderAndNothingBeyond) {
    TempFolder folder;
    TempFolder outside;
    const std::string bytes(1 << 20, 'x');
    ASSERT_EQ(mkdir(folder.file("sub").c_str(), 0700), 0);
    writeFile(folder.file("sub/copy"), bytes);
    writeFile(outside.file("other"), bytes);
    ASSERT_EQ(symlink(outside.file("other").c_str(), folder.file("link").c_str()), 0);
    struct statfs fs;
    ASSERT_EQ(statfs(folder.path().c_str(), &fs), 0);
    // A tmpfs keeps its files in those very pages: there is no medium to drop them to.
    if (fs.f_type == TMPFS_MAGIC) GTEST_SKIP() << "the temporary folder is on a tmpfs";
    ASSERT_GT(residentPages(folder.file("sub/copy")), 0u);
    const std::size_t otherResident = residentPages(outside.file("other"));
    const int dir = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_EQ(dropFromPageCache(dir, false), CacheDrop::Fadvise);
    ::close(dir);
    EXPECT_EQ(residentPages(folder.file("sub/copy")), 0u);
    EXPECT_EQ(residentPages(outside.file("other")), otherResident);
    // The files are still whole: dropping the cache changes nothing of their bytes.
    EXPECT_EQ(testing::readFile(folder.file("sub/copy")), bytes);
    EXPECT_EQ(testing::readFile(outside.file("other")), bytes);
}

}  // namespace
}  // namespace tolvarin
