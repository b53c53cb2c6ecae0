// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/message_box_prompt.h"

#include <QMessageBox>

namespace tolvarin {

void MessageBoxPrompt::showMessage(const QString& text, const QString& title) {
    // No parent: a box parented to the disabled window would be disabled with it. Application
    // modality keeps the window from taking input while the box is open.
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace tolvarin
