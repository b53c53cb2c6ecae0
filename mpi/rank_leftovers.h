// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <mutex>
#include <string>

namespace tolvarin::mpi {

// What this process has made that a stop must not leave behind, kept where the signal thread
// can remove it: the last resort when MPI holds the process inside one of its calls after a
// stop signal (a peer's death can leave Open MPI waiting in its own error report), so that the
// run never gets to remove what it made before mpirun's SIGKILL.
class RankLeftovers {
public:
    // A run starts. `eraseCopies`: its copies go with a stop, as the run's own removal takes
    // them (else only an empty folder goes); `sourceFile`: the run's own source file, or empty.
    void runStarting(bool eraseCopies, const QString& sourceFile);
    // The folder this process copies into in the pass under way, and a pass folder it made. A
    // `mark` names a folder the group shares: only the entries under this process's mark go.
    void copyFolderChosen(const QString& folder, const std::string& mark = std::string());
    void passFolderMade(const QString& folder);
    // The run and its folders are gone the orderly way.
    void runEnded();
    // The process's private program folder, removed whole.
    void setPrivateFolder(const QString& folder);

    // Removes what is listed, from any thread, ignoring what is gone already.
    void removeAll();

private:
    std::mutex mutex_;
    bool eraseCopies_ = false;
    QString sourceFile_;
    QString copyFolder_;
    std::string copyMark_;
    QStringList passFolders_;
    QString privateFolder_;
};

}  // namespace tolvarin::mpi
