// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tolvarin {

// A new folder of this process's own, made with a fresh name that nothing else holds (below
// $TMPDIR, else /tmp) and removed with everything in it when the object ends. For a process
// that needs a program folder of its own beside another process's: its scratch file, lock and
// log then never meet theirs.
class PrivateFolder {
public:
    // Throws VbError when no folder can be made there.
    explicit PrivateFolder(const QString& namePrefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const QString& path() const { return path_; }
    // Gives the folder an entry `name` that is a symbolic link to `target`, there or not, so
    // that a file of someone else's is read through it and never copied. Throws VbError.
    void linkTo(const QString& name, const QString& target);

private:
    QString path_;
};

}  // namespace tolvarin
