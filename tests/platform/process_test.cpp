#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "temp_folder.h"
#include "trap/vb_error.h"

namespace tolvarin {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

TEST(CreateProcessA, WaitReturnsOnlyAfterTheProgramHasEnded) {
    TempFolder temp;
    const std::string script = temp.file("format tool.sh");
    const std::string marker = temp.file("marker");
    const std::string done = temp.file("done");
    writeFile(script, "#!/bin/sh\necho started > '" + marker + "'\nsleep 0.3\necho ended > '" +
                          done + "'\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);

    ProcessHandle handle;
    ASSERT_TRUE(CreateProcessA(QString::fromStdString(script), &handle));
    EXPECT_GT(handle.pid, 0);
    WaitForSingleObject(&handle);
    EXPECT_TRUE(exists(marker));
    EXPECT_EQ(readFile(done), "ended\n");
    CloseHandle(&handle);
    EXPECT_EQ(handle.pid, -1);
}

TEST(CreateProcessA, MissingProgramIsNotStarted) {
    TempFolder temp;
    ProcessHandle handle;
    EXPECT_FALSE(CreateProcessA(temp.qfile("format_7.com"), &handle));
    EXPECT_EQ(handle.pid, -1);
    WaitForSingleObject(&handle);  // nothing to wait for: returns at once
}

TEST(StartWithoutWaiting, StartsTheProgramWithQuotedArguments) {
    TempFolder temp;
    const std::string marker = temp.file("a marker");
    startWithoutWaiting(QStringLiteral("sh -c \"echo $0 > '%1'\" \"two words\"")
                            .arg(QString::fromStdString(marker)));
    // It does not wait, so give the program a moment to have run.
    for (int i = 0; i < 500 && readFile(marker).empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(readFile(marker), "two words\n");
}

TEST(StartWithoutWaiting, MissingProgramIsFileNotFound) {
    try {
        startWithoutWaiting(QStringLiteral("tolvarin-no-such-program /s \"x y\""));
        ADD_FAILURE() << "nothing thrown";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), kErrFileNotFound);
    }
}

}  // namespace
}  // namespace tolvarin
