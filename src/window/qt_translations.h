// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

namespace tolvarin {

// Qt's own texts in Russian, as every other text of the window is: the standard buttons of the
// message boxes, the folder dialog of "Другая папка…", the context menus of the text boxes.
// False when Qt's translations are not installed; those texts then stay in English.
bool installQtRussianTranslations(QCoreApplication& application);

}  // namespace tolvarin
