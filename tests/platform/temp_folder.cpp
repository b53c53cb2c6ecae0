// SPDX-License-Identifier: GPL-3.0-or-later
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <iterator>
#include <stdexcept>

namespace tolvarin::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    const fs::path base = fs::temp_directory_path() / "tolvarin-platform-XXXXXX";
    std::string pattern = base.string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a buffer of our own that
    // can be changed.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    // Give the owner back every right first, so that read-only leftovers can go.
    for (auto it = fs::recursive_directory_iterator(path_, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Changing permissions follows links, so a link would pass the change on to its target,
        // perhaps outside this folder.
        if (!it->is_symlink()) {
            // Done before the iterator moves on, so a locked folder is open to its owner by the
            // time it is entered.
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
    }
    fs::remove_all(path_, error);
}

std::string patternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    // The fixed start makes the bytes the same in each run.
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the lowest bits of such a generator repeat after a few
        // steps.
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

}  // namespace tolvarin::testing
