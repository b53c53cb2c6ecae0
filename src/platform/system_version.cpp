// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system_version.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstring>

namespace tolvarin {

namespace {

constexpr std::uint32_t kRecordSize = 148;
// The platform identifier the record carries on every system the program runs on.
constexpr std::uint32_t kPlatformNt = 2;

// Reads the decimal number at the front of `text` and moves past it and one following dot;
// 0 when none is there.
std::uint32_t takeNumber(std::string_view& text) {
    std::uint32_t value = 0;
    bool any = false;
    while (!text.empty() && std::isdigit(static_cast<unsigned char>(text.front()))) {
        value = value * 10 + static_cast<std::uint32_t>(text.front() - '0');
        text.remove_prefix(1);
        any = true;
    }
    if (any && !text.empty() && text.front() == '.') text.remove_prefix(1);
    return value;
}

}  // namespace

KernelVersion parseKernelRelease(std::string_view release) {
    KernelVersion version;
    version.major = takeNumber(release);
    version.minor = takeNumber(release);
    version.build = takeNumber(release);
    return version;
}

int GetVersionExA(OSVERSIONINFO* info) {
    if (info == nullptr || info->dwOSVersionInfoSize != kRecordSize) return 0;
    struct utsname name;
    if (uname(&name) != 0) return 0;

    const KernelVersion version = parseKernelRelease(name.release);
    info->dwMajorVersion = version.major;
    info->dwMinorVersion = version.minor;
    info->dwBuildNumber = version.build;
    info->dwPlatformId = kPlatformNt;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    std::strncpy(info->szCSDVersion, name.release, sizeof info->szCSDVersion - 1);
    return 1;
}

}  // namespace tolvarin
