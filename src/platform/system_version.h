#pragma once

#include <cstdint>

namespace tolvarin {

// The version record in the layout of the original system: 148 bytes.
struct OSVERSIONINFO {
    std::uint32_t dwOSVersionInfoSize;
    std::uint32_t dwMajorVersion;
    std::uint32_t dwMinorVersion;
    std::uint32_t dwBuildNumber;
    std::uint32_t dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFO) == 148, "OSVERSIONINFO must be 148 bytes");

// Fills the record from uname(): the kernel release's major, minor and build numbers and the
// release text. Returns nonzero on success; a record whose size field is not 148 is refused (0).
int GetVersionExA(OSVERSIONINFO* info);

}  // namespace tolvarin
