// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/test_files.h"

#include <QString>

#include <string>

namespace tolvarin::testing {

// A fresh folder under the system's temporary folder, removed with everything in it (also
// what a test made read-only) when the test ends.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    QString qfile(const std::string& name) const { return QString::fromStdString(file(name)); }

private:
    std::string path_;
};

// Bytes that differ from position to position, so a misplaced block shows.
std::string patternBytes(std::size_t size);

}  // namespace tolvarin::testing
