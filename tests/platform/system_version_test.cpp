// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system_version.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstring>
#include <ostream>
#include <string>

namespace tolvarin {
namespace {

// Fills every byte first, so that a field the call leaves alone still shows the pattern. The size
// is set afterwards, as the memset would overwrite it.
OSVERSIONINFO filledWith(unsigned char byte, std::uint32_t size) {
    OSVERSIONINFO info;
    std::memset(&info, byte, sizeof info);
    info.dwOSVersionInfoSize = size;
    return info;
}

struct ReleaseCase {
    const char* release;
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t build;
};

// GoogleTest finds this by its name and prints the release in quotes, so the empty one can be seen
// too.
void PrintTo(const ReleaseCase& row, std::ostream* out) { *out << '"' << row.release << '"'; }

class KernelReleaseTest : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(KernelReleaseTest, GivesTheLeadingNumbers) {
    const ReleaseCase& row = GetParam();
    const KernelVersion version = parseKernelRelease(row.release);
    EXPECT_EQ(version.major, row.major);
    EXPECT_EQ(version.minor, row.minor);
    EXPECT_EQ(version.build, row.build);
}

// Reading stops at the first thing that is not a number or a dot between numbers: "6.1.0-18-amd64"
// gives 6, 1 and 0, without the 18. Numbers that are absent count as 0, so "6.18" has build 0 and
// "-rc1" is all zeros.
INSTANTIATE_TEST_SUITE_P(Releases, KernelReleaseTest,
                         ::testing::Values(ReleaseCase{"6.1.0-18-amd64", 6, 1, 0},
                                           ReleaseCase{"5.10.0", 5, 10, 0},
                                           ReleaseCase{"6.18", 6, 18, 0},
                                           ReleaseCase{"4.19.260-1-pve", 4, 19, 260},
                                           ReleaseCase{"6", 6, 0, 0}, ReleaseCase{"", 0, 0, 0},
                                           ReleaseCase{"-rc1", 0, 0, 0}));

class WrongRecordSize : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(WrongRecordSize, IsRefusedAndTheRecordLeftUntouched) {
    OSVERSIONINFO info = filledWith(0xAB, GetParam());
    const OSVERSIONINFO before = info;
    EXPECT_EQ(GetVersionExA(&info), 0);
    // Compares the whole record, its size field included, so a refused call may not write a single
    // byte.
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
}

// 148 is the size that is accepted below; 147 and 149 lie right beside it.
INSTANTIATE_TEST_SUITE_P(GetVersionExA, WrongRecordSize, ::testing::Values(0u, 147u, 149u, 156u));

TEST(GetVersionExA, FillsTheRecordFromTheKernelRelease) {
    OSVERSIONINFO info = filledWith(0xAB, 148);
    ASSERT_NE(GetVersionExA(&info), 0);

    struct utsname name;
    ASSERT_EQ(uname(&name), 0);
    const std::string release = name.release;
    unsigned major = 0, minor = 0, build = 0;
    // Numbers the release lacks keep their 0, which matches what parseKernelRelease gives.
    std::sscanf(release.c_str(), "%u.%u.%u", &major, &minor, &build);
    EXPECT_EQ(info.dwOSVersionInfoSize, 148u);
    EXPECT_EQ(info.dwMajorVersion, major);
    EXPECT_EQ(info.dwMinorVersion, minor);
    EXPECT_EQ(info.dwBuildNumber, build);
    EXPECT_EQ(info.dwPlatformId, 2u);
    // The field has 128 characters, the last kept for the terminator, so a longer release is cut
    // to 127.
    EXPECT_EQ(std::string(info.szCSDVersion), release.substr(0, 127));
    // The byte held 0xAB before the call, so a zero here was written by it.
    EXPECT_EQ(info.szCSDVersion[127], '\0');
}

}  // namespace
}  // namespace tolvarin
