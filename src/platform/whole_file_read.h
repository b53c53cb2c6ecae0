// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tolvarin {

// The whole of the file `path`, a document the user named; empty with `error` saying why it
// could not be opened ("No such file or directory").
std::optional<QByteArray> readWholeFile(const QString& path, QString* error);

}  // namespace tolvarin
