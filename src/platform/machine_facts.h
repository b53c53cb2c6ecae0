// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tolvarin {

// What a result document says about the machine a run ran on.
struct MachineFacts {
    QString hostName;
    QString kernelRelease;  // "6.1.0-18-amd64"
};

MachineFacts probeMachine();

}  // namespace tolvarin
