// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace tolvarin::testing {

// Whole files, for checking what the programs wrote and for laying out what they meet.

// The bytes of the file at `path`; empty when it cannot be read.
std::string readFile(const std::string& path);
// Writes `bytes` as the whole of the file at `path`; throws std::runtime_error when it cannot.
void writeFile(const std::string& path, const std::string& bytes);

// The bytes of the file at `path`, or "<missing>" when it cannot be read, so that a comparison
// tells a missing file from an empty one.
QByteArray fileBytes(const QString& path);
// As writeFile.
void writeBytes(const QString& path, const QByteArray& bytes);

}  // namespace tolvarin::testing
