#include "window/folder_chooser.h"

#include <QFileDialog>

namespace tolvarin {

QString FolderDialogChooser::chooseFolder(QWidget* parent) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Другая папка"));
}

}  // namespace tolvarin
