// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/device_facts.h"

#include <sys/types.h>

#include <optional>

namespace tolvarin {

// What udev tells of the block device `number` and of the disk that holds it, when it is a
// partition; empty when there is no such block device. Reads the udev database and the
// hardware database where they are, else what the kernel shows in sysfs; needs no privilege.
std::optional<DeviceReport> readDeviceReport(dev_t number);

}  // namespace tolvarin
