// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/private_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/tree_removal.h"
#include "trap/vb_error.h"

namespace tolvarin {

// Makes a uniquely named folder, puts links into it on request and removes the tree at the end.
// When mkdtemp fails the constructor throws, so the destructor never runs without a folder.
PrivateFolder::PrivateFolder(const QString& namePrefix) {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; it would otherwise put the folder directly under "/".
    std::string pattern = (tmp && *tmp) ? tmp : "/tmp";
    pattern += "/" + namePrefix.toStdString() + ".XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) throwFromErrno(errno, MissingMeans::Path, "mkdtemp");
    path_ = QString::fromStdString(pattern);
}

void PrivateFolder::linkTo(const QString& name, const QString& target) {
    const QByteArray link = (path_ + QLatin1Char('/') + name).toUtf8();
    if (symlink(target.toUtf8().constData(), link.constData()) != 0) {
        throwFromErrno(errno, MissingMeans::Path, "symlink");
    }
}

PrivateFolder::~PrivateFolder() {
    try {
        removeTree(path_.toUtf8().constData());
    } catch (...) {
        // Whatever could not be removed stays; an ending object has no one to tell.
    }
}

}  // namespace tolvarin
