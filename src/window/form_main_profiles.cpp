// SPDX-License-Identifier: GPL-3.0-or-later
// The window's profiles: choosing one fills the controls, and the controls are saved as one.

#include "language/user_language.h"
#include "platform/paths.h"
#include "platform/real_path.h"
#include "window/drive_selector.h"
#include "window/form_main.h"
#include "window/window_profiles.h"

#include <QFileDialog>
#include <QPushButton>

namespace tolvarin {

void Form_Main::Combo_Profile_Activated() {
    const QString path = Combo_Profile->chosenPath();
    if (path.isEmpty()) return;
    QString error;
    const std::optional<ProfileKeys> keys = services_.readProfile(path, &error);
    // A profile saved with its drive chooses it too, as the program's --drive does; a folder
    // that is not there refuses the profile before anything is filled.
    std::optional<QString> drive;
    if (keys) {
        for (const auto& [key, value] : *keys) {
            if (key != QLatin1String("drive") || value.isEmpty()) continue;
            drive = folderRealPath(value);
            if (!drive) {
                error = uiText("tolvarin::Form_Main", "профиль %1, ключ drive: нет такой папки: %2")
                            .arg(path, value);
            }
        }
    }
    if (!keys || !error.isEmpty() || !fillControlsFromProfile(*controls_, path, *keys, &error)) {
        // Nothing was filled: the list shows no profile as chosen either.
        Combo_Profile->setCurrentIndex(-1);
        services_.messages.showMessage(error);
        return;
    }
    if (drive) Drive->addFolderDrive(*drive);
}

void Form_Main::Command_Save_Profile_Click() {
    const QString folder = services_.profileFolders.value(0);
    // The user's folder of profiles is made on first use; the dialog may go elsewhere.
    if (!folder.isEmpty()) makeFolderPath(folder);
    QString path = services_.chooseProfileFile
                       ? services_.chooseProfileFile(this, folder)
                       : QFileDialog::getSaveFileName(
                             this, uiText("tolvarin::Form_Main", "Сохранить профиль"), folder,
                             uiText("tolvarin::Form_Main", "Профили (*.ini)"));
    if (path.isEmpty()) return;
    QString error;
    if (!writeProfileFile(&path, profileOfControls(*controls_), &error)) {
        services_.messages.showMessage(
            uiText("tolvarin::Form_Main", "Профиль не сохранён: %1").arg(error));
        return;
    }
    Combo_Profile->choosePath(path);
}

}  // namespace tolvarin
