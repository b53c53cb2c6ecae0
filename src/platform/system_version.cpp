#include "platform/system_version.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstring>

namespace tolvarin {

namespace {

constexpr std::uint32_t kRecordSize = 148;
// The platform identifier of the NT line, which every system this program meets reports.
constexpr std::uint32_t kPlatformNt = 2;

// Reads the decimal number at `text` and moves past it and one following dot; 0 when none.
std::uint32_t takeNumber(const char*& text) {
    std::uint32_t value = 0;
    bool any = false;
    while (std::isdigit(static_cast<unsigned char>(*text))) {
        value = value * 10 + static_cast<std::uint32_t>(*text - '0');
        ++text;
        any = true;
    }
    if (any && *text == '.') ++text;
    return value;
}

}  // namespace

int GetVersionExA(OSVERSIONINFO* info) {
    if (info == nullptr || info->dwOSVersionInfoSize != kRecordSize) return 0;
    struct utsname name;
    if (uname(&name) != 0) return 0;

    // "6.1.0-18-amd64": major 6, minor 1, build 0.
    const char* release = name.release;
    info->dwMajorVersion = takeNumber(release);
    info->dwMinorVersion = takeNumber(release);
    info->dwBuildNumber = takeNumber(release);
    info->dwPlatformId = kPlatformNt;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    std::strncpy(info->szCSDVersion, name.release, sizeof info->szCSDVersion - 1);
    return 1;
}

}  // namespace tolvarin
