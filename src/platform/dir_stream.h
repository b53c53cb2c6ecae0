// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <dirent.h>

#include <memory>

namespace tolvarin {

struct DirStreamCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// An owned directory stream, closed when it goes out of scope, also when a read fails.
using DirStream = std::unique_ptr<DIR, DirStreamCloser>;

}  // namespace tolvarin
