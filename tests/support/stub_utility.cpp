// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/stub_utility.h"

#include <QFile>

namespace tolvarin::testing {

bool writeStubUtility(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray script =
        "#!/bin/sh\n"
        "marker=\"$(dirname \"$0\")/marker\"\n"
        "echo \"started $(basename \"$0\") args=$# pwd=$(pwd)\" >> \"$marker\"\n"
        "sleep 0.3\n"
        "echo ended >> \"$marker\"\n";
    if (file.write(script) != script.size()) return false;
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList markerLines(const QString& folder) {
    QFile marker(folder + QStringLiteral("/marker"));
    if (!marker.open(QIODevice::ReadOnly)) return {};
    // Each line ends in a newline, so the empty last piece is dropped.
    return QString::fromUtf8(marker.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace tolvarin::testing
