// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

namespace tolvarin {

// A choice-only drop-down list that can be locked: a locked list keeps showing its item but
// refuses every change the user tries (popup, keys, wheel). The program may still set it.
class LockedComboBox final : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool locked READ isLocked WRITE setLocked)

public:
    explicit LockedComboBox(QWidget* parent = nullptr);

    bool isLocked() const { return locked_; }
    void setLocked(bool locked) { locked_ = locked; }

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool locked_ = false;
};

}  // namespace tolvarin
