// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>

#include "temp_folder.h"

namespace tolvarin {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Follows links and tells only that something stands at the path, not that it can be read.
bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A script that marks its start, takes a moment and then marks its end.
std::string slowScript(const TempFolder& temp, const std::string& marker, const std::string& done) {
    // The space in the name shows that start takes the whole string as the program and does not
    // split it into words.
    const std::string script = temp.file("format tool.sh");
    // The pause makes an early return visible: a wait that does not wait would find the second
    // file still missing.
    writeFile(script, "#!/bin/sh\necho started > '" + marker + "'\nsleep 0.3\necho ended > '" +
                          done + "'\n");
    EXPECT_EQ(chmod(script.c_str(), 0755), 0);
    return script;
}

TEST(ChildProcess, WaitReturnsOnlyAfterTheProgramHasEnded) {
    TempFolder temp;
    const std::string marker = temp.file("marker");
    const std::string done = temp.file("done");
    const std::string script = slowScript(temp, marker, done);

    std::optional<ChildProcess> child = ChildProcess::start(QString::fromStdString(script));
    ASSERT_TRUE(child.has_value());
    child->wait();
    EXPECT_TRUE(exists(marker));
    EXPECT_EQ(readFile(done), "ended\n");
    child->wait();  // it has ended: a second wait returns at once
}

TEST(ChildProcess, TheChildMovesWithItsOwner) {
    TempFolder temp;
    const std::string marker = temp.file("marker");
    const std::string done = temp.file("done");
    const std::string script = slowScript(temp, marker, done);

    std::optional<ChildProcess> started = ChildProcess::start(QString::fromStdString(script));
    ASSERT_TRUE(started.has_value());
    // From here on the child belongs to owner, and waiting through it must still last until the
    // script has ended.
    ChildProcess owner = std::move(*started);
    started.reset();  // the moved-from object no longer holds the child
    owner.wait();
    EXPECT_EQ(readFile(done), "ended\n");
}

// A program that ends as its script says, started with the script's words as arguments.
struct EndCase {
    // Handed to /bin/sh after -c, so it is shell text and not the path of a file.
    const char* script;
    // Empty when a signal ended the program, since there is no exit code then.
    std::optional<int> exitCode;
};

class ChildProcessEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ChildProcessEnd, WaitTellsHowTheProgramEnded) {
    std::optional<ChildProcess> child = ChildProcess::start(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromUtf8(GetParam().script)});
    ASSERT_TRUE(child.has_value());
    EXPECT_EQ(child->wait(), GetParam().exitCode);
    EXPECT_EQ(child->wait(), std::nullopt);  // waited for already: nothing left to tell
}

// In the last two cases $$ is the shell's own process id, so the shell ends itself by a signal.
// 255 is the highest exit status a program can give.
INSTANTIATE_TEST_SUITE_P(ChildProcess, ChildProcessEnd,
                         ::testing::Values(EndCase{"exit 0", 0}, EndCase{"exit 7", 7},
                                           EndCase{"exit 255", 255},
                                           EndCase{"kill -KILL $$", std::nullopt},
                                           EndCase{"kill -INT $$", std::nullopt}));

TEST(ChildProcess, TheArgumentsArriveAsGivenWithoutAShell) {
    TempFolder temp;
    const std::string out = temp.file("arguments");
    // With -c, the shell takes the first argument after the script as $0, here the output file,
    // and the rest as "$@". An unwanted second shell would split "two words" and expand $HOME; the
    // null string must still arrive as an empty argument.
    const QStringList arguments{QStringLiteral("-c"),
                                QStringLiteral("printf '%s|' \"$@\" > \"$0\""),
                                QString::fromStdString(out),
                                QStringLiteral("two words"),
                                QStringLiteral("$HOME"),
                                QStringLiteral("папка"),
                                QString()};
    std::optional<ChildProcess> child = ChildProcess::start(QStringLiteral("/bin/sh"), arguments);
    ASSERT_TRUE(child.has_value());
    EXPECT_EQ(child->wait(), 0);
    // printf repeats its format for each of the four arguments and puts a bar after each, so the
    // empty last one shows as the second of the two closing bars.
    EXPECT_EQ(readFile(out), "two words|$HOME|папка||");
}

TEST(ChildProcess, MissingProgramIsNotStarted) {
    TempFolder temp;
    // Covers both a full path where nothing stands and a bare name without a folder. The failure
    // shows at the start, as an empty result, and not at a later wait.
    EXPECT_FALSE(ChildProcess::start(temp.qfile("format_7.com")).has_value());
    EXPECT_FALSE(ChildProcess::start(QStringLiteral("tolvarin-no-such-program")).has_value());
}

}  // namespace
}  // namespace tolvarin
