// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace tolvarin {

// The 148-byte version record that the window fills at start-up; the formatting launcher picks
// its utility by the major version.
struct OSVERSIONINFO {
    std::uint32_t dwOSVersionInfoSize;
    std::uint32_t dwMajorVersion;
    std::uint32_t dwMinorVersion;
    std::uint32_t dwBuildNumber;
    std::uint32_t dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFO) == 148, "OSVERSIONINFO must be 148 bytes");

// The leading numbers of a kernel release.
struct KernelVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
};

// Reads "6.1.0-18-amd64" as 6, 1, 0: up to three dot-separated decimal numbers from the start;
// the first character that is no digit ends them, and a number that is not there is 0.
KernelVersion parseKernelRelease(std::string_view release);

// Fills the record from uname(): the kernel release's major, minor and build numbers and the
// release text. Returns nonzero on success; a record whose size field is not 148 is refused (0).
int GetVersionExA(OSVERSIONINFO* info);

}  // namespace tolvarin
