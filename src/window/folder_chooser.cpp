// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/folder_chooser.h"

#include "language/user_language.h"

#include <QFileDialog>

namespace tolvarin {

// Waits in a modal dialog until it closes; cancelling gives a null QString, for which isEmpty() is
// true.
QString FolderDialogChooser::chooseFolder(QWidget* parent) {
    return QFileDialog::getExistingDirectory(parent,
                                             uiText("tolvarin::DriveSelector", "Другая папка"));
}

}  // namespace tolvarin
