// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/drive_facts.h"

#include <QString>

namespace tolvarin {

// The tooltip of a drive in the drive list: its file system and the device under it, by the
// names udev gives, the same facts a run's result document records; one line each.
QString driveToolTip(const DriveFacts& facts);

}  // namespace tolvarin
