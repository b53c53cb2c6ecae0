// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/unique_fd.h"

#include <QObject>

class QSocketNotifier;

namespace tolvarin {

// Tells when the mount table changes: a card plugged in and mounted, a drive unmounted or taken
// out, any mount or unmount by anyone. The kernel flags an open /proc/self/mountinfo with an
// exceptional condition after each change, so the watch costs nothing while nothing changes.
// Lives on the thread that created it, whose event loop delivers changed().
class MountTableWatcher final : public QObject {
    Q_OBJECT

public:
    explicit MountTableWatcher(QObject* parent = nullptr);
    ~MountTableWatcher() override;

    // False when the mount table could not be opened; then changed() never comes.
    bool watching() const { return notifier_ != nullptr; }

signals:
    void changed();

private:
    UniqueFd table_;
    QSocketNotifier* notifier_ = nullptr;  // a child of this object
};

}  // namespace tolvarin
