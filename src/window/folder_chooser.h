// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace tolvarin {

// Asks the user for a folder, over `parent`; an empty answer means the user cancelled.
class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    virtual QString chooseFolder(QWidget* parent) = 0;
};

// The desktop's folder dialog, titled "Другая папка".
class FolderDialogChooser final : public FolderChooser {
public:
    QString chooseFolder(QWidget* parent) override;
};

}  // namespace tolvarin
