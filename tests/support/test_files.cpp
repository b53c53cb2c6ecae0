// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_files.h"

#include <QFile>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tolvarin::testing {

namespace {

// Both pairs of functions for whole files meet here and in writeFile(): the QString versions
// encode the path and pass it on. Reading reports failure apart from the bytes, which lets
// fileBytes() tell a missing file from an empty one.
bool readWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return false;
    std::ostringstream whole;
    whole << in.rdbuf();
    bytes = whole.str();
    return true;
}

std::string native(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

std::string readFile(const std::string& path) {
    std::string bytes;
    // The result can be ignored: on failure the bytes stay empty.
    readWhole(path, bytes);
    return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One check covers a failed open too, since writing to an unopened stream leaves it failed.
    if (!out) throw std::runtime_error("cannot write " + path);
}

QByteArray fileBytes(const QString& path) {
    std::string bytes;
    if (!readWhole(native(path), bytes)) return QByteArrayLiteral("<missing>");
    return QByteArray::fromStdString(bytes);
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    writeFile(native(path), bytes.toStdString());
}

}  // namespace tolvarin::testing
