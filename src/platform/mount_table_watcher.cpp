// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mount_table_watcher.h"

#include <QSocketNotifier>

#include <fcntl.h>

namespace tolvarin {

MountTableWatcher::MountTableWatcher(QObject* parent)
    : QObject(parent), table_(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC)) {
    if (!table_.valid()) return;
    // The kernel raises POLLPRI (with POLLERR) once per change, for each open of the table;
    // there is nothing to read to clear it.
    notifier_ = new QSocketNotifier(table_.get(), QSocketNotifier::Exception, this);
    connect(notifier_, &QSocketNotifier::activated, this, &MountTableWatcher::changed);
}

// The notifier goes before the descriptor it watches.
MountTableWatcher::~MountTableWatcher() { delete notifier_; }

}  // namespace tolvarin
