// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/locked_combo_box.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace tolvarin {

LockedComboBox::LockedComboBox(QWidget* parent) : QComboBox(parent) { setEditable(false); }

void LockedComboBox::showPopup() {
    if (!locked_) QComboBox::showPopup();
}

void LockedComboBox::keyPressEvent(QKeyEvent* event) {
    // Tab and Backtab still move the focus on; every other key would change the item.
    if (locked_ && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void LockedComboBox::wheelEvent(QWheelEvent* event) {
    if (locked_) {
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

}  // namespace tolvarin
