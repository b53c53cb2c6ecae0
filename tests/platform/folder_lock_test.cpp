// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_lock.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>

#include "support/tmpfs_mount.h"
#include "temp_folder.h"
#include "trap/vb_error.h"

namespace tolvarin {
namespace {

using testing::TempFolder;
using State = FolderLock::State;

// Runs FolderLock against real folders: two locks in one process, a lock held by a forked child, a
// lock file name already taken by something else, and folders where the file cannot be made. Each
// test works in its own TempFolder, and this helper gives the path at which it plants or inspects
// the lock file directly. tryLock reports a busy or unusable folder through its State, but throws
// a VbError when a link, fifo or folder holds the name.
std::string lockFile(const TempFolder& folder) { return folder.file(FolderLock::kFileName); }

// lstat does not follow links, so a dangling link counts as existing. Any lstat failure counts as
// absent.
bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

TEST(FolderLock, ASecondLockOnTheFolderIsRefusedUntilTheFirstIsReleased) {
    TempFolder folder;
    FolderLock first;
    FolderLock second;
    ASSERT_EQ(first.tryLock(folder.qfile("")), State::Held);
    EXPECT_TRUE(first.held());
    EXPECT_EQ(second.tryLock(folder.qfile("")), State::HeldElsewhere);
    EXPECT_FALSE(second.held());
    first.release();
    // The object refused above is tried again, so a refusal must leave it usable.
    EXPECT_EQ(second.tryLock(folder.qfile("")), State::Held);
    // The file stays, empty: a run never removes it, as another may be about to lock it.
    second.release();
    struct stat st;
    ASSERT_EQ(lstat(lockFile(folder).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
}

TEST(FolderLock, ALockHeldByAnotherProcessIsSeenAndFreedWhenItEnds) {
    TempFolder folder;
    // The child reports its result through toParent, then blocks on toChild. It therefore still
    // holds the lock while the parent makes its own attempt.
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FolderLock lock;
        const char held = lock.tryLock(folder.qfile("")) == State::Held ? 'y' : 'n';
        char go;
        // _exit runs no destructors: the child's copy of the TempFolder does nothing to the folder
        // the parent still uses, and the lock is freed by the end of the process, not by
        // FolderLock's destructor.
        if (write(toParent[1], &held, 1) != 1 || read(toChild[0], &go, 1) != 1) _exit(2);
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(toParent[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    FolderLock lock;
    EXPECT_EQ(lock.tryLock(folder.qfile("")), State::HeldElsewhere);
    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // waitpid has returned, so the child's descriptors are closed and the result does not depend
    // on timing.
    EXPECT_EQ(lock.tryLock(folder.qfile("")), State::Held);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

// One kind of entry that can hold the lock file's name; plant creates it before the lock is tried.
struct Squatter {
    const char* name;
    std::function<void(const TempFolder&)> plant;
    bool victimExists = false;  // the file a link points to
};

void PrintTo(const Squatter& squatter, std::ostream* out) { *out << squatter.name; }

class LockFileSquatter : public ::testing::TestWithParam<Squatter> {};

// Whatever else holds the name is neither followed nor opened; the run gets an error report.
TEST_P(LockFileSquatter, IsRefusedAndLeftAsItIs) {
    const Squatter& squatter = GetParam();
    TempFolder folder;
    squatter.plant(folder);
    struct stat before;
    // An ASSERT inside plant only returns from the lambda, so this check also stops the test when
    // planting failed. lstat describes a link itself, not its target.
    ASSERT_EQ(lstat(lockFile(folder).c_str(), &before), 0);
    FolderLock lock;
    try {
        lock.tryLock(folder.qfile(""));
        ADD_FAILURE() << "no error";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), kErrPathFileAccess);
    }
    EXPECT_FALSE(lock.held());
    struct stat after;
    ASSERT_EQ(lstat(lockFile(folder).c_str(), &after), 0);
    // The mode covers type and permissions; the inode number shows that the entry was not removed
    // and made again as the same kind.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // Nothing is created through a dangling link either.
    ASSERT_EQ(exists(folder.file("victim")), squatter.victimExists);
    if (squatter.victimExists) {
        EXPECT_EQ(testing::readFile(folder.file("victim")), "keep");
    }
}

INSTANTIATE_TEST_SUITE_P(
    FolderLock, LockFileSquatter,
    ::testing::Values(
        Squatter{"link to a file",
                 [](const TempFolder& f) {
                     testing::writeFile(f.file("victim"), "keep");
                     ASSERT_EQ(symlink(f.file("victim").c_str(), lockFile(f).c_str()), 0);
                 },
                 true},
        Squatter{"dangling link",
                 [](const TempFolder& f) {
                     ASSERT_EQ(symlink(f.file("victim").c_str(), lockFile(f).c_str()), 0);
                 }},
        Squatter{"fifo",
                 [](const TempFolder& f) { ASSERT_EQ(mkfifo(lockFile(f).c_str(), 0644), 0); }},
        Squatter{"folder",
                 [](const TempFolder& f) { ASSERT_EQ(mkdir(lockFile(f).c_str(), 0755), 0); }}),
    [](const auto& info) {
        // GoogleTest allows no spaces in parameter names, so "link to a file" becomes
        // "link_to_a_file".
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

TEST(FolderLock, AFolderThatCannotTakeTheFileIsUnavailableAndKeptAsItIs) {
    TempFolder folder;
    FolderLock lock;
    EXPECT_EQ(lock.tryLock(folder.qfile("missing")), State::Unavailable);

    // Root writes through permission bits: a read-only mount makes the folder read-only.
    const std::string readOnly = folder.file("read-only");
    ASSERT_EQ(mkdir(readOnly.c_str(), 0755), 0);
    testing::TmpfsMount mount(readOnly, "size=64k", MS_RDONLY);
    // Without the mount, an ordinary user is stopped by mode 0555. Root would not be, so the test
    // is skipped for root.
    if (!mount.mounted()) {
        if (geteuid() == 0) GTEST_SKIP() << "cannot mount a read-only tmpfs";
        ASSERT_EQ(chmod(readOnly.c_str(), 0555), 0);
    }
    EXPECT_EQ(lock.tryLock(QString::fromStdString(readOnly)), State::Unavailable);
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(exists(readOnly + "/" + FolderLock::kFileName));
}

}  // namespace
}  // namespace tolvarin
