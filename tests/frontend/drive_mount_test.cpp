// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's drive is taken on the mount it is on when the options are read; a run
// starts only while it is still there, so that none writes beneath a drive unmounted meanwhile.

#include "frontend/cli_options.h"
#include "frontend/cli_run.h"
#include "support/folder_contents.h"
#include "support/forwarding_file_system.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tolvarin::frontend {
namespace {

using tolvarin::testing::everythingBelow;
using tolvarin::testing::TmpfsMount;

// The real file system that runs `afterFirstErase` once the first destination folder has been
// removed: the end of a chain's first run.
class AfterFirstErase final : public testing::ForwardingFileSystem {
public:
    void DeleteFolder(const QString& path) override {
        ForwardingFileSystem::DeleteFolder(path);
        if (afterFirstErase) std::exchange(afterFirstErase, nullptr)();
    }
    std::function<void()> afterFirstErase;
};

int countOf(const std::string& text, const std::string& part) {
    int found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

class DriveMount : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        ASSERT_TRUE(QDir(scratch_.path()).mkdir(QStringLiteral("point")));
        ASSERT_TRUE(QDir(scratch_.path()).mkdir(QStringLiteral("program")));
    }

    QString point() const { return scratch_.filePath(QStringLiteral("point")); }
    QString program() const { return scratch_.filePath(QStringLiteral("program")); }

    // The options of `--drive point --program-folder program` and a small run, as the command
    // line reads them.
    CliOptions parse(std::vector<std::string> extra = {}) {
        std::vector<std::string> words = {"tolvarin-cli",
                                          "--drive",
                                          point().toStdString(),
                                          "--program-folder",
                                          program().toStdString(),
                                          "--files-portion",
                                          "1",
                                          "--portion-count",
                                          "3",
                                          "--passes",
                                          "1",
                                          "--precise-clock"};
        words.insert(words.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        argv.reserve(words.size());
        for (std::string& word : words) argv.push_back(word.data());
        const ParseResult parsed = parseCommandLine(int(argv.size()), argv.data());
        EXPECT_TRUE(parsed.options.has_value());
        return parsed.options.value_or(CliOptions{});
    }

    QTemporaryDir scratch_;
};

inline const std::string kRefusal = "Тест не начат.";

TEST_F(DriveMount, RunStartsWhileTheDriveIsStillMounted) {
    TmpfsMount mount(point().toStdString(), "size=1m");
    if (!mount.mounted()) GTEST_SKIP() << "mounting needs root";
    const CliOptions options = parse();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int exitCode = runFromCommandLine(options);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find(kRefusal), std::string::npos);
    EXPECT_EQ(exitCode, kExitCompleted);
    EXPECT_FALSE(everythingBelow(program()).isEmpty());  // the log
}

TEST_F(DriveMount, RunOnADriveUnmountedSinceStartIsRefused) {
    TmpfsMount mount(point().toStdString(), "size=1m");
    if (!mount.mounted()) GTEST_SKIP() << "mounting needs root";
    const CliOptions options = parse();
    ASSERT_TRUE(mount.unmount());

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int exitCode = runFromCommandLine(options);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, kExitRefused);
    EXPECT_EQ(out, "");
    EXPECT_EQ(countOf(err, kRefusal), 1) << err;
    EXPECT_NE(err.find(point().toStdString()), std::string::npos) << err;
    // Nothing beneath the mount point, nothing in the program folder.
    EXPECT_EQ(everythingBelow(point()), QStringList());
    EXPECT_EQ(everythingBelow(program()), QStringList());
}

// A folder inside the drive: the card taken out takes the folder with it.
TEST_F(DriveMount, RunInAFolderOfAnUnmountedDriveIsRefused) {
    TmpfsMount mount(point().toStdString(), "size=1m");
    if (!mount.mounted()) GTEST_SKIP() << "mounting needs root";
    ASSERT_TRUE(QDir(point()).mkdir(QStringLiteral("inner")));
    CliOptions options = parse();
    options.settings.Drive = point() + QStringLiteral("/inner");
    options.driveMount = mountIdentityOf(options.settings.Drive);
    ASSERT_TRUE(mount.unmount());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runFromCommandLine(options), kExitRefused);
    EXPECT_EQ(countOf(::testing::internal::GetCapturedStderr(), kRefusal), 1);
    EXPECT_EQ(everythingBelow(point()), QStringList());
}

// A chain whose drive goes after its first run runs no more: the refusal is said once and the
// exit code tells it.
TEST_F(DriveMount, ChainStopsWhenItsDriveGoes) {
    TmpfsMount mount(point().toStdString(), "size=1m");
    if (!mount.mounted()) GTEST_SKIP() << "mounting needs root";
    const CliOptions options = parse({"--preset", "series"});
    AfterFirstErase fileSystem;
    bool unmounted = false;
    fileSystem.afterFirstErase = [&] { unmounted = mount.unmount(); };

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int exitCode = runFromCommandLine(options, fileSystem);
    ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(unmounted);
    EXPECT_EQ(exitCode, kExitRefused);
    EXPECT_EQ(countOf(err, kRefusal), 1) << err;
    EXPECT_EQ(everythingBelow(point()), QStringList());
}

}  // namespace
}  // namespace tolvarin::frontend
